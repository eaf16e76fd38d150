#pragma once

#include "recording/RecordingSourceTargetPresenter.h"

#include <memory>

class CameraPreviewBubbles;
class CameraRecordingManager;
class CaptureCoordinator;
class CaptureCountdownPresenter;
class RecordingAreaSelectionScreens;
class RecordingBarWindowOwner;
class RecordingSourceTargetCovers;
class RecordingSourceTargetDesktop;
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
  // `targetActions` starts what the targeting presenter commits; it outlives the recorder's objects.
  explicit AppRecording(RecordingSourceTargetPresenter::Actions &targetActions);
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
  // Makes the recording bar, which starts recordings through `capture` and
  // rests while `countdown` runs; both are made after the recorder and outlive it.
  void makeBar(CaptureCoordinator &capture, CaptureCountdownPresenter &countdown);

private:
  // The windows the presenters below show, made here and handed to them: they outlive what shows them.
  std::unique_ptr<CameraPreviewBubbles> m_cameraBubble;
  std::unique_ptr<RecordingAreaSelectionScreens> m_areaSelectionScreens;
  std::unique_ptr<RecordingSourceTargetDesktop> m_targetDesktop;
  std::unique_ptr<RecordingSourceTargetCovers> m_targetCovers;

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
  // The recording bar acts on the presenters and the recorder: it goes first.
  std::unique_ptr<RecordingBarWindowOwner> m_barWindow;
};
