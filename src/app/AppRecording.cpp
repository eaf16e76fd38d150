#include "AppRecording.h"

#include "recording/CameraRecordingManager.h"
#include "recording/RecordingAreaSelectionPresenter.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/RecordingProjectStore.h"
#include "recording/RecordingSourceCatalog.h"
#include "recording/RecordingSourceTargetPresenter.h"
#include "recording/ScreenRecordingManager.h"
#include "recording/teleprompter/TeleprompterController.h"
#include "recording/widgets/CameraPreviewBubble.h"
#include "recording/widgets/RecordingAreaSelectionWindow.h"
#include "recording/widgets/RecordingBarWindow.h"
#include "recording/widgets/RecordingSourceTargetWindow.h"
#include "recording/widgets/TeleprompterOverlayWindow.h"

#include <QCoreApplication>

AppRecording::AppRecording(RecordingSourceTargetPresenter::Actions &targetActions)
    : m_cameraBubble(std::make_unique<CameraPreviewBubbles>()),
      m_areaSelectionScreens(std::make_unique<RecordingAreaSelectionScreens>()),
      m_targetDesktop(std::make_unique<RecordingSourceTargetDesktop>()),
      m_targetCovers(std::make_unique<RecordingSourceTargetCovers>()),
      m_projects(std::make_unique<RecordingProjectStore>()),
      m_teleprompterOverlay(std::make_unique<TeleprompterOverlayWindow>()),
      m_teleprompter(std::make_unique<TeleprompterController>(*m_teleprompterOverlay)),
      m_catalog(std::make_unique<RecordingSourceCatalog>(&RecordingSourceCatalog::readScreen,
                                                         QCoreApplication::applicationPid())),
      m_camera(std::make_unique<CameraRecordingManager>(*m_cameraBubble)),
      m_recorder(std::make_unique<ScreenRecordingManager>(*m_camera)),
      m_bar(std::make_unique<RecordingBarPresenter>(*m_recorder, *m_catalog, *m_camera)),
      m_areaSelection(std::make_unique<RecordingAreaSelectionPresenter>(*m_areaSelectionScreens)),
      m_target(std::make_unique<RecordingSourceTargetPresenter>(*m_catalog, QCoreApplication::applicationPid(),
                                                                *m_targetDesktop, *m_targetCovers, targetActions)) {
  m_teleprompter->install(*m_recorder);
}

AppRecording::~AppRecording() = default;

void AppRecording::makeBar(CaptureCoordinator &capture, CaptureCountdownPresenter &countdown) {
  m_barWindow = std::make_unique<RecordingBarWindowOwner>(
      RecordingBarContext{*m_recorder, *m_catalog, *m_bar, *m_target, capture, countdown, *m_camera});
}
