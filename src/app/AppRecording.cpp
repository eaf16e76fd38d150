#include "AppRecording.h"

#include "app/AppRecordingShortcutKeys.h"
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
#include "recording/widgets/RecordingAlertPresenter.h"
#include "recording/widgets/RecordingAreaHighlights.h"
#include "recording/widgets/RecordingAreaSelectionWindow.h"
#include "recording/widgets/RecordingBarWindow.h"
#include "recording/widgets/RecordingCountdownCard.h"
#include "recording/widgets/RecordingSourceTargetWindow.h"
#include "recording/widgets/TeleprompterOverlayWindow.h"

#include <QCoreApplication>

AppRecording::AppRecording(CaptureCountdownPresenter &countdown, RecordingShelfPlacement &shelf,
                           RecordingSourceTargetPresenter::Actions &targetActions,
                           const EditDocumentNormalizer &editDocuments)
    : m_alerts(std::make_unique<RecordingAlertPresenter>()),
      m_cameraBubble(std::make_unique<CameraPreviewBubbles>()),
      m_areaSelectionScreens(std::make_unique<RecordingAreaSelectionScreens>()),
      m_targetDesktop(std::make_unique<RecordingSourceTargetDesktop>()),
      m_targetCovers(std::make_unique<RecordingSourceTargetCovers>()),
      m_areaHighlights(std::make_unique<RecordingAreaHighlights>()),
      m_projects(std::make_unique<RecordingProjectStore>(editDocuments)),
      m_teleprompterOverlay(std::make_unique<TeleprompterOverlayWindow>(UserDefaults::standard())),
      m_teleprompter(std::make_unique<TeleprompterController>(*m_teleprompterOverlay, UserDefaults::standard())),
      m_catalog(std::make_unique<RecordingSourceCatalog>(&RecordingSourceCatalog::readScreen,
                                                         QCoreApplication::applicationPid(), UserDefaults::standard())),
      m_camera(std::make_unique<CameraRecordingManager>(*m_cameraBubble)),
      m_desktop(std::make_unique<SystemRecordingDesktop>()),
      m_sourceNaming(std::make_unique<AppRecordingSourceNaming>()),
      m_shortcutKeys(std::make_unique<AppRecordingShortcutKeys>(UserDefaults::standard())),
      m_countdown(std::make_unique<RecordingCountdownCard>(countdown)),
      m_recorder(
          std::make_unique<ScreenRecordingManager>(*m_camera, *m_desktop, shelf, *m_sourceNaming, *m_teleprompter,
                                                   *m_alerts, *m_shortcutKeys, UserDefaults::standard())),
      m_target(std::make_unique<RecordingSourceTargetPresenter>(*m_catalog, QCoreApplication::applicationPid(),
                                                                *m_targetDesktop, *m_targetCovers, targetActions)),
      m_targeting(std::make_unique<RecordingSourceTargeting>(*m_target)),
      m_areaSelection(std::make_unique<RecordingAreaSelectionPresenter>(*m_areaSelectionScreens)),
      m_starter(std::make_unique<RecordingStarter>(*m_recorder, *m_countdown, *m_desktop, *m_areaSelection,
                                                   UserDefaults::standard())),
      m_bar(std::make_unique<RecordingBarWindowOwner>(*m_recorder, *m_catalog, *m_camera, *m_desktop, *m_countdown,
                                                      *m_targeting, *m_target, *m_starter, countdown, *m_alerts,
                                                      UserDefaults::standard())) {
  // The bar shows a recording's row on its display and goes when it closes.
  RecordingBarPresenter *bar = &m_bar->presenter();
  QObject::connect(m_recorder.get(), &ScreenRecordingManager::displayChosen, bar,
                   [bar](std::optional<quint32> displayID) { bar->showRecording(displayID); });
  QObject::connect(m_recorder.get(), &ScreenRecordingManager::recordingClosed, bar, [bar] { bar->hide(); });
  // The recorded area is veiled while its recording lasts.
  RecordingAreaHighlights *highlights = m_areaHighlights.get();
  QObject::connect(m_recorder.get(), &ScreenRecordingManager::areaChosen, m_recorder.get(),
                   [highlights](quint32 displayID, const QRectF &rootArea) { highlights->show(displayID, rootArea); });
  QObject::connect(m_recorder.get(), &ScreenRecordingManager::recordingClosed, m_recorder.get(),
                   [highlights] { highlights->remove(); });
}

AppRecording::~AppRecording() = default;

RecordingBarPresenter &AppRecording::bar() const { return m_bar->presenter(); }

RecordingAlerts &AppRecording::alerts() const { return *m_alerts; }
