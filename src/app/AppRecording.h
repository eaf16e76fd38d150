#pragma once

#include "recording/RecordingSourceTargetPresenter.h"

#include <memory>

class AppRecordingShortcutKeys;
class AppRecordingSourceNaming;
class CameraPreviewBubbles;
class CameraRecordingManager;
class CaptureCountdownPresenter;
class EditDocumentNormalizer;
class RecordingAlertPresenter;
class RecordingAlerts;
class RecordingAreaHighlights;
class RecordingAreaSelectionScreens;
class RecordingBarWindowOwner;
class RecordingSourceTargetCovers;
class RecordingSourceTargetDesktop;
class RecordingAreaSelectionPresenter;
class RecordingBarPresenter;
class RecordingCountdownCard;
class RecordingProjectStore;
class RecordingShelfPlacement;
class RecordingSourceCatalog;
class RecordingSourceTargetPresenter;
class RecordingSourceTargeting;
class RecordingStarter;
class ScreenRecordingManager;
class SystemRecordingDesktop;
class TeleprompterController;
class TeleprompterOverlayWindow;

// The recorder's long-lived objects, made once by the application in the
// order in which they reach each other, and handed from here to whatever
// uses them. The recorder only says what it does; the bar and the area
// outline follow it through the connections made here.
class AppRecording final {
public:
  // A recording's start counts down on `countdown`, which the still captures
  // share, and moves `shelf` to its display; `targetActions` starts what the
  // targeting presenter commits; the project list reads edits as
  // `editDocuments` does. All four outlive this.
  AppRecording(CaptureCountdownPresenter &countdown, RecordingShelfPlacement &shelf,
               RecordingSourceTargetPresenter::Actions &targetActions, const EditDocumentNormalizer &editDocuments);
  ~AppRecording();
  AppRecording(const AppRecording &) = delete;
  AppRecording &operator=(const AppRecording &) = delete;

  [[nodiscard]] RecordingProjectStore &projects() const { return *m_projects; }
  [[nodiscard]] RecordingSourceCatalog &catalog() const { return *m_catalog; }
  [[nodiscard]] CameraRecordingManager &camera() const { return *m_camera; }
  [[nodiscard]] ScreenRecordingManager &recorder() const { return *m_recorder; }
  [[nodiscard]] RecordingBarPresenter &bar() const;
  [[nodiscard]] RecordingAreaSelectionPresenter &areaSelection() const { return *m_areaSelection; }
  [[nodiscard]] RecordingSourceTargetPresenter &target() const { return *m_target; }
  [[nodiscard]] TeleprompterController &teleprompter() const { return *m_teleprompter; }
  // The countdown, then the recorder: what the bar, the pointing cover and the intents start recordings with.
  [[nodiscard]] RecordingStarter &starter() const { return *m_starter; }
  [[nodiscard]] RecordingAreaHighlights &areaHighlights() const { return *m_areaHighlights; }
  // Where every recording alert shows, the launch's recovery's included.
  [[nodiscard]] RecordingAlerts &alerts() const;

private:
  // Where every recording alert shows; made first, so that it outlives whatever shows one.
  std::unique_ptr<RecordingAlertPresenter> m_alerts;
  // The windows the presenters below show, made here and handed to them: they outlive what shows them.
  std::unique_ptr<CameraPreviewBubbles> m_cameraBubble;
  std::unique_ptr<RecordingAreaSelectionScreens> m_areaSelectionScreens;
  std::unique_ptr<RecordingSourceTargetDesktop> m_targetDesktop;
  std::unique_ptr<RecordingSourceTargetCovers> m_targetCovers;
  // The veil around a recorded area, which follows the recorder through the connections made here.
  std::unique_ptr<RecordingAreaHighlights> m_areaHighlights;

  std::unique_ptr<RecordingProjectStore> m_projects;
  // The recorder speaks to the teleprompter while it records: the teleprompter outlives it.
  std::unique_ptr<TeleprompterOverlayWindow> m_teleprompterOverlay;
  std::unique_ptr<TeleprompterController> m_teleprompter;
  std::unique_ptr<RecordingSourceCatalog> m_catalog;
  // The one camera reader: the recorder, the bar and the bubble use it, so it outlives them.
  std::unique_ptr<CameraRecordingManager> m_camera;
  // The recorder's ports, which outlive it.
  std::unique_ptr<SystemRecordingDesktop> m_desktop;
  std::unique_ptr<AppRecordingSourceNaming> m_sourceNaming;
  std::unique_ptr<AppRecordingShortcutKeys> m_shortcutKeys;
  std::unique_ptr<RecordingCountdownCard> m_countdown;
  std::unique_ptr<ScreenRecordingManager> m_recorder;
  // The presenters act on the recorder and the catalog: they go first.
  std::unique_ptr<RecordingSourceTargetPresenter> m_target;
  std::unique_ptr<RecordingSourceTargeting> m_targeting;
  std::unique_ptr<RecordingAreaSelectionPresenter> m_areaSelection;
  std::unique_ptr<RecordingStarter> m_starter;
  // The recording bar (its presenter and its window) acts on the presenters, the starter and the recorder: it goes first.
  std::unique_ptr<RecordingBarWindowOwner> m_bar;
};
