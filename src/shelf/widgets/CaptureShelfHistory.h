#pragma once

#include "shelf/ShelfHistory.h"

class RecordingProjectStore;
class ScreenshotHistoryStore;

// The capture history of the shelf's delete: the screenshot history's records
// and, for a recording's record that goes, its projects read again. Which
// editors are open is the application's to say.
class CaptureShelfHistory : public ShelfHistory {
public:
  CaptureShelfHistory(ScreenshotHistoryStore &history, RecordingProjectStore &projects);

  [[nodiscard]] std::optional<CaptureHistoryFiles> historyFiles(const QUrl &file) const override;
  void forgetHistoryRecord(const QUuid &id) override;

private:
  ScreenshotHistoryStore &m_history;
  RecordingProjectStore &m_projects;
};
