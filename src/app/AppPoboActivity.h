#pragma once

#include "mascot/widgets/PoboRecording.h"
#include "mascot/widgets/PoboWork.h"

#include <memory>

class AppStudioExport;
class CaptureCountdownPresenter;
class CaptureLibraryIndex;
class ScreenRecordingManager;
namespace PoboPresence {
class ProcessTable;
}

// The recording, the capture tool and countdown, the exports and the
// library's reading, as the mascot wears them.
class AppPoboActivity final : public PoboRecording, public PoboWork {
public:
  AppPoboActivity(ScreenRecordingManager &recorder, const CaptureCountdownPresenter &countdown,
                  const AppStudioExport &exports, CaptureLibraryIndex &index);
  ~AppPoboActivity() override;

  [[nodiscard]] bool recordingOn() const override;
  [[nodiscard]] bool recordingPaused() const override;
  [[nodiscard]] double recordedSeconds() const override;
  void watchRecording(PoboObservation &watch) const override;
  [[nodiscard]] bool captureToolRunning() const override;
  [[nodiscard]] bool countdownRunning() const override;
  [[nodiscard]] double exportProgress() const override;
  [[nodiscard]] int readingCount() const override;
  void watchReadingCount(PoboObservation &watch) const override;

private:
  ScreenRecordingManager &m_recorder;
  const CaptureCountdownPresenter &m_countdown;
  const AppStudioExport &m_exports;
  CaptureLibraryIndex &m_index;
  std::unique_ptr<PoboPresence::ProcessTable> m_processes;
};
