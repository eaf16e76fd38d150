#include "AppRecording.h"

#include "recording/CameraRecordingManager.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/RecordingProjectStore.h"
#include "recording/RecordingSourceCatalog.h"
#include "recording/RecordingSourceTargetPresenter.h"
#include "recording/ScreenRecordingManager.h"
#include "recording/teleprompter/TeleprompterController.h"
#include "recording/widgets/TeleprompterOverlayWindow.h"

#include <QCoreApplication>

AppRecording::AppRecording()
    : m_projects(std::make_unique<RecordingProjectStore>()),
      m_teleprompterOverlay(std::make_unique<TeleprompterOverlayWindow>()),
      m_teleprompter(std::make_unique<TeleprompterController>(*m_teleprompterOverlay)),
      m_catalog(std::make_unique<RecordingSourceCatalog>(&RecordingSourceCatalog::readScreen,
                                                         QCoreApplication::applicationPid())),
      m_camera(std::make_unique<CameraRecordingManager>()),
      m_recorder(std::make_unique<ScreenRecordingManager>(*m_camera)),
      m_bar(std::make_unique<RecordingBarPresenter>(*m_recorder, *m_catalog, *m_camera)),
      m_areaSelection(std::make_unique<RecordingAreaSelectionPresenter>()),
      m_target(std::make_unique<RecordingSourceTargetPresenter>(*m_catalog, QCoreApplication::applicationPid())) {
  m_teleprompter->install(*m_recorder);
}

AppRecording::~AppRecording() = default;
