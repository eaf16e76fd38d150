#pragma once

#include "capture/ScreenshotHistoryRecordings.h"

class RecordingProjectStore;

// The capture history's view of recording projects, answered by the
// recorder's own project layout; a deleted record reloads the project list.
class AppHistoryRecordings final : public ScreenshotHistoryRecordings {
public:
  explicit AppHistoryRecordings(RecordingProjectStore &projects) : m_projects(projects) {}

  [[nodiscard]] bool isProject(const QString &folder) const override;
  [[nodiscard]] QUrl movieURL(const QString &folder) const override;
  [[nodiscard]] std::optional<Manifest> manifest(const QString &folder) const override;
  void recordDeleted(const QString &folder) override;

private:
  RecordingProjectStore &m_projects;
};
