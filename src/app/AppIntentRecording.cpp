#include "AppIntentRecording.h"

#include "capture/CaptureDesktop.h"
#include "platform/Displays.h"
#include "recording/RecordingStarter.h"
#include "recording/ScreenRecordingManager.h"

bool AppIntentRecording::isIdle() const { return m_recorder.state() == ScreenRecordingState::idle; }

void AppIntentRecording::recordFullscreen(quint32 displayID) { m_starter.recordFullscreen(displayID); }

void AppIntentRecording::stopRecording() { m_recorder.stopRecording(); }

std::optional<quint32> AppIntentRecording::activeDisplayID() const { return m_desktop.activeDisplayID(false); }

std::optional<QList<quint32>> AppIntentRecording::recordableDisplays() const {
  QList<quint32> ids;
  for (const DisplayInfo &display : Displays::list()) ids << display.id;
  return ids;
}
