#pragma once

#include "recording/RecordingRecoveryCoordinator.h"

class ScreenRecordingManager;
class ScreenshotHistoryStore;

// The capture history the rebuilt recordings join, and the recorder whose
// running folder the recovery leaves alone.
class AppRecordingRecovery final : public RecordingRecoveryCoordinator::Host {
public:
  AppRecordingRecovery(ScreenshotHistoryStore &history, const ScreenRecordingManager &recorder)
      : m_history(history), m_recorder(recorder) {}

  void importRecordingSession(const RecordingSession &session) override;
  [[nodiscard]] std::optional<QUrl> activeSessionDirectoryURL() const override;

private:
  ScreenshotHistoryStore &m_history;
  const ScreenRecordingManager &m_recorder;
};
