#include "AppRecordingRecovery.h"

#include "capture/ScreenshotHistoryStore.h"
#include "recording/ScreenRecordingManager.h"

void AppRecordingRecovery::importRecordingSession(const RecordingSession &session) {
  m_history.importRecordingSession(session.directoryURL);
}

std::optional<QUrl> AppRecordingRecovery::activeSessionDirectoryURL() const {
  return m_recorder.activeSessionDirectoryURL();
}
