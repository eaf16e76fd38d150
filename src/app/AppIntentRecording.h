#pragma once

#include "app/IntentDisplays.h"
#include "app/IntentRecorder.h"

class CaptureDesktop;
class RecordingStarter;
class ScreenRecordingManager;

// The recording intents over the application's recorder; the start counts
// down through the starter, as the bar's does, and the display is the one the
// still captures take.
class AppIntentRecording final : public IntentRecorder, public IntentDisplays {
public:
  AppIntentRecording(ScreenRecordingManager &recorder, RecordingStarter &starter, const CaptureDesktop &desktop)
      : m_recorder(recorder), m_starter(starter), m_desktop(desktop) {}

  [[nodiscard]] bool isIdle() const override;
  void recordFullscreen(quint32 displayID) override;
  void stopRecording() override;
  [[nodiscard]] std::optional<quint32> activeDisplayID() const override;
  [[nodiscard]] std::optional<QList<quint32>> recordableDisplays() const override;

private:
  ScreenRecordingManager &m_recorder;
  RecordingStarter &m_starter;
  const CaptureDesktop &m_desktop;
};
