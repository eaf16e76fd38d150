#include "CollaboratorCheck.h"

#include "app/AppDelegate.h"
#include "app/AppRecording.h"
#include "app/GlimmoraIntents.h"
#include "app/MenuBarView.h"
#include "capture/HotkeyManager.h"
#include "desktop/AppActivationPolicy.h"
#include "library/CaptureLibraryAnalyzer.h"
#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "mascot/widgets/PoboEnvironment.h"
#include "recording/CameraRecordingManager.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/RecordingSourceTargetPresenter.h"
#include "settings/SettingsContext.h"
#include "shelf/widgets/CaptureShelfPresenter.h"

#include <initializer_list>
#include <utility>

namespace CollaboratorCheck {

namespace {

using Members = std::initializer_list<std::pair<const char *, bool>>;

void check(QStringList &missing, const char *owner, Members members) {
  for (const auto &[name, bound] : members)
    if (!bound) missing << QLatin1String(owner) + QLatin1Char('.') + QLatin1String(name);
}

}  // namespace

QStringList unbound(const AppDelegate &delegate, const MenuBarView &menu,
                    const PoboEnvironment &pobo, const CaptureLibraryModel &libraryModel, const SettingsContext &settings) {
  QStringList missing;
  const CaptureLibraryModel::Services &library = libraryModel.services;
  check(missing, "CaptureLibraryModel",
        {{"index", libraryModel.index() != nullptr},
         {"history", bool(library.history)},
         {"historyDirectory", bool(library.historyDirectory)},
         {"recordingsDirectory", bool(library.recordingsDirectory)},
         {"activeRecordingFolder", bool(library.activeRecordingFolder)},
         {"flushDrafts", bool(library.flushDrafts)},
         {"resolveMovie", bool(library.resolveMovie)},
         {"quickLookURL", bool(library.quickLookURL)},
         {"showQuickLook", bool(library.showQuickLook)},
         {"dismissQuickLook", bool(library.dismissQuickLook)},
         {"annotate", bool(library.annotate)},
         {"editVideo", bool(library.editVideo)},
         {"copyImage", bool(library.copyImage)},
         {"reveal", bool(library.reveal)},
         {"chooseFolder", bool(library.chooseFolder)},
         {"renameHistoryRecord", bool(library.renameHistoryRecord)},
         {"removeTrashedHistoryRecords", bool(library.removeTrashedHistoryRecords)},
         {"setProjectDisplayName", bool(library.setProjectDisplayName)},
         {"reloadProjects", bool(library.reloadProjects)},
         {"dismissShelfVideo", bool(library.dismissShelfVideo)},
         {"dismissShelfRecording", bool(library.dismissShelfRecording)},
         {"dismissShelfCards", bool(library.dismissShelfCards)},
         {"activateApplication", bool(library.activateApplication)},
         {"opener", libraryModel.hasOpener()}});

  check(missing, "PoboEnvironment",
        {{"now", bool(pobo.now)},
         {"pointer", bool(pobo.pointer)},
         {"leftButtonDown", bool(pobo.leftButtonDown)},
         {"reducedMotion", bool(pobo.reducedMotion)},
         {"fullScreenApp", bool(pobo.fullScreenApp)},
         {"captureToolRunning", bool(pobo.captureToolRunning)},
         {"countdownRunning", bool(pobo.countdownRunning)},
         {"recordingOn", bool(pobo.recordingOn)},
         {"recordingPaused", bool(pobo.recordingPaused)},
         {"recordedSeconds", bool(pobo.recordedSeconds)},
         {"watchRecording", bool(pobo.watchRecording)},
         {"exportProgress", bool(pobo.exportProgress)},
         {"readingCount", bool(pobo.readingCount)},
         {"watchReadingCount", bool(pobo.watchReadingCount)},
         {"random", bool(pobo.random)},
         {"captureArea", bool(pobo.captureArea)},
         {"captureText", bool(pobo.captureText)},
         {"recordScreen", bool(pobo.recordScreen)},
         {"captureWindow", bool(pobo.captureWindow)},
         {"captureFullscreen", bool(pobo.captureFullscreen)},
         {"textShortcutLabel", bool(pobo.textShortcutLabel)},
         {"panelShortcutLabel", bool(pobo.panelShortcutLabel)},
         {"defaults", pobo.defaults != nullptr}});
  const PoboPanelServices &panel = pobo.panel;
  check(missing, "PoboPanel",
        {{"items", bool(panel.items)},
         {"refresh", bool(panel.refresh)},
         {"contentChanged", bool(panel.contentChanged)},
         {"thumbnail", bool(panel.thumbnail)},
         {"showTexts", bool(panel.showTexts)},
         {"search", bool(panel.search)},
         {"showLibrary", bool(panel.showLibrary)},
         {"annotate", bool(panel.annotate)},
         {"editVideo", bool(panel.editVideo)},
         {"openImages", bool(panel.openImages)}});

  check(missing, "SettingsContext",
        {{"defaults", settings.defaults != nullptr},
         {"navigation", settings.navigation != nullptr},
         {"hotkeys", settings.hotkeys != nullptr},
         {"updater", settings.updater != nullptr},
         {"probe", bool(settings.probe)},
         {"openPermissionHelp", bool(settings.openPermissionHelp)},
         {"chooseFolder", bool(settings.chooseFolder)},
         {"openUrl", bool(settings.openUrl)},
         {"showLibrary", bool(settings.showLibrary)},
         {"setLaunchAtLogin", bool(settings.setLaunchAtLogin)},
         {"launchAtLoginStatus", bool(settings.launchAtLoginStatus)},
         {"showWelcomeAgain", bool(settings.showWelcomeAgain)},
         {"resyncLibraryIndex", bool(settings.resyncLibraryIndex)},
         {"makeMascotSection", bool(settings.makeMascotSection)},
         {"enterRegularPolicy", bool(settings.enterRegularPolicy)},
         {"leaveRegularPolicy", bool(settings.leaveRegularPolicy)}});

  const AppDelegate::QuitServices &quit = delegate.quitServices;
  check(missing, "AppDelegate",
        {{"flushDrafts", bool(quit.flushDrafts)},
         {"unsavedProjectCount", bool(quit.unsavedProjectCount)},
         {"unsavedCaptureCount", bool(quit.unsavedCaptureCount)},
         {"recordingState", bool(quit.recordingState)},
         {"runAlert", bool(quit.runAlert)},
         {"importRecording", bool(quit.importRecording)},
         {"replyToApplicationShouldTerminate", bool(delegate.replyToApplicationShouldTerminate)}});

  const MenuBarView::Services &items = menu.services;
  check(missing, "MenuBarView",
        {{"historyItems", bool(items.historyItems)},
         {"projects", bool(items.projects)},
         {"recordingState", bool(items.recordingState)},
         {"canCheckForUpdates", bool(items.canCheckForUpdates)},
         {"refreshStores", bool(items.refreshStores)},
         {"captureFullscreen", bool(items.captureFullscreen)},
         {"captureWindow", bool(items.captureWindow)},
         {"captureArea", bool(items.captureArea)},
         {"captureText", bool(items.captureText)},
         {"recordScreen", bool(items.recordScreen)},
         {"stopRecording", bool(items.stopRecording)},
         {"showLibrary", bool(items.showLibrary)},
         {"reloadProjects", bool(items.reloadProjects)},
         {"projectOpener", bool(items.projectOpener)},
         {"showHistoryPreview", bool(items.showHistoryPreview)},
         {"copyText", bool(items.copyText)},
         {"openFolder", bool(items.openFolder)},
         {"showOpenScreenshotsFolderError", bool(items.showOpenScreenshotsFolderError)},
         {"openSidePanel", bool(items.openSidePanel)},
         {"showSettings", bool(items.showSettings)},
         {"checkForUpdates", bool(items.checkForUpdates)},
         {"globalCaptureKey", bool(items.globalCaptureKey)},
         {"globalPanelKey", bool(items.globalPanelKey)}});
  return missing;
}

QStringList unboundCapture(const CaptureShelfPresenter &shelfPresenter) {
  QStringList missing;
  check(missing, "HotkeyManager", {{"performAction", bool(HotkeyManager::shared().performAction)}});
  check(missing, "CaptureShelfPresenter",
        {{"onAnnotate", bool(shelfPresenter.onAnnotate)}, {"onEditVideo", bool(shelfPresenter.onEditVideo)}});
  return missing;
}

QStringList unboundRecording(const AppRecording &recording) {
  QStringList missing;
  const CameraRecordingManager::PreviewPresenter &bubble = recording.camera().previewPresenter;
  check(missing, "CameraRecordingManager",
        {{"previewPresenter.showBubble", bool(bubble.showBubble)}, {"previewPresenter.hideBubble", bool(bubble.hideBubble)}});
  const RecordingBarPresenter &bar = recording.bar();
  check(missing, "RecordingBarPresenter",
        {{"panel.isVisible", bool(bar.panel.isVisible)},
         {"panel.place", bool(bar.panel.place)},
         {"panel.standsOn", bool(bar.panel.standsOn)},
         {"panel.present", bool(bar.panel.present)},
         {"panel.orderOut", bool(bar.panel.orderOut)},
         {"panel.placeOutside", bool(bar.panel.placeOutside)}});
  const RecordingAreaSelectionPresenter &area = recording.areaSelection();
  check(missing, "RecordingAreaSelectionPresenter", {{"view.show", bool(area.view.show)}, {"view.hide", bool(area.view.hide)}});
  const RecordingSourceTargetPresenter &target = recording.target();
  check(missing, "RecordingSourceTargetPresenter",
        {{"environment.screens", bool(target.environment.screens)},
         {"environment.windowStack", bool(target.environment.windowStack)},
         {"environment.currentPointer", bool(target.environment.currentPointer)},
         {"environment.icon", bool(target.environment.icon)},
         {"overlay.show", bool(target.overlay.show)},
         {"overlay.hide", bool(target.overlay.hide)},
         {"recordFullscreen", bool(target.services.recordFullscreen)},
         {"recordWindow", bool(target.services.recordWindow)},
         {"closeTeleprompter", bool(target.services.closeTeleprompter)}});
  const GlimmoraIntents::RecordingServices &intents = recording.intents();
  check(missing, "GlimmoraIntents",
        {{"isIdle", bool(intents.isIdle)},
         {"activeDisplayID", bool(intents.activeDisplayID)},
         {"recordableDisplays", bool(intents.recordableDisplays)},
         {"recordFullscreen", bool(intents.recordFullscreen)},
         {"stopRecording", bool(intents.stopRecording)}});
  return missing;
}

QStringList unboundWindows(const CaptureLibraryIndex &index, const AppActivationPolicy &policy) {
  QStringList missing;
  const CaptureLibraryAnalyzer::Services &analyzer = index.analyzer();
  check(missing, "CaptureLibraryAnalyzer",
        {{"loadImage", bool(analyzer.loadImage)},
         {"movieFrame", bool(analyzer.movieFrame)},
         {"recognizeLines", bool(analyzer.recognizeLines)}});
  check(missing, "AppActivationPolicy",
        {{"tuckShelf", bool(policy.hooks().tuckShelf)}, {"untuckShelf", bool(policy.hooks().untuckShelf)}});
  return missing;
}

}  // namespace CollaboratorCheck
