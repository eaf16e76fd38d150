#include "ScreenRecordingManager.h"

#include "platform/AtomicFile.h"
#include "platform/SleepInhibitor.h"
#include "recording/CameraRecordingManager.h"
#include "recording/RecordingInputJournal.h"
#include "recording/RecordingLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString finishTr(const char *text) { return QCoreApplication::translate("ScreenRecordingManager", text); }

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
  if (seconds < 1) return finishTr("Less than a second of footage could be saved; what came after it was lost.");
  return finishTr("%1 of footage could be saved; what came after it was lost.")
      .arg(ScreenRecordingManager::formatElapsedTime(seconds));
}

}  // namespace

RecordingAlert ScreenRecordingManager::startFailureAlert(const QString &description) {
  return {RecordingAlert::Style::warning, finishTr("Couldn't start the recording"), description, {finishTr("OK")}};
}

RecordingAlert ScreenRecordingManager::recordingResultAlert(const QString &message, bool footageWasSaved) {
  if (footageWasSaved)
    return {RecordingAlert::Style::informational, finishTr("The recording ended early, but your footage was saved"),
            message, {finishTr("OK")}};
  return {RecordingAlert::Style::critical, finishTr("The recording could not be saved"), message, {finishTr("OK")}};
}

void ScreenRecordingManager::hideRecordingBar() {
  services.hideRecordingBar();
}

void ScreenRecordingManager::removeAreaOutline() {
  if (services.removeAreaOutline) services.removeAreaOutline();
}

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
    hideRecordingBar();
    removeAreaOutline();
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
    setErrorMessage(finishTr("Screen recording failed to start: ") + failure.message);
    m_finishAction = ScreenRecordingFinishAction::discard;
  } else {
    setErrorMessage(finishTr("Recording stopped (") + failure.message +
                    finishTr("). Everything captured so far was saved."));
    m_finishAction = ScreenRecordingFinishAction::preview;
  }
  stopCaptureAndFinish();
}

void ScreenRecordingManager::handleWriterFailure(const Failure &failure) {
  if (m_state != ScreenRecordingState::recording && m_state != ScreenRecordingState::paused) return;
  // What was saved is known only once the movie is closed: the finish says it.
  setErrorMessage(finishTr("Recording stopped (") + failure.message + finishTr(")."));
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
      self->setErrorMessage(finishTr("Failed to start screen recording: ") + description);
      self->hideRecordingBar();
      self->removeAreaOutline();
      // A quit that came while this start was undone is answered here: no
      // other stop runs to answer it. The quit shows no alert.
      if (self->terminationCompletion) {
        self->answerTermination(std::nullopt);
        return;
      }
      RecordingAlert::run(startFailureAlert(description));
    });
  });
}

void ScreenRecordingManager::finalizeSession(const ScreenRecordingWriterResult &result,
                                             const std::optional<CameraRecordingResult> &camera) {
  const ScreenRecordingFinishAction action = m_finishAction;
  const std::optional<ScreenRecordingSource> source = m_currentSource;
  const std::optional<quint32> displayID = m_displayID;
  const std::optional<RecordingSession> session = m_session;
  const bool usable = session && result.url && result.sessionStartUptime && result.duration > kShortestUsableRecording;
  QStringList warnings;
  if (usable) {
    // What was held back for this moment is given back before anything is written.
    QFile::remove(session->filePath(RecordingSession::kFinishReserve));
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
    const QString inputPath = session->filePath(RecordingSession::kInputCapture);
    const auto inputBytes = input.encode();
    QString inputError = inputBytes ? QString() : inputBytes.errorMessage();
    if (inputBytes) {
      if (auto written = AtomicFile::write(inputPath, *inputBytes); !written) {
        inputError = written.errorMessage();
        if (writeNewFile(inputPath, *inputBytes)) inputError.clear();
      }
    }
    // The journal held the same tracks for a recording that would not finish;
    // its space goes to the documents still to be written.
    QFile::remove(session->filePath(RecordingSession::kInputJournal));
    if (!inputError.isEmpty()) {
      logLine(lcRecording, QStringLiteral("Failed to save recording input timeline: ") + inputError);
      warnings << finishTr("The screen footage was saved, but its cursor and click data could not be saved.");
    }
    const auto manifestBytes = m_manifest.encode();
    const auto manifestWritten = manifestBytes
                                     ? AtomicFile::write(session->filePath(RecordingSession::kManifest), *manifestBytes)
                                     : Result<void>(manifestBytes.error());
    if (!manifestWritten) {
      logLine(lcRecording, QStringLiteral("Failed to save recording manifest: ") + manifestWritten.errorMessage());
      warnings << finishTr("The screen footage was saved, but some Studio metadata could not be saved.");
    }
  }
  cleanupAfterRecording();

  if (!usable) {
    if (session) RecordingSessionStore::deleteSession(*session);
    // The user threw this recording away: that it held nothing worth keeping is no failure.
    if (action == ScreenRecordingFinishAction::discard || action == ScreenRecordingFinishAction::restart) {
      if (action == ScreenRecordingFinishAction::restart && source) return startRecording(*source);
      hideRecordingBar();
      removeAreaOutline();
      return;
    }
    setErrorMessage(result.error ? finishTr("Recording failed: ") + result.error->message
                                 : finishTr("Failed to finish recording."));
    hideRecordingBar();
    removeAreaOutline();
    if (action == ScreenRecordingFinishAction::terminate)
      answerTermination(std::nullopt);
    else
      RecordingAlert::run(recordingResultAlert(*m_errorMessage, false));
    return;
  }

  QStringList texts;
  if (m_errorMessage) texts << *m_errorMessage;
  texts << warnings;
  if (result.error) {
    // The movie lost its last, unfinished part: a stop by the stream must not claim everything was kept.
    if (!texts.isEmpty())
      texts.first().replace(finishTr("). Everything captured so far was saved."), finishTr(")."));
    texts << finishTr("Recording ended early (") + result.error->message + finishTr("). ") +
                 keptFootageText(result.duration);
  }
  if (!texts.isEmpty()) setErrorMessage(texts.join(QStringLiteral("\n\n")));
  switch (action) {
    case ScreenRecordingFinishAction::discard:
      RecordingSessionStore::trashSession(*session);
      hideRecordingBar();
      removeAreaOutline();
      break;
    case ScreenRecordingFinishAction::restart:
      RecordingSessionStore::trashSession(*session);
      if (source) startRecording(*source);
      break;
    case ScreenRecordingFinishAction::terminate:
      hideRecordingBar();
      removeAreaOutline();
      answerTermination(session);
      break;
    case ScreenRecordingFinishAction::preview:
      hideRecordingBar();
      removeAreaOutline();
      if (m_errorMessage) RecordingAlert::run(recordingResultAlert(*m_errorMessage, true));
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
  if (services.endTeleprompterSession) services.endTeleprompterSession();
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
