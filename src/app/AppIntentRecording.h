#pragma once

#include "app/IntentDisplays.h"
#include "app/IntentRecorder.h"

class CaptureCoordinator;
class ScreenRecordingManager;

// The recording intents over the application's recorder; the display and the
// start go through the capture coordinator, as the tray's and the hot key's do.
class AppIntentRecording final : public IntentRecorder, public IntentDisplays {
public:
  AppIntentRecording(ScreenRecordingManager &recorder, CaptureCoordinator &capture) : m_recorder(recorder), m_capture(capture) {}

  [[nodiscard]] bool isIdle() const override;
  void recordFullscreen(quint32 displayID) override;
  void stopRecording() override;
  [[nodiscard]] std::optional<quint32> activeDisplayID() const override;
  [[nodiscard]] std::optional<QList<quint32>> recordableDisplays() const override;

private:
  ScreenRecordingManager &m_recorder;
  CaptureCoordinator &m_capture;
};
