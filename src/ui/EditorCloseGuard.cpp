#include "EditorCloseGuard.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Attached guards, oldest first.
QList<QPointer<EditorCloseGuard>> &registry() {
  static QList<QPointer<EditorCloseGuard>> guards;
  return guards;
}

void forget(EditorCloseGuard *guard) {
  registry().removeIf([guard](const QPointer<EditorCloseGuard> &g) { return !g || g == guard; });
}

}  // namespace

// One run of the quit sequence; a newer run replaces it.
class EditorCloseGuard::QuitRun final : public QObject {
public:
  explicit QuitRun(std::function<void(bool)> done) : m_done(std::move(done)) {
    for (const QPointer<EditorCloseGuard> &g : registry())
      if (g) m_pending.append(g);
  }

  static QPointer<QuitRun> &current() {
    static QPointer<QuitRun> run;
    return run;
  }

  void next() {
    while (!m_pending.isEmpty()) {
      QPointer<EditorCloseGuard> guard = m_pending.takeFirst();
      if (!guard || !guard->m_window || !guard->m_window->isVisible()) continue;
      if (!guard->m_canClose()) return finish(false);
      if (guard->m_isCloseApproved || !guard->m_hasUnsavedChanges()) continue;
      QPointer<QuitRun> self(this);
      guard->m_quitWaiter = [self](bool mayGoOn) {
        if (!self || current() != self) return;  // replaced by a newer run
        if (!mayGoOn) return self->finish(false);
        self->next();
      };
      guard->m_window->raise();
      guard->m_window->activateWindow();
      if (!guard->m_isPrompting) {
        guard->m_isPrompting = true;
        guard->present();
      }
      return;
    }
    finish(true);
  }

private:
  void finish(bool mayQuit) {
    const auto done = std::move(m_done);
    deleteLater();
    if (current() == this) current() = nullptr;
    if (done) done(mayQuit);
  }

  std::function<void(bool)> m_done;
  QList<QPointer<EditorCloseGuard>> m_pending;
};

EditorCloseGuard::EditorCloseGuard(QObject *parent) : QObject(parent) { resetCallbacks(); }

EditorCloseGuard::~EditorCloseGuard() {
  detachFromWindow();
  if (m_prompt) m_prompt->deleteLater();
}

QMessageBox *EditorCloseGuard::prompt() const { return m_prompt; }

void EditorCloseGuard::resetCallbacks() {
  m_hasUnsavedChanges = [] { return false; };
  m_canClose = [] { return true; };
  m_offersDelete = [] { return false; };
  m_projectName = [] { return QString(); };
  m_onDecision = [](Decision, const Proceed &proceed) { proceed(); };
}

void EditorCloseGuard::setHasUnsavedChanges(std::function<bool()> callback) { m_hasUnsavedChanges = std::move(callback); }
void EditorCloseGuard::setCanClose(std::function<bool()> callback) { m_canClose = std::move(callback); }
void EditorCloseGuard::setOffersDelete(std::function<bool()> callback) { m_offersDelete = std::move(callback); }
void EditorCloseGuard::setProjectName(std::function<QString()> callback) { m_projectName = std::move(callback); }
void EditorCloseGuard::setOnDecision(std::function<void(Decision, Proceed)> callback) {
  m_onDecision = std::move(callback);
}

void EditorCloseGuard::attach(QWidget *window) {
  if (!window) {
    detach();
    return;
  }
  if (m_window == window) return;
  detachFromWindow();
  m_isPrompting = false;
  m_isCloseApproved = false;
  m_window = window;
  window->installEventFilter(this);
  registry().append(this);
}

void EditorCloseGuard::detachFromWindow() {
  if (m_window) m_window->removeEventFilter(this);
  m_window = nullptr;
  m_closeAllowed = false;
  forget(this);
}

void EditorCloseGuard::detach() {
  detachFromWindow();
  resetCallbacks();
  m_isPrompting = false;
  m_isCloseApproved = false;
  // A window that is gone no longer holds up a quit.
  notifyQuit(true);
}

void EditorCloseGuard::refreshDocumentEdited() {
  if (m_window) m_window->setWindowModified(m_hasUnsavedChanges());
}

bool EditorCloseGuard::eventFilter(QObject *watched, QEvent *event) {
  if (watched != m_window) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::Close) {
    if (!m_closingNow) {
      if (!m_canClose()) {
        event->ignore();
        return true;
      }
      if (!m_isCloseApproved && m_hasUnsavedChanges()) {
        if (!m_isPrompting) {
          // The user now deals with this window directly; a quit waiting on it is dropped.
          m_quitWaiter = nullptr;
          m_isPrompting = true;
          present();
        }
        event->ignore();
        return true;
      }
    }
    m_closeAllowed = true;
    return false;
  }
  if (event->type() == QEvent::Hide && !event->spontaneous() && m_closeAllowed) {
    // The window is closing: let it go with its other watchers untouched.
    detach();
  }
  return QObject::eventFilter(watched, event);
}

QString EditorCloseGuard::promptMessage() const {
  if (m_offersDelete()) return tr("Do you want to save your project before closing or delete it?");
  return tr("Do you want to save the changes to \u201C%1\u201D?").arg(m_projectName());
}

QString EditorCloseGuard::promptInformativeText() const {
  if (m_offersDelete()) return tr("This recording has never been saved. Deleting it removes the footage as well.");
  return tr("Your changes since the last save will be lost if you don't save them.");
}

void EditorCloseGuard::present() {
  auto *box = new QMessageBox(m_window);
  box->setIcon(QMessageBox::Warning);
  // The project name comes from outside: it is shown as written, never as markup.
  box->setTextFormat(Qt::PlainText);
  box->setText(promptMessage());
  box->setInformativeText(promptInformativeText());
  if (auto *informative = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
    informative->setTextFormat(Qt::PlainText);
  // Added in this order and kept in it; Return gives the first, Escape the third.
  QPushButton *save = box->addButton(tr("Save and Close"), QMessageBox::ActionRole);
  box->addButton(m_offersDelete() ? tr("Delete and Close") : tr("Discard Changes"), QMessageBox::ActionRole);
  QPushButton *cancel = box->addButton(tr("Cancel"), QMessageBox::ActionRole);
  box->setDefaultButton(save);
  box->setEscapeButton(cancel);
  box->setWindowModality(Qt::WindowModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  m_prompt = box;
  QPointer<EditorCloseGuard> self(this);
  connect(box, &QMessageBox::buttonClicked, this, [self, box](QAbstractButton *clicked) {
    if (!self) return;
    self->answer(box->buttons().indexOf(clicked));
  });
  box->open();
}

void EditorCloseGuard::answer(int buttonIndex) {
  m_isPrompting = false;
  m_prompt = nullptr;
  Decision decision;
  if (buttonIndex == 0) decision = Decision::save;
  else if (buttonIndex == 1) decision = m_offersDelete() ? Decision::deleteProject : Decision::discard;
  else {
    notifyQuit(false);
    return;
  }
  QPointer<EditorCloseGuard> self(this);
  QPointer<QWidget> window(m_window);
  m_onDecision(decision, [self, window] {
    if (!self || !window) return;
    self->m_isCloseApproved = true;
    self->m_closingNow = true;
    window->close();
    if (self) {
      self->m_closingNow = false;
      self->notifyQuit(true);
    }
  });
}

void EditorCloseGuard::notifyQuit(bool decided) {
  if (!m_quitWaiter) return;
  const auto waiter = std::move(m_quitWaiter);
  m_quitWaiter = nullptr;
  waiter(decided);
}

void EditorCloseGuard::confirmQuit(std::function<void(bool)> done) {
  QPointer<QuitRun> &current = QuitRun::current();
  if (current) current->deleteLater();
  auto *run = new QuitRun(std::move(done));
  current = run;
  run->next();
}

QList<EditorCloseGuard *> EditorCloseGuard::attachedGuards() {
  QList<EditorCloseGuard *> guards;
  for (const QPointer<EditorCloseGuard> &g : registry())
    if (g && g->m_window) guards.append(g);
  return guards;
}
