#include "ScreenRecordingManager.h"

#include "recording/RecordingLog.h"

ScreenRecordingManager &ScreenRecordingManager::shared() {
  static ScreenRecordingManager *instance = new ScreenRecordingManager;
  return *instance;
}

void ScreenRecordingManager::setOnFinishRecording(FinishHandler handler) {
  m_onFinishRecording = std::move(handler);
  Q_EMIT onFinishRecordingChanged();
}

void ScreenRecordingManager::startRecording(const ScreenRecordingSource &) {
  if (m_state != ScreenRecordingState::idle) return;
  logLine(lcRecording, QStringLiteral("Screen recording is not available in this build yet"));
}

void ScreenRecordingManager::stopCaptureAndFinish() {
  if (m_state == ScreenRecordingState::idle) {
    // Nothing is recording: a terminate request still gets its answer.
    if (m_finishAction == ScreenRecordingFinishAction::terminate && terminationCompletion) {
      auto completion = std::exchange(terminationCompletion, {});
      completion(std::nullopt);
    }
    return;
  }
}

void ScreenRecordingManager::stopRecording() {
  if (m_state != ScreenRecordingState::recording && m_state != ScreenRecordingState::paused) return;
  m_finishAction = ScreenRecordingFinishAction::preview;
  stopCaptureAndFinish();
}
