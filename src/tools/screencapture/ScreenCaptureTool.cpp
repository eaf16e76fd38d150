#include "ScreenCaptureTool.h"

#include "platform/AtomicFile.h"
#include "platform/CapturePng.h"
#include "platform/Displays.h"
#include "platform/InputMonitor.h"
#include "platform/MonotonicClock.h"
#include "platform/ScreenGrabber.h"
#include "platform/WindowList.h"
#include "tools/screencapture/AreaSelectionOverlay.h"
#include "tools/screencapture/LeftWindowsWatch.h"
#include "tools/screencapture/WindowSelectionOverlay.h"
#include "tools/screencapture/WindowShadow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRightButton = 3;
// A moment further off than this is no hand-over of the application's.
constexpr qint64 kLongestGrabWaitMs = 1000;
// How often the server is asked whether the application's windows are gone.
constexpr int kLeftWindowsPollMs = 2;

}  // namespace

ScreenCaptureTool::ScreenCaptureTool(ScreenCaptureOptions options, QObject *parent)
    : QObject(parent), m_options(std::move(options)) {}

ScreenCaptureTool::~ScreenCaptureTool() = default;

void ScreenCaptureTool::start() {
  if (m_options.delaySeconds <= 0) {
    grabWhenScreenIsFinal(msUntilGrabAllowed());
    return;
  }
  // While waiting, the user works on: nothing is grabbed, so Escape and the
  // right button are watched without taking them from anyone.
  m_delayWatch = std::make_unique<InputMonitor>();
  connect(m_delayWatch.get(), &InputMonitor::keyPressed, this, [this](quint32 keysym) {
    if (keysym == InputMonitor::kEscapeKeysym) finish(ScreenCaptureExit::kCancelled);
  });
  connect(m_delayWatch.get(), &InputMonitor::buttonPressed, this, [this](int button) {
    if (button == kRightButton) finish(ScreenCaptureExit::kCancelled);
  });
  if (!m_delayWatch->start()) m_delayWatch.reset();
  QTimer::singleShot(m_options.delaySeconds * 1000, this, [this] {
    if (m_finished) return;
    if (m_delayWatch) m_delayWatch->stop();
    grabAndSelect();
  });
}

int ScreenCaptureTool::msUntilGrabAllowed() {
  bool valid = false;
  const qint64 notBefore = qEnvironmentVariable(kGrabNotBeforeVariable).toLongLong(&valid);
  if (!valid) return 0;
  const qint64 now = qint64(MonotonicClock::now() * 1000.0);
  return int(std::clamp<qint64>(notBefore - now, 0, kLongestGrabWaitMs));
}

void ScreenCaptureTool::grabWhenScreenIsFinal(int msUntilMoment) {
  const std::optional<QList<LeftWindow>> left =
      msUntilMoment > 0 ? decodeLeftWindows(qgetenv(kLeftWindowsVariable)) : std::nullopt;
  if (!left) {
    QTimer::singleShot(msUntilMoment, this, &ScreenCaptureTool::grabAndSelect);
    return;
  }
  m_leftWatch = std::make_unique<LeftWindowsWatch>(*left);
  auto *poll = new QTimer(this);
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  const auto look = [this, poll, clock, msUntilMoment] {
    // The first look and the timer's may both be queued; the first to decide ends the watch.
    if (!m_leftWatch) return;
    const LeftWindowsWatch::State state = m_leftWatch->check();
    const bool waiting = state == LeftWindowsWatch::State::leaving || state == LeftWindowsWatch::State::repainting;
    if (waiting && clock->elapsed() < msUntilMoment) return;
    poll->stop();
    poll->deleteLater();
    m_leftWatch.reset();
    if (state == LeftWindowsWatch::State::unknowable) {
      QTimer::singleShot(std::max<qint64>(0, msUntilMoment - clock->elapsed()), this, &ScreenCaptureTool::grabAndSelect);
    } else {
      grabAndSelect();
    }
  };
  connect(poll, &QTimer::timeout, this, look);
  poll->start(kLeftWindowsPollMs);
  QTimer::singleShot(0, poll, look);
}

void ScreenCaptureTool::grabAndSelect() {
  m_grabber = makeScreenGrabber();
  if (m_options.mode == ScreenCaptureOptions::Mode::display) {
    captureDisplay();
    return;
  }
  // The picture is taken before any window of the tool shows.
  const auto frozen = m_grabber->grab(m_grabber->screenBounds());
  if (!frozen) {
    finish(ScreenCaptureExit::kFailure, QStringLiteral("the screen could not be grabbed"));
    return;
  }
  m_frozen = *frozen;
  if (m_options.mode == ScreenCaptureOptions::Mode::area) {
    presentOverlay(new AreaSelectionOverlay(
        m_frozen, m_options.readsText ? AreaSelectionOverlay::Purpose::text : AreaSelectionOverlay::Purpose::picture));
  } else {
    presentOverlay(new WindowSelectionOverlay(m_frozen, WindowList::onScreenWindows()));
  }
}

void ScreenCaptureTool::captureDisplay() {
  const QList<DisplayInfo> displays = Displays::list();
  if (m_options.display > displays.size()) {
    finish(ScreenCaptureExit::kFailure, QStringLiteral("there is no display %1").arg(m_options.display));
    return;
  }
  const QRect area = displays[m_options.display - 1].bounds.intersected(m_grabber->screenBounds());
  const auto image = m_grabber->grab(area);
  if (!image) {
    finish(ScreenCaptureExit::kFailure, QStringLiteral("the screen could not be grabbed"));
    return;
  }
  deliver(*image);
}

void ScreenCaptureTool::presentOverlay(SelectionOverlay *overlay) {
  m_overlay.reset(overlay);
  const bool window = m_options.mode == ScreenCaptureOptions::Mode::window;
  connect(overlay, &SelectionOverlay::cancelled, this, [this] { finish(ScreenCaptureExit::kCancelled); });
  connect(overlay, &SelectionOverlay::selected, this, [this, overlay, window](QRect area) {
    overlay->hide();
    const QImage picture = m_frozen.copy(area);
    deliver(window && !m_options.omitShadow ? WindowShadow::withShadow(picture) : picture);
  });
  overlay->present();
}

void ScreenCaptureTool::deliver(const QImage &image) {
  const QString error = writeImage(image, m_options.path);
  if (!error.isEmpty()) {
    finish(ScreenCaptureExit::kFailure, error);
    return;
  }
  finish(ScreenCaptureExit::kSuccess);
}

QString ScreenCaptureTool::writeImage(const QImage &image, const QString &path) {
  if (image.isNull()) return QStringLiteral("nothing to write");
  // The caller names a file in a folder of its own; the tool makes no folders.
  if (!QFileInfo(path).absoluteDir().exists()) return QStringLiteral("the folder of %1 does not exist").arg(path);
  const Result<void> written =
      AtomicFile::writeWith(path, [&image](QIODevice &device) { return CapturePng::write(device, image); });
  return written ? QString() : written.errorMessage();
}

void ScreenCaptureTool::finish(int exitStatus, const QString &message) {
  if (m_finished) return;
  m_finished = true;
  if (m_delayWatch) m_delayWatch->stop();
  if (m_overlay) m_overlay->hide();
  if (!message.isEmpty()) {
    const QByteArray text = QStringLiteral("glimmora-screencapture: %1\n").arg(message).toLocal8Bit();
    std::fputs(text.constData(), stderr);
  }
  Q_EMIT finished(exitStatus);
}
