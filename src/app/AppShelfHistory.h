#pragma once

#include "shelf/widgets/CaptureShelfHistory.h"

class GlimmoraApp;

// The shelf's capture history, with the application's editor windows saying
// which files are open.
class AppShelfHistory final : public CaptureShelfHistory {
public:
  // The editor windows are made after the shelf: each call finds them through `app`.
  AppShelfHistory(ScreenshotHistoryStore &history, RecordingProjectStore &projects, const GlimmoraApp &app);

  [[nodiscard]] bool isEditing(const QUrl &file) const override;

private:
  ScreenshotHistoryStore &m_history;
  const GlimmoraApp &m_app;
};
