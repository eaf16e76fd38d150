#pragma once

#include <memory>

class CameraRecordingManager;
class RecordingAreaSelectionPresenter;
class RecordingBarPresenter;
class RecordingProjectStore;
class RecordingSourceCatalog;
class RecordingSourceTargetPresenter;
class ScreenRecordingManager;
class TeleprompterController;
class TeleprompterOverlayWindow;

// The recorder's long-lived objects, made once by the application in the
// order in which they reach each other, and handed from here to whatever
// uses them.
class AppRecording final {
public:
  AppRecording();
  ~AppRecording();
  AppRecording(const AppRecording &) = delete;
  AppRecording &operator=(const AppRecording &) = delete;

  [[nodiscard]] RecordingProjectStore &projects() const { return *m_projects; }
  [[nodiscard]] RecordingSourceCatalog &catalog() const { return *m_catalog; }
  [[nodiscard]] CameraRecordingManager &camera() const { return *m_camera; }
  [[nodiscard]] ScreenRecordingManager &recorder() const { return *m_recorder; }
  [[nodiscard]] RecordingBarPresenter &bar() const { return *m_bar; }
  [[nodiscard]] RecordingAreaSelectionPresenter &areaSelection() const { return *m_areaSelection; }
  [[nodiscard]] RecordingSourceTargetPresenter &target() const { return *m_target; }
  [[nodiscard]] TeleprompterController &teleprompter() const { return *m_teleprompter; }

private:
  std::unique_ptr<RecordingProjectStore> m_projects;
  // The recorder speaks to the teleprompter while it records: the teleprompter outlives it.
  std::unique_ptr<TeleprompterOverlayWindow> m_teleprompterOverlay;
  std::unique_ptr<TeleprompterController> m_teleprompter;
  std::unique_ptr<RecordingSourceCatalog> m_catalog;
  // The one camera reader: the recorder, the bar and the bubble use it, so it outlives them.
  std::unique_ptr<CameraRecordingManager> m_camera;
  std::unique_ptr<ScreenRecordingManager> m_recorder;
  // The presenters act on the recorder and the catalog: they go first.
  std::unique_ptr<RecordingBarPresenter> m_bar;
  std::unique_ptr<RecordingAreaSelectionPresenter> m_areaSelection;
  std::unique_ptr<RecordingSourceTargetPresenter> m_target;
};
