#include "ScreenRecordingManager.h"

#include "media/MediaBackend.h"
#include "platform/AtomicFile.h"
#include "platform/FutureContinuation.h"
#include "platform/MonotonicClock.h"
#include "platform/SleepInhibitor.h"
#include "platform/SpaceReserve.h"
#include "platform/WindowList.h"
#include "recording/CameraRecordingManager.h"
#include "recording/RecordingDesktop.h"
#include "recording/RecordingInputJournal.h"
#include "recording/RecordingLog.h"
#include "recording/RecordingShelfPlacement.h"
#include "recording/RecordingSourceNaming.h"
#include "recording/RecordingTeleprompter.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cmath>
#include <utility>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString managerTr(const char *text) { return QCoreApplication::translate("ScreenRecordingManager", text); }

constexpr int kElapsedTimerIntervalMs = 250;

constexpr double kShortestUsableRecording = 0.1;

// The second try when the atomic replacement fails: a new file written
// directly, never a file emptied to be written; what cannot be written whole
// is removed again, so that no empty or partial document is left.
bool writeNewFile(const QString &path, const QByteArray &bytes) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  const bool whole = done == bytes.size() && ::fsync(fd) == 0;
  if (::close(fd) != 0 || !whole) {
    ::unlink(name.constData());
    return false;
  }
  return true;
}

// "00:42 of footage": what a recording whose writing failed still plays.
QString keptFootageText(double seconds) {
  if (seconds < 1) return managerTr("Less than a second of footage could be saved; what came after it was lost.");
  return managerTr("%1 of footage could be saved; what came after it was lost.")
      .arg(ScreenRecordingManager::formatElapsedTime(seconds));
}

}  // namespace

ScreenRecordingManager::ScreenRecordingManager(CameraRecordingManager &camera, RecordingDesktop &desktop,
                                               RecordingShelfPlacement &shelf, RecordingSourceNaming &naming,
                                               RecordingTeleprompter &teleprompter, RecordingAlerts &alerts,
                                               const RecordingShortcutKeys &shortcuts, UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_camera(camera), m_desktop(desktop), m_shelf(shelf), m_naming(naming),
      m_teleprompter(teleprompter), m_alerts(alerts), m_shortcuts(shortcuts),
      m_defaults(defaults), m_devices(std::make_unique<QThreadPool>()) {
  m_devices->setMaxThreadCount(1);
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
    displayID = m_desktop.pointerDisplayID();
    if (!displayID) displayID = m_desktop.mainDisplayID();
  } else {
    displayID = source.displayID;
  }
  m_recordedArea = ScreenRecordingCaptureTarget::recordedArea(source, m_desktop.desktop());
  setState(ScreenRecordingState::starting);
  setErrorMessage(std::nullopt);
  m_displayID = displayID;
  m_currentSource = source;
  m_finishAction = ScreenRecordingFinishAction::preview;
  m_isStopping = false;
  m_shelf.placeShelf(displayID);
  Q_EMIT displayChosen(displayID);
  if (source.kind == ScreenRecordingSource::Kind::area) Q_EMIT areaChosen(source.displayID, source.rect);
  const quint64 generation = ++m_startGeneration;
  QPointer<ScreenRecordingManager> self(this);
  QTimer::singleShot(0, this, [self, generation, displayID, source] {
    if (self) self->runStart(generation, displayID, source);
  });
}

void ScreenRecordingManager::prepareMediaModule() {
  if (std::exchange(m_preparedMediaModule, true)) return;
  (void)QtConcurrent::run(m_devices.get(), [] { (void)mediaBackend(); });
}

void ScreenRecordingManager::runStart(quint64 generation, std::optional<quint32> displayID,
                                      ScreenRecordingSource source) {
  if (generation != m_startGeneration || m_state != ScreenRecordingState::starting || m_isStopping) return;
  // Listing the sound server's sources and the cameras can block: it runs
  // on a worker and the start goes on when it answers (a newer start wins).
  // The movie module is loaded there too, unless the bar's picker did: its
  // libraries take tens of milliseconds to map and relocate.
  const ScreenRecordingCaptureOptions chosen = ScreenRecordingCaptureOptions::fromPreferences(m_defaults);
  QPointer<ScreenRecordingManager> self(this);
  using Availability = ScreenRecordingCaptureOptions::Availability;
  FutureContinuation::whenReady(
      QtConcurrent::run(m_devices.get(), [chosen] {
        (void)mediaBackend();
        return ScreenRecordingCaptureOptions::checkDevices(chosen);
      }),
      this,
      [self, generation, displayID, source, chosen](const Availability &devices) {
        if (self) self->startWithDevices(generation, displayID, source, chosen, devices);
      });
}

void ScreenRecordingManager::startWithDevices(quint64 generation, std::optional<quint32> displayID,
                                              ScreenRecordingSource source, ScreenRecordingCaptureOptions chosen,
                                              ScreenRecordingCaptureOptions::Availability devices) {
  if (generation != m_startGeneration || m_state != ScreenRecordingState::starting || m_isStopping) return;
  const auto resolved = ScreenRecordingCaptureOptions::resolve(chosen, devices, m_defaults);
  const ScreenRecordingCaptureOptions options = resolved.options;
  const auto alert = ScreenRecordingCaptureOptions::inputWarningsAlert(resolved.warnings);
  if (!alert) return startWithOptions(generation, displayID, source, options);
  QPointer<ScreenRecordingManager> self(this);
  m_alerts.run(*alert, [self, generation, displayID, source, options](int) {
    // A stop during the alert has cleaned up already: nothing is made after it.
    if (self) self->startWithOptions(generation, displayID, source, options);
  });
}

void ScreenRecordingManager::startWithOptions(quint64 generation, std::optional<quint32> displayID,
                                              ScreenRecordingSource source, ScreenRecordingCaptureOptions options) {
  if (generation != m_startGeneration || m_state != ScreenRecordingState::starting || m_isStopping) return;
  m_teleprompter.beginSession(displayID, options.microphoneDeviceID.has_value());

  auto created = RecordingSessionStore::createSession();
  if (!created) return finishFailedStart(created.errorMessage());
  const RecordingSession session = created.value();
  m_session = session;

  const ScreenRecordingCaptureTarget::Desktop desktop = m_desktop.desktop();
  if (!isStarting(session)) return;
  auto target = ScreenRecordingCaptureTarget::make(source, desktop, options);
  if (!target) return finishFailedStart(target.errorMessage());
  // The encoder starts on the writer's worker: it starts threads of its own, tens of milliseconds.
  QPointer<ScreenRecordingManager> self(this);
  FutureContinuation::whenReady(
      m_writer.prepareWriter(session.filePath(RecordingSession::kScreenMovie), target->width, target->height,
                             options.includesSystemAudio, options.microphoneDeviceID.has_value()),
      this,
      [self, generation, displayID, source, options, target = *target,
       session](const ScreenRecordingWriter::Prepared &movie) {
        if (self) self->startWithMovie(generation, displayID, source, options, target, session, movie);
      });
}

void ScreenRecordingManager::startWithMovie(quint64 generation, std::optional<quint32> displayID,
                                            ScreenRecordingSource source, ScreenRecordingCaptureOptions options,
                                            ScreenRecordingCaptureTarget target, RecordingSession session,
                                            const ScreenRecordingWriter::Prepared &movie) {
  // Stopped meanwhile: the movie made for this start goes.
  if (!isStarting(session) || generation != m_startGeneration) return m_writer.discard(movie);
  if (auto setUp = m_writer.setupWriter(movie); !setUp) return finishFailedStart(setUp.errorMessage());
  wireCallbacks();

  if (!options.cameraDeviceID) return finishStart(generation, source, options, target, session);
  const QString cameraPath = session.filePath(RecordingSession::kCameraMovie);
  QPointer<ScreenRecordingManager> self(this);
  m_camera.start(
      cameraPath, *options.cameraDeviceID, displayID,
      [self, generation, source, options, target, session, cameraPath](bool started) {
        if (!self) return;
        if (!self->isStarting(session) || generation != self->m_startGeneration) {
          // The recording was stopped meanwhile: a camera that started late is closed again.
          if (started) self->m_camera.cancelRecording(cameraPath, [] {});
          return;
        }
        if (started) return self->finishStart(generation, source, options, target, session);
        self->m_alerts.run(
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
  m_capture.onAudioSample = [this](const float *samples, int frames, int channels, double uptime,
                                   ScreenRecordingAudioKind kind) {
    if (kind == ScreenRecordingAudioKind::microphone) m_teleprompter.ingestMicrophone(samples, frames, uptime);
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
  // Named before the stream starts: once it grabs frames, every round trip to
  // the X server waits behind them.
  std::optional<CaptureManifest::Source> named;
  if (source.kind == ScreenRecordingSource::Kind::window) {
    for (const WindowList::Window &window : WindowList::onScreenWindows())
      if (window.id == source.windowID) named = ScreenRecordingSource::windowSource(window);
  } else {
    named = m_naming.captureSource(source);
  }
  m_pointerActivityRecorder.start(target.inputMapping, target.tracksDynamicGeometry);
  m_keystrokeRecorder.start(m_shortcuts.recordingShortcutKeys());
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
  manifest.source = named;
  m_manifest = manifest;
  // From here on, what the pointer and the keys do survives a crash with the movie.
  m_inputJournal = std::make_unique<RecordingInputJournal>(
      session.filePath(RecordingSession::kInputJournal), m_pointerActivityRecorder, m_keystrokeRecorder, m_writer,
      std::chrono::milliseconds(qint64(ScreenRecordingWriter::kFragmentSeconds * 1000)));
  // Allocating the space waits on the file system's journal: on the worker,
  // in line before the finish that gives it back.
  (void)QtConcurrent::run(m_devices.get(), [reserve = session.filePath(RecordingSession::kFinishReserve)] {
    if (auto reserved = SpaceReserve::create(reserve, kFinishReserveBytes); !reserved)
      logLine(lcRecording, reserved.errorMessage());
  });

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
  m_teleprompter.setSpeechPaused(true);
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
  m_teleprompter.setSpeechPaused(false);
  setState(ScreenRecordingState::recording);
  updateElapsedTime();
}

RecordingAlert ScreenRecordingManager::startFailureAlert(const QString &description) {
  return {RecordingAlert::Style::warning, managerTr("Couldn't start the recording"), description, {managerTr("OK")}};
}

RecordingAlert ScreenRecordingManager::recordingResultAlert(const QString &message, bool footageWasSaved) {
  if (footageWasSaved)
    return {RecordingAlert::Style::informational, managerTr("The recording ended early, but your footage was saved"),
            message, {managerTr("OK")}};
  return {RecordingAlert::Style::critical, managerTr("The recording could not be saved"), message, {managerTr("OK")}};
}

void ScreenRecordingManager::closeRecording() { Q_EMIT recordingClosed(); }

void ScreenRecordingManager::answerTermination(const std::optional<RecordingSession> &session) {
  if (auto completion = std::exchange(terminationCompletion, {})) completion(session);
}

void ScreenRecordingManager::stopRecording() {
  if (m_state != ScreenRecordingState::recording && m_state != ScreenRecordingState::paused) return;
  m_finishAction = ScreenRecordingFinishAction::preview;
  stopCaptureAndFinish();
}

void ScreenRecordingManager::restartRecording() {
  if (m_state != ScreenRecordingState::recording && m_state != ScreenRecordingState::paused) return;
  m_finishAction = ScreenRecordingFinishAction::restart;
  stopCaptureAndFinish();
}

void ScreenRecordingManager::deleteRecording() {
  if (m_state == ScreenRecordingState::idle) {
    closeRecording();
    return;
  }
  m_finishAction = ScreenRecordingFinishAction::discard;
  stopCaptureAndFinish();
}

void ScreenRecordingManager::finishRecordingForTermination(TerminationCompletion completion) {
  if (m_state == ScreenRecordingState::idle) {
    if (completion) completion(std::nullopt);
    return;
  }
  terminationCompletion = std::move(completion);
  m_finishAction = ScreenRecordingFinishAction::terminate;
  stopCaptureAndFinish();
}

void ScreenRecordingManager::stopCaptureAndFinish() {
  if (m_state == ScreenRecordingState::idle) {
    // Nothing is recording: a quit waiting for the recording goes on.
    if (m_finishAction == ScreenRecordingFinishAction::terminate) answerTermination(std::nullopt);
    return;
  }
  // One stop at a time; a failed start's clean-up answers a waiting quit itself.
  if (m_isStopping) return;
  m_isStopping = true;
  setState(ScreenRecordingState::finishing);
  m_timer.stop();
  m_pointerActivityRecorder.stop();
  m_keystrokeRecorder.stop();
  QPointer<ScreenRecordingManager> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->m_capture.stopCapture();
    self->m_camera.stop([self](const std::optional<CameraRecordingResult> &camera) {
      if (!self) return;
      self->m_writer.finishWriting(self.data(), [self, camera](const ScreenRecordingWriterResult &result) {
        if (self) self->finalizeSession(result, camera);
      });
    });
  });
}

void ScreenRecordingManager::handleCaptureError(const Failure &failure) {
  if (m_state != ScreenRecordingState::recording && m_state != ScreenRecordingState::paused &&
      m_state != ScreenRecordingState::starting)
    return;
  if (m_state == ScreenRecordingState::starting) {
    setErrorMessage(managerTr("Screen recording failed to start: ") + failure.message);
    m_finishAction = ScreenRecordingFinishAction::discard;
  } else {
    setErrorMessage(managerTr("Recording stopped (") + failure.message +
                    managerTr("). Everything captured so far was saved."));
    m_finishAction = ScreenRecordingFinishAction::preview;
  }
  stopCaptureAndFinish();
}

void ScreenRecordingManager::handleWriterFailure(const Failure &failure) {
  if (m_state != ScreenRecordingState::recording && m_state != ScreenRecordingState::paused) return;
  // What was saved is known only once the movie is closed: the finish says it.
  setErrorMessage(managerTr("Recording stopped (") + failure.message + managerTr(")."));
  m_finishAction = ScreenRecordingFinishAction::preview;
  terminationCompletion = {};
  stopCaptureAndFinish();
}

void ScreenRecordingManager::finishFailedStart(const QString &description) {
  if (m_isStopping) return;
  m_isStopping = true;
  m_capture.stopCapture();
  QPointer<ScreenRecordingManager> self(this);
  m_writer.cancel(this, [self, description] {
    if (!self) return;
    self->m_camera.cancel([self, description] {
      if (!self) return;
      self->m_pointerActivityRecorder.stop();
      self->m_keystrokeRecorder.stop();
      self->m_inputJournal.reset();
      if (self->m_session) RecordingSessionStore::deleteSession(*self->m_session);
      self->cleanupAfterRecording();
      self->setErrorMessage(managerTr("Failed to start screen recording: ") + description);
      self->closeRecording();
      // A quit that came while this start was undone is answered here: no
      // other stop runs to answer it. The quit shows no alert.
      if (self->terminationCompletion) {
        self->answerTermination(std::nullopt);
        return;
      }
      self->m_alerts.run(startFailureAlert(description), {});
    });
  });
}

namespace {

// Why the input tracks or the manifest could not be written; empty when they were.
struct SessionDocumentErrors {
  QString input;
  QString manifest;
};

// Encodes and writes what the Studio reads beside the movie, each document
// flushed to the disk: on a worker, for a long recording holds long tracks.
SessionDocumentErrors writeSessionDocuments(const RecordingSession &session, const PointerCaptureFile &input,
                                            const CaptureManifest &manifest) {
  SessionDocumentErrors errors;
  const QString inputPath = session.filePath(RecordingSession::kInputCapture);
  const auto inputBytes = input.encode();
  if (!inputBytes) errors.input = inputBytes.errorMessage();
  if (inputBytes) {
    if (auto written = AtomicFile::write(inputPath, *inputBytes); !written) {
      errors.input = written.errorMessage();
      if (writeNewFile(inputPath, *inputBytes)) errors.input.clear();
    }
  }
  // The journal held the same tracks for a recording that would not finish;
  // its space goes to the documents still to be written.
  QFile::remove(session.filePath(RecordingSession::kInputJournal));
  const auto manifestBytes = manifest.encode();
  const QString manifestPath = session.filePath(RecordingSession::kManifest);
  const auto manifestWritten =
      manifestBytes ? AtomicFile::write(manifestPath, *manifestBytes) : Result<void>(manifestBytes.error());
  if (!manifestWritten) errors.manifest = manifestWritten.errorMessage();
  return errors;
}

}  // namespace

void ScreenRecordingManager::finalizeSession(const ScreenRecordingWriterResult &result,
                                             const std::optional<CameraRecordingResult> &camera) {
  const std::optional<RecordingSession> session = m_session;
  const bool usable = session && result.url && result.sessionStartUptime && result.duration > kShortestUsableRecording;
  if (!usable) {
    finishSession(result, false, {});
    return;
  }
  const double start = *result.sessionStartUptime;
  m_manifest.duration = result.duration;
  if (camera) {
    m_manifest.cameraLeadIn = camera->firstFrameUptime - start;
    m_manifest.cameraWidth = camera->pixelWidth;
    m_manifest.cameraHeight = camera->pixelHeight;
  }
  // The journal's last lines go in before the recorders let go of what they hold.
  if (m_inputJournal) m_inputJournal->close();
  PointerCaptureFile input = m_pointerActivityRecorder.finish(start, result.duration);
  input.keystrokes = m_keystrokeRecorder.finish(start, result.duration);
  // The recording stays finishing until its documents are written; a quit
  // asked for meanwhile is answered once they are.
  FutureContinuation::whenReady(
      QtConcurrent::run(m_devices.get(), [session = *session, input = std::move(input), manifest = m_manifest] {
        // What was held back for this moment is given back before anything is written.
        QFile::remove(session.filePath(RecordingSession::kFinishReserve));
        return writeSessionDocuments(session, input, manifest);
      }),
      this, [this, result](const SessionDocumentErrors &errors) {
        QStringList warnings;
        if (!errors.input.isEmpty()) {
          logLine(lcRecording, QStringLiteral("Failed to save recording input timeline: ") + errors.input);
          warnings << managerTr("The screen footage was saved, but its cursor and click data could not be saved.");
        }
        if (!errors.manifest.isEmpty()) {
          logLine(lcRecording, QStringLiteral("Failed to save recording manifest: ") + errors.manifest);
          warnings << managerTr("The screen footage was saved, but some Studio metadata could not be saved.");
        }
        finishSession(result, true, warnings);
      });
}

void ScreenRecordingManager::finishSession(const ScreenRecordingWriterResult &result, bool usable,
                                           const QStringList &warnings) {
  const ScreenRecordingFinishAction action = m_finishAction;
  const std::optional<ScreenRecordingSource> source = m_currentSource;
  const std::optional<quint32> displayID = m_displayID;
  const std::optional<RecordingSession> session = m_session;
  cleanupAfterRecording();

  if (!usable) {
    if (session) RecordingSessionStore::deleteSession(*session);
    // The user threw this recording away: that it held nothing worth keeping is no failure.
    if (action == ScreenRecordingFinishAction::discard || action == ScreenRecordingFinishAction::restart) {
      if (action == ScreenRecordingFinishAction::restart && source) return startRecording(*source);
      closeRecording();
      return;
    }
    setErrorMessage(result.error ? managerTr("Recording failed: ") + result.error->message
                                 : managerTr("Failed to finish recording."));
    closeRecording();
    if (action == ScreenRecordingFinishAction::terminate)
      answerTermination(std::nullopt);
    else
      m_alerts.run(recordingResultAlert(*m_errorMessage, false), {});
    return;
  }

  QStringList texts;
  if (m_errorMessage) texts << *m_errorMessage;
  texts << warnings;
  if (result.error) {
    // The movie lost its last, unfinished part: a stop by the stream must not claim everything was kept.
    if (!texts.isEmpty())
      texts.first().replace(managerTr("). Everything captured so far was saved."), managerTr(")."));
    texts << managerTr("Recording ended early (") + result.error->message + managerTr("). ") +
                 keptFootageText(result.duration);
  }
  if (!texts.isEmpty()) setErrorMessage(texts.join(QStringLiteral("\n\n")));
  switch (action) {
    case ScreenRecordingFinishAction::discard:
      RecordingSessionStore::trashSession(*session);
      closeRecording();
      break;
    case ScreenRecordingFinishAction::restart:
      RecordingSessionStore::trashSession(*session);
      if (source) startRecording(*source);
      break;
    case ScreenRecordingFinishAction::terminate:
      closeRecording();
      answerTermination(session);
      break;
    case ScreenRecordingFinishAction::preview:
      closeRecording();
      if (m_errorMessage) m_alerts.run(recordingResultAlert(*m_errorMessage, true), {});
      if (m_onFinishRecording) m_onFinishRecording(*session, displayID);
      break;
  }
}

void ScreenRecordingManager::cleanupAfterRecording() {
  m_timer.stop();
  m_inputJournal.reset();
  m_capture.onVideoFrame = {};
  m_capture.onAudioSample = {};
  m_capture.onError = {};
  m_writer.setOnFailure({});
  m_pointerActivityRecorder.stop();
  m_keystrokeRecorder.stop();
  m_teleprompter.endSession();
  endActivity();
  m_session.reset();
  m_displayID.reset();
  m_recordedArea.reset();
  m_currentSource.reset();
  m_startedAt.reset();
  m_pausedAt.reset();
  m_accumulatedPauseDuration = 0;
  m_finishAction = ScreenRecordingFinishAction::preview;
  m_isStopping = false;
  setState(ScreenRecordingState::idle);
}
