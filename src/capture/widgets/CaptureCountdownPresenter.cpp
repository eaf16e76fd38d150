#include "CaptureCountdownPresenter.h"

#include "capture/widgets/CaptureCountdownView.h"
#include "desktop/ActiveDisplayResolver.h"
#include "platform/InputMonitor.h"
#include "ui/GlassSurface.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

CaptureCountdownModel::CaptureCountdownModel(int seconds, QObject *parent)
    : QObject(parent), m_remaining(seconds), m_total(std::max(seconds, 1)) {}

void CaptureCountdownModel::setRemaining(int remaining) {
  if (remaining == m_remaining) return;
  m_remaining = remaining;
  Q_EMIT remainingChanged(remaining);
}

CaptureCountdownPresenter::CaptureCountdownPresenter(QObject *parent) : QObject(parent), m_timer(new QTimer(this)) {
  m_timer->setTimerType(Qt::PreciseTimer);
  connect(m_timer, &QTimer::timeout, this, &CaptureCountdownPresenter::tick);
  makeCard = [](CaptureCountdownModel *model, std::function<void()> onCancel) -> QWidget * {
    return new CaptureCountdownView(model, std::move(onCancel));
  };
  displayFrame = [](std::optional<quint32> displayID) -> std::optional<QRect> {
    if (QScreen *screen = ActiveDisplayResolver::screen(displayID)) return screen->geometry();
    return std::nullopt;
  };
}

CaptureCountdownPresenter::~CaptureCountdownPresenter() { closePanel(); }

void CaptureCountdownPresenter::setRunning(bool running) {
  if (running == m_isRunning) return;
  m_isRunning = running;
  Q_EMIT isRunningChanged(running);
}

void CaptureCountdownPresenter::runIfNeeded(int seconds, std::optional<quint32> displayID, Completion done) {
  if (m_isRunning) return done(false);
  if (seconds <= 0) return done(true);
  m_runID = QUuid::createUuid();
  m_done = std::move(done);
  setRunning(true);
  qApp->installEventFilter(this);
  // Escape pressed in another application ends the countdown too.
  if (!m_globalEscape) {
    m_globalEscape = new InputMonitor(this);
    connect(m_globalEscape, &InputMonitor::keyPressed, this, [this](quint32 keysym) {
      if (keysym == InputMonitor::kEscapeKeysym) cancel();
    });
  }
  m_globalEscape->start();
  delete m_model;
  m_model = new CaptureCountdownModel(seconds, this);
  present(displayID);
  m_timer->start(secondMs);
}

void CaptureCountdownPresenter::tick() {
  if (!m_model) return;
  if (m_model->remaining() > 1) {
    m_model->setRemaining(m_model->remaining() - 1);
    return;
  }
  // The last second is over: the card leaves, and the capture waits a moment
  // so that it is gone from the screen.
  m_timer->stop();
  closePanel();
  const QUuid id = *m_runID;
  QTimer::singleShot(settleMs, this, [this, id] {
    if (m_runID != id) return;
    Completion done = std::exchange(m_done, {});
    cancel();
    if (done) done(true);
  });
}

void CaptureCountdownPresenter::cancel() {
  m_timer->stop();
  m_runID.reset();
  setRunning(false);
  closePanel();
  qApp->removeEventFilter(this);
  if (m_globalEscape) m_globalEscape->stop();
  delete m_model;
  m_model = nullptr;
  if (Completion done = std::exchange(m_done, {})) done(false);
}

void CaptureCountdownPresenter::present(std::optional<quint32> displayID) {
  closePanel();
  if (!makeCard) return;
  m_panel = makeCard(m_model, [this] { cancel(); });
  if (!m_panel) return;
  m_panel->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::X11BypassWindowManagerHint);
  GlassSurface::configureWindow(m_panel);
  m_panel->setAttribute(Qt::WA_ShowWithoutActivating);
  m_panel->resize(204, 204);
  std::optional<QRect> frame = displayFrame ? displayFrame(displayID) : std::nullopt;
  if (!frame && QGuiApplication::primaryScreen()) frame = QGuiApplication::primaryScreen()->geometry();
  const QPoint origin = frame ? QPoint(frame->x() + frame->width() / 2 - 102, frame->y() + frame->height() / 2 - 102) : QPoint(0, 0);
  m_panel->move(origin);
  m_panel->show();
}

void CaptureCountdownPresenter::closePanel() {
  if (m_panel) {
    m_panel->hide();
    m_panel->deleteLater();
  }
  m_panel = nullptr;
}

bool CaptureCountdownPresenter::eventFilter(QObject *watched, QEvent *event) {
  if (m_isRunning && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
    cancel();
    return true;
  }
  return QObject::eventFilter(watched, event);
}
