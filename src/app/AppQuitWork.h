#pragma once

#include "app/QuitRecording.h"
#include "app/QuitUnsavedWork.h"

class CaptureShelf;
class ScreenRecordingManager;
class ScreenshotHistoryStore;
class StudioProjectRegistry;

// What a quit would lose and the recording it finishes, over the open Studio
// editors, the shelf, the recorder and the history.
class AppQuitWork final : public QuitUnsavedWork, public QuitRecording {
public:
  AppQuitWork(StudioProjectRegistry &projects, CaptureShelf &shelf, ScreenRecordingManager &recorder,
              ScreenshotHistoryStore &history)
      : m_projects(projects), m_shelf(shelf), m_recorder(recorder), m_history(history) {}

  void flushDrafts() override;
  [[nodiscard]] int unsavedProjectCount() const override;
  [[nodiscard]] int unsavedCaptureCount() const override;
  [[nodiscard]] ScreenRecordingState recordingState() const override;
  void importRecording(const RecordingSession &session) override;

private:
  StudioProjectRegistry &m_projects;
  CaptureShelf &m_shelf;
  ScreenRecordingManager &m_recorder;
  ScreenshotHistoryStore &m_history;
};
