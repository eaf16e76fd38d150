#pragma once

#include "app/MenuContents.h"

class RecordingProjectStore;
class ScreenRecordingManager;
class ScreenshotHistoryStore;

// The tray menu's lists over the capture history, the recording projects and the recorder.
class StoreMenuContents final : public MenuContents {
public:
  StoreMenuContents(ScreenshotHistoryStore &history, RecordingProjectStore &projects, const ScreenRecordingManager &recorder)
      : m_history(history), m_projects(projects), m_recorder(recorder) {}

  [[nodiscard]] std::optional<QList<ScreenshotHistoryItem>> historyItems() const override;
  [[nodiscard]] QList<RecordingProjectSummary> projects() const override;
  [[nodiscard]] ScreenRecordingState recordingState() const override;
  void refreshStores() override;
  void reloadProjects() override;

private:
  ScreenshotHistoryStore &m_history;
  RecordingProjectStore &m_projects;
  const ScreenRecordingManager &m_recorder;
};
