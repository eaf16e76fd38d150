
#include "support/TestEnvironment.h"
#include "ui/EditorCloseGuard.h"
#include "ui/FailureAlert.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Decision = EditorCloseGuard::Decision;

// An editor window whose owner keeps the unsaved state and records decisions.
struct Editor {
  explicit Editor(const QString &name = QStringLiteral("Capture.png")) : projectName(name) {
    window.setWindowTitle(QStringLiteral("[*]Editor"));
    window.resize(300, 200);
    window.show();
    guard.setHasUnsavedChanges([this] { return unsaved; });
    guard.setProjectName([this] { return projectName; });
    guard.attach(&window);
    guard.refreshDocumentEdited();
  }

  QWidget window;
  EditorCloseGuard guard;
  bool unsaved = false;
  QString projectName;
};

// Counts close events that reach other watchers of the window.
class CloseWatcher final : public QObject {
public:
  int closes = 0;
  int hides = 0;

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Close && event->isAccepted()) ++closes;
    if (event->type() == QEvent::Hide) ++hides;
    return false;
  }
};

QAbstractButton *button(QMessageBox *box, int index) { return box->buttons().at(index); }

QStringList buttonTitles(QMessageBox *box) {
  QStringList titles;
  for (QAbstractButton *b : box->buttons()) titles.append(b->text());
  return titles;
}

}  // namespace

TEST(EditorCloseGuard, WindowWithoutUnsavedChangesClosesAtOnce) {
  Editor editor;
  EXPECT_TRUE(editor.window.close());
  EXPECT_FALSE(editor.window.isVisible());
  EXPECT_EQ(editor.guard.prompt(), nullptr);
  EXPECT_EQ(editor.guard.attachedWindow(), nullptr);  // closing detaches
}

TEST(EditorCloseGuard, CanCloseFalseRefusesWithoutAPrompt) {
  Editor editor;
  editor.unsaved = true;
  editor.guard.setCanClose([] { return false; });
  EXPECT_FALSE(editor.window.close());
  EXPECT_TRUE(editor.window.isVisible());
  EXPECT_EQ(editor.guard.prompt(), nullptr);
  EXPECT_FALSE(editor.guard.isPrompting());
}

TEST(EditorCloseGuard, UnsavedChangesAskOnceWhileThePromptIsOpen) {
  Editor editor(QStringLiteral("Trip.png"));
  editor.unsaved = true;
  EXPECT_FALSE(editor.window.close());
  QMessageBox *prompt = editor.guard.prompt();
  ASSERT_NE(prompt, nullptr);
  EXPECT_TRUE(editor.guard.isPrompting());
  EXPECT_EQ(prompt->text(), QStringLiteral("Do you want to save the changes to \u201CTrip.png\u201D?"));
  EXPECT_EQ(prompt->informativeText(), QStringLiteral("Your changes since the last save will be lost if you don't save them."));
  EXPECT_EQ(buttonTitles(prompt), (QStringList{QStringLiteral("Save and Close"), QStringLiteral("Discard Changes"),
                                               QStringLiteral("Cancel")}));
  EXPECT_EQ(static_cast<QAbstractButton *>(prompt->defaultButton()), button(prompt, 0));
  EXPECT_EQ(prompt->escapeButton(), button(prompt, 2));
  EXPECT_EQ(prompt->icon(), QMessageBox::Warning);
  EXPECT_EQ(prompt->windowModality(), Qt::WindowModal);

  EXPECT_FALSE(editor.window.close());
  EXPECT_EQ(editor.guard.prompt(), prompt);
  EXPECT_EQ(editor.window.findChildren<QMessageBox *>().size(), 1);
}

TEST(EditorCloseGuard, CancelKeepsTheWindowAndTheOwnerHearsNothing) {
  Editor editor;
  editor.unsaved = true;
  int decisions = 0;
  editor.guard.setOnDecision([&](Decision, const EditorCloseGuard::Proceed &) { ++decisions; });
  editor.window.close();
  button(editor.guard.prompt(), 2)->click();
  EXPECT_TRUE(editor.window.isVisible());
  EXPECT_EQ(decisions, 0);
  EXPECT_FALSE(editor.guard.isPrompting());
  editor.window.close();
  EXPECT_NE(editor.guard.prompt(), nullptr);  // asks again
}

TEST(EditorCloseGuard, SaveWithTheDefaultHandlerClosesTheWindow) {
  Editor editor;
  editor.unsaved = true;
  editor.window.close();
  button(editor.guard.prompt(), 0)->click();
  EXPECT_FALSE(editor.window.isVisible());
  EXPECT_EQ(editor.guard.attachedWindow(), nullptr);
}

TEST(EditorCloseGuard, OwnerDecidesAndAFailedSaveKeepsTheWindowOpen) {
  Editor editor;
  editor.unsaved = true;
  QList<Decision> decisions;
  EditorCloseGuard::Proceed pending;
  editor.guard.setOnDecision([&](Decision d, EditorCloseGuard::Proceed proceed) {
    decisions.append(d);
    pending = std::move(proceed);
  });
  editor.window.close();
  button(editor.guard.prompt(), 1)->click();
  ASSERT_EQ(decisions, QList<Decision>{Decision::discard});
  EXPECT_TRUE(editor.window.isVisible());  // the owner has not let it go yet
  EXPECT_FALSE(editor.guard.isCloseApproved());

  // Saving failed: no proceed; the next close asks again.
  editor.window.close();
  ASSERT_NE(editor.guard.prompt(), nullptr);
  button(editor.guard.prompt(), 0)->click();
  ASSERT_EQ(decisions.size(), 2);
  EXPECT_EQ(decisions.last(), Decision::save);
  // Now it worked: proceed closes without asking, even though canClose would refuse.
  editor.guard.setCanClose([] { return false; });
  pending();
  EXPECT_FALSE(editor.window.isVisible());
}

TEST(EditorCloseGuard, NeverSavedRecordingOffersDelete) {
  Editor editor;
  editor.unsaved = true;
  editor.guard.setOffersDelete([] { return true; });
  QList<Decision> decisions;
  editor.guard.setOnDecision([&](Decision d, const EditorCloseGuard::Proceed &proceed) {
    decisions.append(d);
    proceed();
  });
  editor.window.close();
  QMessageBox *prompt = editor.guard.prompt();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->text(), QStringLiteral("Do you want to save your project before closing or delete it?"));
  EXPECT_EQ(prompt->informativeText(),
            QStringLiteral("This recording has never been saved. Deleting it removes the footage as well."));
  EXPECT_EQ(button(prompt, 1)->text(), QStringLiteral("Delete and Close"));
  button(prompt, 1)->click();
  EXPECT_EQ(decisions, QList<Decision>{Decision::deleteProject});
  EXPECT_FALSE(editor.window.isVisible());
}

TEST(EditorCloseGuard, ProjectNameIsShownAsWrittenEvenWhenEmptyOrMarkedUp) {
  Editor empty{QString()};
  EXPECT_EQ(empty.guard.promptMessage(), QStringLiteral("Do you want to save the changes to \u201C\u201D?"));
  Editor marked(QStringLiteral("<b>Q3</b> & plans.png"));
  marked.unsaved = true;
  marked.window.close();
  QMessageBox *prompt = marked.guard.prompt();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->textFormat(), Qt::PlainText);
  const auto labels = prompt->findChildren<QLabel *>();
  bool found = false;
  for (const QLabel *label : labels) {
    if (label->text().contains(QStringLiteral("<b>Q3</b>"))) {
      EXPECT_EQ(label->textFormat(), Qt::PlainText);
      found = true;
    }
    if (label->objectName() == QStringLiteral("qt_msgbox_informativelabel")) {
      EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
  }
  EXPECT_TRUE(found);
}

TEST(EditorCloseGuard, ModifiedMarkFollowsTheOwner) {
  Editor editor;
  EXPECT_FALSE(editor.window.isWindowModified());
  editor.unsaved = true;
  editor.guard.refreshDocumentEdited();
  EXPECT_TRUE(editor.window.isWindowModified());
}

TEST(EditorCloseGuard, AttachingTwiceKeepsStateAndMovingReleasesTheFirstWindow) {
  Editor editor;
  editor.unsaved = true;
  editor.window.close();
  ASSERT_TRUE(editor.guard.isPrompting());
  editor.guard.attach(&editor.window);
  EXPECT_TRUE(editor.guard.isPrompting());

  QWidget second;
  second.show();
  editor.guard.attach(&second);
  EXPECT_FALSE(editor.guard.isPrompting());
  EXPECT_EQ(editor.guard.attachedWindow(), &second);
  EXPECT_EQ(EditorCloseGuard::attachedGuards(), QList<EditorCloseGuard *>{&editor.guard});
  // The first window is no longer guarded.
  if (QMessageBox *old = editor.window.findChild<QMessageBox *>()) old->close();
  EXPECT_TRUE(editor.window.close());
  EXPECT_FALSE(second.close());
}

TEST(EditorCloseGuard, EarlierWatchersSeeOnlyTheCloseThatHappensAndDetachRestoresDefaults) {
  Editor editor;
  // A watcher the window had before the guard came, as the guard re-attaches over it.
  CloseWatcher watcher;
  editor.guard.detach();
  editor.window.installEventFilter(&watcher);
  editor.guard.setHasUnsavedChanges([&] { return editor.unsaved; });
  editor.guard.attach(&editor.window);
  editor.unsaved = true;
  editor.window.close();
  EXPECT_EQ(watcher.closes, 0);  // refused before anyone else acts on it
  button(editor.guard.prompt(), 0)->click();
  EXPECT_EQ(watcher.closes, 1);
  EXPECT_GE(watcher.hides, 1);
  EXPECT_EQ(editor.guard.attachedWindow(), nullptr);
  EXPECT_TRUE(EditorCloseGuard::attachedGuards().isEmpty());

  // Back at its defaults: a fresh window with the guard closes freely.
  QWidget again;
  again.show();
  editor.guard.attach(&again);
  EXPECT_TRUE(again.close());
}

TEST(EditorCloseGuard, DestroyedWindowLeavesNoDanglingGuard) {
  EditorCloseGuard guard;
  {
    QWidget window;
    window.show();
    guard.attach(&window);
    EXPECT_EQ(EditorCloseGuard::attachedGuards().size(), 1);
  }
  EXPECT_TRUE(EditorCloseGuard::attachedGuards().isEmpty());
  guard.refreshDocumentEdited();  // no window: nothing to do
  guard.detach();
}

// --- quit sequence ---------------------------------------------------------------

TEST(EditorCloseGuardQuit, AsksEachGuardedWindowInTurn) {
  Editor first(QStringLiteral("One.png"));
  Editor clean(QStringLiteral("Two.png"));
  Editor third(QStringLiteral("Three.png"));
  first.unsaved = true;
  third.unsaved = true;
  std::optional<bool> result;
  EditorCloseGuard::confirmQuit([&](bool mayQuit) { result = mayQuit; });

  ASSERT_NE(first.guard.prompt(), nullptr);
  EXPECT_EQ(third.guard.prompt(), nullptr);  // one at a time
  EXPECT_FALSE(result.has_value());
  button(first.guard.prompt(), 0)->click();
  EXPECT_FALSE(first.window.isVisible());
  EXPECT_TRUE(clean.window.isVisible());  // nothing to save: left for the quit
  ASSERT_NE(third.guard.prompt(), nullptr);
  EXPECT_FALSE(result.has_value());
  button(third.guard.prompt(), 1)->click();
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(*result);
}

TEST(EditorCloseGuardQuit, CancelStopsTheQuit) {
  Editor first;
  Editor second;
  first.unsaved = second.unsaved = true;
  std::optional<bool> result;
  EditorCloseGuard::confirmQuit([&](bool mayQuit) { result = mayQuit; });
  button(first.guard.prompt(), 2)->click();
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(*result);
  EXPECT_TRUE(first.window.isVisible());
  EXPECT_EQ(second.guard.prompt(), nullptr);
}

TEST(EditorCloseGuardQuit, WindowThatMayNotCloseStopsTheQuit) {
  Editor busy;
  busy.guard.setCanClose([] { return false; });
  std::optional<bool> result;
  EditorCloseGuard::confirmQuit([&](bool mayQuit) { result = mayQuit; });
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(*result);
}

TEST(EditorCloseGuardQuit, WaitsForAnOwnerThatSavesLater) {
  Editor editor;
  editor.unsaved = true;
  EditorCloseGuard::Proceed later;
  editor.guard.setOnDecision([&](Decision, EditorCloseGuard::Proceed proceed) { later = std::move(proceed); });
  std::optional<bool> result;
  EditorCloseGuard::confirmQuit([&](bool mayQuit) { result = mayQuit; });
  button(editor.guard.prompt(), 0)->click();
  EXPECT_FALSE(result.has_value());
  QTimer::singleShot(20, [&] { later(); });
  ASSERT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }, 2000));
  EXPECT_TRUE(*result);
}

TEST(EditorCloseGuardQuit, NothingGuardedMayQuitAtOnce) {
  std::optional<bool> result;
  EditorCloseGuard::confirmQuit([&](bool mayQuit) { result = mayQuit; });
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(*result);
}

TEST(EditorCloseGuardQuit, ANewerQuitReplacesAStuckOne) {
  Editor editor;
  editor.unsaved = true;
  editor.guard.setOnDecision([](Decision, const EditorCloseGuard::Proceed &) {});  // a save that fails
  int firstCalls = 0;
  EditorCloseGuard::confirmQuit([&](bool) { ++firstCalls; });
  button(editor.guard.prompt(), 0)->click();
  editor.guard.setOnDecision([](Decision, const EditorCloseGuard::Proceed &proceed) { proceed(); });
  std::optional<bool> result;
  EditorCloseGuard::confirmQuit([&](bool mayQuit) { result = mayQuit; });
  button(editor.guard.prompt(), 0)->click();
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(*result);
  EXPECT_EQ(firstCalls, 0);
}

// --- failure alert -----------------------------------------------------------------

TEST(FailureAlert, InformativeTextPutsTheDetailBeforeTheDescription) {
  const Failure error(QStringLiteral("The disk is full."));
  EXPECT_EQ(FailureAlert::informativeText(error, QStringLiteral("Glimmora_1.mov")),
            QStringLiteral("Glimmora_1.mov The disk is full."));
  EXPECT_EQ(FailureAlert::informativeText(error, std::nullopt), QStringLiteral("The disk is full."));
}

namespace {

// The failure alerts on screen now.
QList<QMessageBox *> shownAlerts() {
  QList<QMessageBox *> boxes;
  for (QWidget *window : QApplication::topLevelWidgets())
    if (auto *box = qobject_cast<QMessageBox *>(window); box && !box->parentWidget() && box->isVisible()) boxes << box;
  return boxes;
}

}  // namespace

TEST(FailureAlert, CancellationShowsNothing) {
  FailureAlert::present(QStringLiteral("I could not save the recording."), Failure(FailureAlert::Kind::cancelled, QStringLiteral("cancelled")));
  EXPECT_TRUE(shownAlerts().isEmpty());
}

// The alert returns at once and stays up: it runs no loop of its own that a
// window hidden meanwhile could end.
TEST(FailureAlert, ShowsAModalWarningWithPlainTextsAndOneButtonWithoutWaiting) {
  FailureAlert::present(QStringLiteral("I could not copy <capture>."), Failure(QStringLiteral("<i>Denied</i>.")),
                        QStringLiteral("a&b.png"));
  const QList<QMessageBox *> boxes = shownAlerts();
  ASSERT_EQ(boxes.size(), 1);
  QMessageBox *box = boxes.first();
  EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(box->text(), QStringLiteral("I could not copy <capture>."));
  EXPECT_EQ(box->informativeText(), QStringLiteral("a&b.png <i>Denied</i>."));
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  QStringList buttons;
  for (QAbstractButton *b : box->buttons()) buttons.append(b->text());
  EXPECT_EQ(buttons, QStringList{QStringLiteral("OK")});
  QPointer<QMessageBox> alive(box);
  box->buttons().first()->click();
  EXPECT_TRUE(testsupport::waitUntil([&] { return alive.isNull(); })) << "a dismissed alert goes away";
}

TEST(EditorCloseGuard, Pictures) {
  Editor editor(QStringLiteral("Glimmora_2024-05-01-10-22-33.png"));
  editor.unsaved = true;
  editor.window.resize(520, 260);
  editor.window.close();
  QMessageBox *prompt = editor.guard.prompt();
  ASSERT_NE(prompt, nullptr);
  prompt->adjustSize();
  EXPECT_TRUE(prompt->grab().save(testsupport::outputDir(QStringLiteral("ui")) + QStringLiteral("/close_prompt.png")));
  Editor recording(QStringLiteral("Recording"));
  recording.unsaved = true;
  recording.guard.setOffersDelete([] { return true; });
  recording.window.close();
  ASSERT_NE(recording.guard.prompt(), nullptr);
  recording.guard.prompt()->adjustSize();
  EXPECT_TRUE(recording.guard.prompt()->grab().save(testsupport::outputDir(QStringLiteral("ui")) +
                                                   QStringLiteral("/close_prompt_delete.png")));
  FailureAlert::present(QStringLiteral("I could not save the recording."),
                        Failure(QStringLiteral("The disk is full.")), QStringLiteral("Glimmora_2024-05-01.mov"));
  const QList<QMessageBox *> alerts = shownAlerts();
  ASSERT_EQ(alerts.size(), 1);
  alerts.first()->grab().save(testsupport::outputDir(QStringLiteral("ui")) + QStringLiteral("/failure_alert.png"));
  alerts.first()->buttons().first()->click();
}
