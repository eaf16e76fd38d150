#include "UpdateWindowController.h"

#include "desktop/AppActivationPolicy.h"
#include "desktop/PreviewWindowCaptureExclusion.h"
#include "ui/AppearanceScope.h"
#include "ui/Palette.h"
#include "updates/widgets/UpdateView.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

// The top-level window; a close request becomes the controller's callback.
class UpdateWindowController::Window final : public QWidget {
public:
  explicit Window(UpdateWindowController &controller)
      : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
        m_controller(controller) {
    AppearanceScope::repaintOnChange(this);
  }

  // Closing from code hides without asking.
  void closeFromCode() {
    m_closingFromCode = true;
    QWidget::close();
    m_closingFromCode = false;
  }

protected:
  void closeEvent(QCloseEvent *event) override {
    if (m_closingFromCode) {
      event->accept();
      m_controller.m_policy->leave();
      return;
    }
    event->ignore();
    if (const auto callback = m_controller.m_onUserClose) callback();
  }

  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), Palette::panel().resolve(this));
  }

private:
  UpdateWindowController &m_controller;
  bool m_closingFromCode = false;
};

UpdateWindowController::UpdateWindowController(UpdateModel &model, PreviewWindowCaptureExclusion &exclusion,
                                               AppActivationPolicy &policy)
    : m_policy(std::make_unique<AppActivationPolicyGuard>(policy, false)), m_window(std::make_unique<Window>(*this)) {
  m_window->setObjectName(QStringLiteral("UpdateWindow"));
  m_window->setWindowTitle(QCoreApplication::translate("UpdateWindowController", "Glimmora update"));
  auto *layout = new QVBoxLayout(m_window.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  m_view = new UpdateView(model);
  layout->addWidget(m_view);
  QObject::connect(m_view, &UpdateView::contentChanged, m_window.get(), [this] { fitContent(); });
  fitContent();
  if (QScreen *screen = QGuiApplication::primaryScreen())
    m_window->move(screen->availableGeometry().center() - m_window->rect().center());
  exclusion.registerWindow(m_window.get());
}

UpdateWindowController::~UpdateWindowController() {
  m_window.reset();
  m_policy.reset();
}

QWidget *UpdateWindowController::window() const { return m_window.get(); }

bool UpdateWindowController::enteredActivationPolicy() const { return m_policy->hasEntered(); }

bool UpdateWindowController::isOpen() const { return m_window->isVisible(); }

void UpdateWindowController::fitContent() {
  const QSize size(UpdateView::kWidth, m_view->preferredHeight());
  if (m_window->size() != size) m_window->setFixedSize(size);
}

void UpdateWindowController::present(bool activate) {
  if (activate) {
    m_policy->enter();
    m_window->setAttribute(Qt::WA_ShowWithoutActivating, false);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return;
  }
  // In front, without taking the keyboard from the application in use.
  m_window->setAttribute(Qt::WA_ShowWithoutActivating, !m_window->isVisible());
  m_window->show();
  m_window->raise();
}

void UpdateWindowController::close() {
  if (m_window->isVisible())
    m_window->closeFromCode();
  else
    m_policy->leave();
}
