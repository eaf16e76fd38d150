#include "WelcomeWindowController.h"

#include "settings/SettingsNeighbours.h"
#include "settings/SettingsWindowCount.h"
#include "platform/AppWindowSharing.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsContext.h"
#include "settings/WelcomeView.h"
#include "settings/SettingsWindowPlacement.h"
#include "settings/model/WelcomeFlow.h"
#include "settings/model/WelcomeProgress.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

// The top-level window. A close the user asks for (the title bar's button, or
// Ctrl+W) dismisses the welcome; any other close, such as quitting, does not.
class WelcomeWindowController::Window final : public QWidget {
public:
  explicit Window(WelcomeWindowController &controller) : m_controller(controller) {}

  bool closing = false;

protected:
  void closeEvent(QCloseEvent *event) override {
    QWidget::closeEvent(event);
    if (!event->isAccepted()) return;
    if (event->spontaneous() && !closing) m_controller.userClosed();
    m_controller.windowWillClose();
  }

private:
  WelcomeWindowController &m_controller;
};

WelcomeWindowController::WelcomeWindowController(SettingsContext &context, QObject *parent)
    : QObject(parent), m_context(context) {}

// The window reaches back into this controller: it cannot outlive it.
WelcomeWindowController::~WelcomeWindowController() { delete m_window.data(); }

void WelcomeWindowController::show(bool opensLibraryOnClose, bool resuming) {
  if (!m_window) {
    m_opensLibraryOnClose = opensLibraryOnClose;
    m_dismissedByUser = false;
    makeWindow(resuming);
  }
  showWindow();
}

void WelcomeWindowController::makeWindow(bool resuming) {
  auto *window = new Window(*this);
  m_window = window;
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setObjectName(QStringLiteral("WelcomeWindow"));
  window->setWindowTitle(tr("Welcome to Glimmora"));
  window->setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  window->setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  auto *layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  m_view = new WelcomeView(m_context, WelcomeProgress::initialStep(resuming, m_context.defaults));
  layout->addWidget(m_view);
  // Centred on the pointer's screen, and no larger than its free area.
  const QSize size(WelcomeView::kWidth, WelcomeView::kHeight);
  const auto area = SettingsWindowPlacement::pointerScreenArea();
  const QRect frame = area ? SettingsWindowPlacement::centredFrame(size, *area) : QRect(QPoint(0, 0), size);
  window->setFixedSize(frame.size());
  window->setGeometry(frame);

  UserDefaults &defaults = m_context.defaults;
  connect(&m_view->flow(), &WelcomeFlow::stepChanged, this,
          [&defaults](int step) { WelcomeProgress::storeStep(step, defaults); });
  connect(m_view, &WelcomeView::closeRequested, this, &WelcomeWindowController::finish);
  connect(m_view, &WelcomeView::openLibraryRequested, this, [this] {
    m_opensLibraryOnClose = true;
    finish();
  });
  connect(new QShortcut(QKeySequence::Close, window), &QShortcut::activated, this, [this] {
    userClosed();
    if (m_window) static_cast<Window *>(m_window.data())->closing = true;
    if (m_window) m_window->close();
  });

  AppWindowSharing::markOwnWindow(window);
}

void WelcomeWindowController::showWindow() {
  if (!m_window) return;
  if (!m_didEnterActivationPolicy) {
    m_context.windowCount.enterRegularPolicy();
    m_didEnterActivationPolicy = true;
  }
  m_window->show();
  m_window->raise();
  m_window->activateWindow();
}

void WelcomeWindowController::userClosed() {
  m_dismissedByUser = true;
  WelcomeProgress::markDismissed(m_context.defaults);
}

void WelcomeWindowController::finish() {
  m_dismissedByUser = true;
  WelcomeProgress::markDismissed(m_context.defaults);
  if (!m_window) return;
  static_cast<Window *>(m_window.data())->closing = true;
  m_window->close();
}

void WelcomeWindowController::windowWillClose() {
  if (m_didEnterActivationPolicy) {
    m_context.windowCount.leaveRegularPolicy();
    m_didEnterActivationPolicy = false;
  }
  // The window deletes itself later; a show from now on makes a new one.
  m_window = nullptr;
  m_view = nullptr;
  if (m_opensLibraryOnClose && m_dismissedByUser) m_context.neighbours.showLibrary(std::nullopt);
}
