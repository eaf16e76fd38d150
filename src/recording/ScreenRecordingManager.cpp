#include "ScreenRecordingManager.h"

#include "platform/Displays.h"
#include "platform/FutureContinuation.h"
#include "platform/MonotonicClock.h"
#include "platform/SleepInhibitor.h"
#include "platform/SpaceReserve.h"
#include "platform/WindowList.h"
#include "recording/CameraRecordingManager.h"
#include "recording/RecordingInputJournal.h"
#include "recording/RecordingLog.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

QString managerTr(const char *text) { return QCoreApplication::translate("ScreenRecordingManager", text); }

constexpr int kElapsedTimerIntervalMs = 250;

std::optional<quint32> primaryDisplayID() {
  const QList<DisplayInfo> displays = Displays::list();
  if (displays.isEmpty()) return std::nullopt;
  return displays.first().id;
}

}  // namespace

ScreenRecordingManager::ScreenRecordingManager(CameraRecordingManager &camera, QObject *parent)
    : QObject(parent), m_camera(camera) {
  m_timer.setInterval(kElapsedTimerIntervalMs);
  connect(&m_timer, &QTimer::timeout, this, [this] { updateElapsedTime(); });
}

ScreenRecordingManager::~ScreenRecordingManager() {
  // The capture's threads call into this object: they end first.
  m_capture.stopCapture();
  m_pointerActivityRecorder.stop();
  m_keystrokeRecorder.stop();
}

void ScreenRecordingManager::setState(ScreenRecordingState state) {
  if (m_state == state) return;
  m_state = state;
  Q_EMIT stateChanged();
}

void ScreenRecordingManager::setElapsedTime(double seconds) {
  if (m_elapsedTime == seconds) return;
  m_elapsedTime = seconds;
  Q_EMIT elapsedTimeChanged();
}

void ScreenRecordingManager::setErrorMessage(std::optional<QString> message) {
  if (m_errorMessage == message) return;
  m_errorMessage = std::move(message);
  Q_EMIT errorMessageChanged();
}

void ScreenRecordingManager::setOnFinishRecording(FinishHandler handler) {
  m_onFinishRecording = std::move(handler);
  Q_EMIT onFinishRecordingChanged();
}

QString ScreenRecordingManager::formatElapsedTime(double seconds) {
  const qint64 whole = std::isfinite(seconds) ? std::max<qint64>(0, qint64(std::floor(seconds))) : 0;
  return QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString ScreenRecordingManager::formattedElapsedTime() const { return formatElapsedTime(m_elapsedTime); }

std::optional<QUrl> ScreenRecordingManager::activeSessionDirectoryURL() const {
  if (m_state == ScreenRecordingState::idle || !m_session) return std::nullopt;
  return m_session->directoryURL;
}

bool ScreenRecordingManager::isStarting(const RecordingSession &session) const {
  return m_state == ScreenRecordingState::starting && !m_isStopping && m_session == session;
}

void ScreenRecordingManager::startRecording(const ScreenRecordingSource &source) {
  if (m_state != ScreenRecordingState::idle) return;
  // An X11 desktop asks no permission to read the screen.
  std::optional<quint32> displayID;
  if (source.kind == ScreenRecordingSource::Kind::window) {
    displayID = services.activeDisplayID ? services.activeDisplayID() : std::nullopt;
    if (!displayID) displayID = services.mainDisplayID ? services.mainDisplayID() : primaryDisplayID();
  } else {
    displayID = source.displayID;
  }
  m_recordedArea = ScreenRecordingCaptureTarget::recordedArea(
      source, services.desktop ? services.desktop() : ScreenRecordingCaptureTarget::Desktop::current());
  setState(ScreenRecordingState::starting);
  setErrorMessage(std::nullopt);
  m_displayID = displayID;
  m_currentSource = source;
  m_finishAction = ScreenRecordingFinishAction::preview;
  m_isStopping = false;
  if (services.placeShelf) services.placeShelf(displayID);
  services.showRecordingBar(displayID);
  if (source.kind == ScreenRecordingSource::Kind::area && services.showAreaOutline)
    services.showAreaOutline(source.displayID, source.rect);
  const quint64 generation = ++m_startGeneration;
  QPointer<ScreenRecordingManager> self(this);
  QTimer::singleShot(0, this, [self, generation, displayID, source] {
    if (self) self->runStart(generation, displayID, source);
  });
}

void ScreenRecordingManager::runStart(quint64 generation, std::optional<quint32> displayID,
                                      ScreenRecordingSource source) {
  if (generation != m_startGeneration || m_state != ScreenRecordingState::starting || m_isStopping) return;
  // Listing the sound server's sources and the cameras can block: it runs
  // on a worker and the start goes on when it answers (a newer start wins).
  const ScreenRecordingCaptureOptions chosen = ScreenRecordingCaptureOptions::fromPreferences();
  QPointer<ScreenRecordingManager> self(this);
  using Availability = ScreenRecordingCaptureOptions::Availability;
  FutureContinuation::whenReady(
      QtConcurrent::run([chosen] { return ScreenRecordingCaptureOptions::checkDevices(chosen); }), this,
      [self, generation, displayID, source, chosen](const Availability &devices) {
        if (self) self->startWithDevices(generation, displayID, source, chosen, devices);
      });
}

void ScreenRecordingManager::startWithDevices(quint64 generation, std::optional<quint32> displayID,
                                              ScreenRecordingSource source, ScreenRecordingCaptureOptions chosen,
                                              ScreenRecordingCaptureOptions::Availability devices) {
  if (generation != m_startGeneration || m_state != ScreenRecordingState::starting || m_isStopping) return;
  const auto resolved = ScreenRecordingCaptureOptions::resolve(chosen, devices);
  const ScreenRecordingCaptureOptions options = resolved.options;
  const auto alert = ScreenRecordingCaptureOptions::inputWarningsAlert(resolved.warnings);
  if (!alert) return startWithOptions(generation, displayID, source, options);
  QPointer<ScreenRecordingManager> self(this);
  RecordingAlert::run(*alert, [self, generation, displayID, source, options](int) {
    // A stop during the alert has cleaned up already: nothing is made after it.
    if (self) self->startWithOptions(generation, displayID, source, options);
  });
}

void ScreenRecordingManager::startWithOptions(quint64 generation, std::optional<quint32> displayID,
                                              ScreenRecordingSource source, ScreenRecordingCaptureOptions options) {
  if (generation != m_startGeneration || m_state != ScreenRecordingState::starting || m_isStopping) return;
  if (services.beginTeleprompterSession) services.beginTeleprompterSession(displayID, options.microphoneDeviceID.has_value());

  auto created = RecordingSessionStore::createSession();
  if (!created) return finishFailedStart(created.errorMessage());
  const RecordingSession session = created.value();
  m_session = session;

  const ScreenRecordingCaptureTarget::Desktop desktop =
      services.desktop ? services.desktop() : ScreenRecordingCaptureTarget::Desktop::current();
  if (!isStarting(session)) return;
  auto target = ScreenRecordingCaptureTarget::make(source, desktop, options);
  if (!target) return finishFailedStart(target.errorMessage());
  if (auto setUp = m_writer.setupWriter(session.filePath(RecordingSession::kScreenMovie), target->width, target->height,
                                        options.includesSystemAudio, options.microphoneDeviceID.has_value());
      !setUp)
    return finishFailedStart(setUp.errorMessage());
  wireCallbacks();

  if (!options.cameraDeviceID) return finishStart(generation, source, options, *target, session);
  const QString cameraPath = session.filePath(RecordingSession::kCameraMovie);
  QPointer<ScreenRecordingManager> self(this);
  m_camera.start(
      cameraPath, *options.cameraDeviceID, displayID,
      [self, generation, source, options, target = *target, session, cameraPath](bool started) {
        if (!self) return;
        if (!self->isStarting(session) || generation != self->m_startGeneration) {
          // The recording was stopped meanwhile: a camera that started late is closed again.
          if (started) self->m_camera.cancelRecording(cameraPath, [] {});
          return;
        }
        if (started) return self->finishStart(generation, source, options, target, session);
        RecordingAlert::run(
            *ScreenRecordingCaptureOptions::inputWarningsAlert(
                {managerTr("The selected camera could not start. The screen and selected audio will still be recorded.")}),
            [self, generation, source, options, target, session](int) {
              if (self && self->isStarting(session) && generation == self->m_startGeneration)
                self->finishStart(generation, source, options, target, session);
            });
      });
}

void ScreenRecordingManager::wireCallbacks() {
  m_capture.onVideoFrame = [this](const ScreenStreamFrame &frame) {
    m_pointerActivityRecorder.recordFrameGeometry(frame);
    m_writer.writeVideoFrame(frame);
  };
  m_capture.onAudioSample = [this, ingest = services.ingestMicrophone](const float *samples, int frames, int channels,
                                                                     double uptime, ScreenRecordingAudioKind kind) {
    if (kind == ScreenRecordingAudioKind::microphone && ingest) ingest(samples, frames, uptime);
    m_writer.writeAudioSample(samples, frames, channels, uptime, kind);
  };
  QPointer<ScreenRecordingManager> self(this);
  m_capture.onError = [self](const Failure &failure) {
    QMetaObject::invokeMethod(
        self.data(),
        [self, failure] {
          if (self) self->handleCaptureError(failure);
        },
        Qt::QueuedConnection);
  };
  m_writer.setOnFailure([self](const Failure &failure) {
    QMetaObject::invokeMethod(
        self.data(),
        [self, failure] {
          if (self) self->handleWriterFailure(failure);
        },
        Qt::QueuedConnection);
  });
}

void ScreenRecordingManager::finishStart(quint64 generation, ScreenRecordingSource source,
                                         ScreenRecordingCaptureOptions options, ScreenRecordingCaptureTarget target,
                                         RecordingSession session) {
  m_pointerActivityRecorder.start(target.inputMapping, target.tracksDynamicGeometry);
  m_keystrokeRecorder.start();
  if (auto started = m_capture.startCapture(target); !started) return finishFailedStart(started.errorMessage());
  if (!isStarting(session) || generation != m_startGeneration) {
    // Stopped while the stream started: nothing of this start keeps running.
    m_capture.stopCapture();
    return;
  }

  CaptureManifest manifest;
  manifest.createdAt = QDateTime::currentDateTimeUtc();
  manifest.pixelWidth = target.width;
  manifest.pixelHeight = target.height;
  manifest.pixelScale = target.pointPixelScale;
  manifest.sourceDisplayID = target.displayID;
  manifest.pointerSynthesized = true;
  manifest.pressEffectsBaked = false;
  manifest.pressEffectsEnabled = true;
  manifest.includesSystemAudio = options.includesSystemAudio;
  manifest.includesMicrophone = options.microphoneDeviceID.has_value();
  if (source.kind == ScreenRecordingSource::Kind::window) {
    for (const WindowList::Window &window : WindowList::onScreenWindows())
      if (window.id == source.windowID) manifest.source = ScreenRecordingSource::windowSource(window);
  } else if (services.captureSource) {
    manifest.source = services.captureSource(source);
  }
  m_manifest = manifest;
  // From here on, what the pointer and the keys do survives a crash with the movie.
  m_inputJournal = std::make_unique<RecordingInputJournal>(
      session.filePath(RecordingSession::kInputJournal), m_pointerActivityRecorder, m_keystrokeRecorder, m_writer,
      std::chrono::milliseconds(qint64(ScreenRecordingWriter::kFragmentSeconds * 1000)));
  if (auto reserved = SpaceReserve::create(session.filePath(RecordingSession::kFinishReserve), kFinishReserveBytes);
      !reserved)
    logLine(lcRecording, reserved.errorMessage());

  m_startedAt = MonotonicClock::now();
  m_pausedAt.reset();
  m_accumulatedPauseDuration = 0;
  setElapsedTime(0);
  setState(ScreenRecordingState::recording);
  endActivity();
  m_activity = std::make_unique<SleepInhibitor>(managerTr("Screen recording in progress"));
  startTimer();
}

void ScreenRecordingManager::startTimer() {
  m_timer.stop();
  m_timer.start();
}

void ScreenRecordingManager::endActivity() { m_activity.reset(); }

void ScreenRecordingManager::updateElapsedTime() {
  if (!m_startedAt) return setElapsedTime(0);
  const double now = MonotonicClock::now();
  double paused = m_accumulatedPauseDuration;
  if (m_state == ScreenRecordingState::paused && m_pausedAt) paused += now - *m_pausedAt;
  setElapsedTime(std::max(0.0, now - *m_startedAt - paused));
}

void ScreenRecordingManager::pauseRecording() {
  if (m_state != ScreenRecordingState::recording) return;
  const double now = MonotonicClock::now();
  m_writer.pause(now);
  m_pointerActivityRecorder.pause(now);
  m_keystrokeRecorder.pause(now);
  m_camera.pause();
  if (services.setSpeechPaused) services.setSpeechPaused(true);
  m_pausedAt = now;
  setState(ScreenRecordingState::paused);
  updateElapsedTime();
}

void ScreenRecordingManager::resumeRecording() {
  if (m_state != ScreenRecordingState::paused) return;
  const double now = MonotonicClock::now();
  if (m_pausedAt) m_accumulatedPauseDuration += now - *m_pausedAt;
  m_pausedAt.reset();
  m_writer.resume(now);
  m_pointerActivityRecorder.resume(now);
  m_keystrokeRecorder.resume(now);
  m_camera.resume();
  if (services.setSpeechPaused) services.setSpeechPaused(false);
  setState(ScreenRecordingState::recording);
  updateElapsedTime();
}
