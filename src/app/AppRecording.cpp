#include "AppRecording.h"

#include "app/AppRecordingSourceNaming.h"
#include "platform/UserDefaults.h"
#include "recording/CameraRecordingManager.h"
#include "recording/RecordingAreaSelectionPresenter.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/RecordingProjectStore.h"
#include "recording/RecordingSourceCatalog.h"
#include "recording/RecordingSourceTargetPresenter.h"
#include "recording/RecordingSourceTargeting.h"
#include "recording/RecordingStarter.h"
#include "recording/ScreenRecordingManager.h"
#include "recording/SystemRecordingDesktop.h"
#include "recording/teleprompter/TeleprompterController.h"
#include "recording/widgets/CameraPreviewBubble.h"
#include "recording/widgets/RecordingAreaHighlight.h"
#include "recording/widgets/RecordingAreaSelectionWindow.h"
#include "recording/widgets/RecordingBarWindow.h"
#include "recording/widgets/RecordingCountdownCard.h"
#include "recording/widgets/RecordingSourceTargetWindow.h"
#include "recording/widgets/TeleprompterOverlayWindow.h"

#include <QCoreApplication>

AppRecording::AppRecording(CaptureCountdownPresenter &countdown, RecordingShelfPlacement &shelf,
                           RecordingSourceTargetPresenter::Actions &targetActions)
    : m_cameraBubble(std::make_unique<CameraPreviewBubbles>()),
      m_areaSelectionScreens(std::make_unique<RecordingAreaSelectionScreens>()),
      m_targetDesktop(std::make_unique<RecordingSourceTargetDesktop>()),
      m_targetCovers(std::make_unique<RecordingSourceTargetCovers>()),
      m_projects(std::make_unique<RecordingProjectStore>()),
      m_teleprompterOverlay(std::make_unique<TeleprompterOverlayWindow>(UserDefaults::standard())),
      m_teleprompter(std::make_unique<TeleprompterController>(*m_teleprompterOverlay, UserDefaults::standard())),
      m_catalog(std::make_unique<RecordingSourceCatalog>(&RecordingSourceCatalog::readScreen,
                                                         QCoreApplication::applicationPid(), UserDefaults::standard())),
      m_camera(std::make_unique<CameraRecordingManager>(*m_cameraBubble)),
      m_desktop(std::make_unique<SystemRecordingDesktop>()),
      m_sourceNaming(std::make_unique<AppRecordingSourceNaming>()),
      m_countdown(std::make_unique<RecordingCountdownCard>(countdown)),
      m_recorder(
          std::make_unique<ScreenRecordingManager>(*m_camera, *m_desktop, shelf, *m_sourceNaming, *m_teleprompter,
                                                   UserDefaults::standard())),
      m_target(std::make_unique<RecordingSourceTargetPresenter>(*m_catalog, QCoreApplication::applicationPid(),
                                                                *m_targetDesktop, *m_targetCovers, targetActions)),
      m_targeting(std::make_unique<RecordingSourceTargeting>(*m_target)),
      m_bar(std::make_unique<RecordingBarPresenter>(*m_recorder, *m_catalog, *m_camera, *m_desktop, *m_countdown,
                                                    *m_targeting, UserDefaults::standard())),
      m_areaSelection(std::make_unique<RecordingAreaSelectionPresenter>(*m_areaSelectionScreens)),
      m_starter(std::make_unique<RecordingStarter>(*m_recorder, *m_countdown, *m_desktop, *m_areaSelection,
                                                   UserDefaults::standard())),
      m_barWindow(std::make_unique<RecordingBarWindowOwner>(
          RecordingBarContext{*m_recorder, *m_catalog, *m_bar, *m_target, *m_starter, countdown, *m_camera,
                              UserDefaults::standard()})) {
  // The bar shows a recording's row on its display and goes when it closes.
  RecordingBarPresenter *bar = m_bar.get();
  QObject::connect(m_recorder.get(), &ScreenRecordingManager::displayChosen, bar,
                   [bar](std::optional<quint32> displayID) { bar->showRecording(displayID); });
  QObject::connect(m_recorder.get(), &ScreenRecordingManager::recordingClosed, bar, [bar] { bar->hide(); });
  RecordingAreaHighlight::install(*m_recorder);
}

AppRecording::~AppRecording() = default;
