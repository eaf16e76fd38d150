#include "SettingsWindowController.h"

#include "settings/SettingsWindowCount.h"
#include "platform/AppWindowSharing.h"
#include "platform/JsonCoding.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsContext.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindowPlacement.h"
#include "settings/model/SettingsNavigation.h"
#include "ui/Motion.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QJsonArray>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr QSize kSettingsDefaultSize(900, 720);
constexpr QSize kSettingsMinimumSize(700, 480);

// A stored frame that is at least the minimum size and on a screen, fitted
// to that screen's free area.
std::optional<QRect> storedSettingsFrame(const UserDefaults &defaults) {
  const auto value = defaults.object(SettingsWindowController::kFrameKey);
  if (!value || !value->isArray()) return std::nullopt;
  const QJsonArray frame = value->toArray();
  if (frame.size() != 2 || !frame[0].isArray() || !frame[1].isArray()) return std::nullopt;
  const QJsonArray origin = frame[0].toArray();
  const QJsonArray size = frame[1].toArray();
  if (origin.size() != 2 || size.size() != 2) return std::nullopt;
  const QRect rect(origin[0].toInt(), origin[1].toInt(), size[0].toInt(), size[1].toInt());
  if (rect.width() < kSettingsMinimumSize.width() || rect.height() < kSettingsMinimumSize.height()) return std::nullopt;
  const auto area = SettingsWindowPlacement::screenAreaOf(rect);
  if (!area) return std::nullopt;
  return SettingsWindowPlacement::fittedFrame(rect, *area);
}

}  // namespace

// The top-level window; tells its controller when it closes and when its frame changes.
class SettingsWindowController::Window final : public QWidget {
public:
  explicit Window(SettingsWindowController &controller) : m_controller(controller) {
    m_saveFrame.setSingleShot(true);
    m_saveFrame.setInterval(400);
    QObject::connect(&m_saveFrame, &QTimer::timeout, this, [this] { m_controller.saveFrame(); });
  }

protected:
  void closeEvent(QCloseEvent *event) override {
    QWidget::closeEvent(event);
    if (!event->isAccepted()) return;
    m_saveFrame.stop();
    m_controller.windowWillClose();
  }
  void moveEvent(QMoveEvent *event) override {
    QWidget::moveEvent(event);
    if (isVisible()) m_saveFrame.start();
  }
  void resizeEvent(QResizeEvent *event) override {
    QWidget::resizeEvent(event);
    if (isVisible()) m_saveFrame.start();
  }

private:
  SettingsWindowController &m_controller;
  QTimer m_saveFrame;
};

SettingsWindowController::SettingsWindowController(SettingsContext &context, QObject *parent)
    : QObject(parent), m_context(context) {}

// The window reaches back into this controller: it cannot outlive it.
SettingsWindowController::~SettingsWindowController() { delete m_window.data(); }

void SettingsWindowController::show(std::optional<SettingsTab> tab) {
  if (tab) m_context.navigation.setSelectedTab(*tab);
  if (!m_window) makeWindow();
  showWindow();
}

void SettingsWindowController::makeWindow() {
  m_window = new Window(*this);
  m_window->setAttribute(Qt::WA_DeleteOnClose);
  m_window->setObjectName(QStringLiteral("SettingsWindow"));
  m_window->setWindowTitle(tr("Settings"));
  auto *layout = new QVBoxLayout(m_window);
  layout->setContentsMargins(0, 0, 0, 0);
  m_view = new SettingsView(m_context, m_context.navigation);
  layout->addWidget(m_view);

  // The first window is 900 × 720, centred on the pointer's screen; a frame
  // kept by an earlier window wins. Either fits its screen.
  const auto area = SettingsWindowPlacement::pointerScreenArea();
  QRect frame = area ? SettingsWindowPlacement::centredFrame(kSettingsDefaultSize, *area)
                     : QRect(QPoint(0, 0), kSettingsDefaultSize);
  if (const auto stored = storedSettingsFrame(m_context.defaults)) frame = *stored;
  const auto screen = SettingsWindowPlacement::screenAreaOf(frame);
  m_window->setMinimumSize(screen ? kSettingsMinimumSize.boundedTo(screen->size()) : kSettingsMinimumSize);
  m_window->setGeometry(frame);

  AppWindowSharing::markOwnWindow(m_window);
}

void SettingsWindowController::showWindow() {
  if (!m_window) return;
  if (!m_didEnterActivationPolicy) {
    m_context.windowCount.enterRegularPolicy();
    m_didEnterActivationPolicy = true;
  }
  const bool fades = !m_window->isVisible() && !Motion::reduced();
  m_window->setWindowOpacity(fades ? 0.0 : 1.0);
  if (m_window->isMinimized()) m_window->showNormal();
  m_window->show();
  m_window->raise();
  m_window->activateWindow();
  if (fades) {
    auto *fade = new QVariantAnimation(m_window);
    fade->setDuration(kFadeInMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    QWidget *window = m_window;
    connect(fade, &QVariantAnimation::valueChanged, window,
            [window](const QVariant &value) { window->setWindowOpacity(value.toDouble()); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
  }
}

void SettingsWindowController::saveFrame() {
  if (!m_window) return;
  const QRect frame = m_window->geometry();
  m_context.defaults.set(kFrameKey, QJsonArray{QJsonArray{frame.x(), frame.y()},
                                                QJsonArray{frame.width(), frame.height()}});
}

void SettingsWindowController::windowWillClose() {
  saveFrame();
  if (m_didEnterActivationPolicy) {
    m_context.windowCount.leaveRegularPolicy();
    m_didEnterActivationPolicy = false;
  }
  // The window deletes itself later; a show from now on makes a new one.
  m_window = nullptr;
  m_view = nullptr;
}
