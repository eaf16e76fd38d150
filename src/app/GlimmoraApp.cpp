#include "GlimmoraApp.h"

#include "annotation/AnnotationBackgroundPresetStore.h"
#include "annotation/AnnotationEditorModel.h"
#include "annotation/widgets/AnnotationEditorWindow.h"
#include "annotation/render/AnnotationBackgroundRenderer.h"
#include "annotation/render/AnnotationRenderer.h"
#include "app/AnnotationServices.h"
#include "app/AppCaptureDesktop.h"
#include "app/AppCaptureHistory.h"
#include "app/AppCapturePreview.h"
#include "app/AppCaptureShelf.h"
#include "app/AppCaptureStills.h"
#include "app/AppCaptureTextRecognition.h"
#include "app/AppCapturedTextSecrets.h"
#include "app/AppDelegate.h"
#include "app/AppEditorShelfTuck.h"
#include "app/AppHistoryRecordings.h"
#include "app/AppLibraryHistory.h"
#include "app/AppLibraryNeighbours.h"
#include "app/AppLibraryProjects.h"
#include "app/AppLibraryShelf.h"
#include "app/AppLog.h"
#include "app/AppRecording.h"
#include "app/AppRecordingTargetActions.h"
#include "app/AppEditorOpeners.h"
#include "app/AppShelfHistory.h"
#include "app/AppShelfNeighbours.h"
#include "app/AppStudioExport.h"
#include "app/AppIntentRecording.h"
#include "app/AppMenuCommands.h"
#include "app/AppPoboActivity.h"
#include "app/AppPoboCommands.h"
#include "app/AppPoboLibrary.h"
#include "app/AppQuitWork.h"
#include "app/AppSettingsNeighbours.h"
#include "app/AppNotices.h"
#include "app/HotkeyMenuShortcuts.h"
#include "app/StoreMenuContents.h"
#include "app/SystemMenuDesktop.h"
#include "app/WidgetQuitAlerts.h"
#include "app/LaunchTurns.h"
#include "app/QuietMemoryRelease.h"
#include "app/SystemFreedMemory.h"
#include "app/MenuBarExtra.h"
#include "app/MenuBarView.h"
#include "app/OpenedFiles.h"
#include "app/OwnWindowRegistrar.h"
#include "app/UpdateApplicationHost.h"
#include "app/WindowOpener.h"
#include "artwork/MascotArt.h"
#include "capture/CaptureCoordinator.h"
#include "capture/HotkeyManager.h"
#include "capture/ImageTextRecognizer.h"
#include "capture/ScreenshotHistoryStore.h"
#include "capture/ScreenshotManager.h"
#include "capture/SystemCaptureFeedback.h"
#include "capture/widgets/CaptureCountdownPresenter.h"
#include "capture/AfterCaptureActions.h"
#include "desktop/AppActivationPolicy.h"
#include "desktop/GlimmoraPreferences.h"
#include "desktop/PreviewWindowCaptureExclusion.h"
#include "recording/StudioProjectRegistry.h"
#include "library/CaptureLibraryFiles.h"
#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "library/CaptureLibraryThumbnails.h"
#include "library/MachineLibraryIndexPacing.h"
#include "library/widgets/CaptureLibraryEditorRegistration.h"
#include "library/widgets/CaptureLibraryPictures.h"
#include "library/widgets/CaptureLibraryView.h"
#include "capture/Notices.h"
#include "mascot/PoboSprites.h"
#include "mascot/widgets/PoboEnvironment.h"
#include "mascot/widgets/PoboHost.h"
#include "mascot/widgets/SystemPoboDesktop.h"
#include "platform/AppPaths.h"
#include "platform/FutureContinuation.h"
#include "platform/BoundedImageCache.h"
#include "platform/Keychain.h"
#include "platform/GlobalHotkeys.h"
#include "platform/UserDefaults.h"
#include "recording/CaptureManifest.h"
#include "recording/RecordingAreaSelectionPresenter.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/RecordingProjectStore.h"
#include "recording/ScreenRecordingManager.h"
#include "recording/widgets/RecordingPanelExclusion.h"
#include "recording/teleprompter/TeleprompterController.h"
#include "settings/SettingsContext.h"
#include "settings/SystemSettingsDesktop.h"
#include "settings/SettingsWindowController.h"
#include "settings/WelcomeWindowController.h"
#include "settings/model/SettingsNavigation.h"
#include "shelf/CaptureShelf.h"
#include "shelf/widgets/CaptureShelfImageFiles.h"
#include "shelf/widgets/CaptureShelfPresenter.h"
#include "shelf/widgets/PinnedScreenshotPresenter.h"
#include "shelf/widgets/PreferenceShelfSettings.h"
#include "shelf/widgets/WidgetShelfDialogs.h"
#include "shelf/widgets/QuickLookPreviewPresenter.h"
#include "shelf/ShelfTimerClock.h"
#include "app/StudioServices.h"
#include "studio/RecordingStudioWindow.h"
#include "studio/document/RecordingEditDocumentNormalizer.h"
#include "platform/PackageInstaller.h"
#include "ui/BrandFonts.h"
#include "ui/EditorCloseGuard.h"
#include "ui/Font.h"
#include "updates/SystemUpdateClock.h"
#include "updates/UpdaterConfiguration.h"
#include "updates/UpdaterManager.h"
#include "updates/widgets/UpdateWindowController.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>
#include <QTimer>

namespace {

const QString &kShowMenuBarIcon = GlimmoraPreferenceKeys::kShowMenuBarIcon;

// The launch hands the jobs pool its font registrations and the recovery
// scan, then little for a long while: its threads end this soon after their
// last job rather than idling for Qt's 30 s.
constexpr int kJobThreadExpiryMs = 1000;

bool showMenuBarIcon() {
  const auto value = UserDefaults::standard().object(kShowMenuBarIcon);
  return value ? UserDefaults::boolFromValue(*value) : true;
}

}  // namespace

GlimmoraApp::GlimmoraApp(QObject *parent)
    : QObject(parent), m_jobs(std::make_unique<QThreadPool>()), m_notices(std::make_unique<AppNotices>()),
      m_hotkeys(std::make_unique<HotkeyManager>(makeGlobalHotkeys(), UserDefaults::standard(), *m_notices)),
      m_editDocuments(std::make_unique<RecordingEditDocumentNormalizer>()),
      m_captureExclusion(std::make_unique<PreviewWindowCaptureExclusion>(UserDefaults::standard())),
      m_ownWindows(std::make_unique<OwnWindowRegistrar>(*m_captureExclusion)),
      m_countdown(std::make_unique<CaptureCountdownPresenter>()),
      m_captureShelf(std::make_unique<AppCaptureShelf>(*this)),
      m_recordingTargetActions(std::make_unique<AppRecordingTargetActions>(*this)),
      m_recording(std::make_unique<AppRecording>(*m_countdown, *m_captureShelf, *m_recordingTargetActions,
                                                 *m_editDocuments)),
      m_historyRecordings(std::make_unique<AppHistoryRecordings>(m_recording->projects())),
      m_history(std::make_unique<ScreenshotHistoryStore>(ScreenshotHistoryStore::applicationSupportDirectory(),
                                                         *m_historyRecordings)),
      m_libraryPictures(std::make_unique<CaptureLibraryPictures>()),
      m_libraryThumbnails(std::make_unique<CaptureLibraryThumbnails>(*m_libraryPictures)),
      m_libraryIndexPacing(std::make_unique<MachineLibraryIndexPacing>(m_recording->recorder())),
      m_libraryIndex(std::make_unique<CaptureLibraryIndex>(
          AppPaths::applicationSupportDirectory() + QStringLiteral("/Library Index"), UserDefaults::standard(),
          *m_libraryIndexPacing, *m_libraryPictures)),
      m_libraryHistory(std::make_unique<AppLibraryHistory>(*m_history)),
      m_libraryProjects(std::make_unique<AppLibraryProjects>(*this)),
      m_libraryNeighbours(std::make_unique<AppLibraryNeighbours>(*this)),
      m_libraryShelf(std::make_unique<AppLibraryShelf>(*this)),
      m_library(std::make_unique<CaptureLibraryModel>(*m_libraryHistory, *m_libraryProjects, *m_libraryPictures,
                                                      *m_libraryNeighbours, *m_libraryShelf)),
      m_settingsNavigation(std::make_unique<SettingsNavigation>()),
      m_settingsDesktop(std::make_unique<SystemSettingsDesktop>()),
      m_settingsNeighbours(
          std::make_unique<AppSettingsNeighbours>(*m_library, *m_libraryIndex, UserDefaults::standard(), *this)),
      m_settings(SettingsContext::makeStandard(UserDefaults::standard(), *m_hotkeys, *m_settingsNavigation,
                                               *m_settingsDesktop, *m_settingsNeighbours, *m_settingsNeighbours)),
      m_settingsWindow(std::make_unique<SettingsWindowController>(*m_settings)),
      m_welcomeWindow(std::make_unique<WelcomeWindowController>(*m_settings)),
      m_annotation(std::make_unique<AnnotationServices>(UserDefaults::standard(), Keychain::system(),
                                                        AppPaths::applicationSupportDirectory(), *this)),
      m_stills(std::make_unique<ScreenshotManager>(UserDefaults::standard(), *m_jobs, m_captureExclusion.get())),
      m_captureDesktop(std::make_unique<AppCaptureDesktop>(*m_countdown)),
      m_captureStills(std::make_unique<AppCaptureStills>(*m_stills)),
      m_captureRecognition(std::make_unique<AppCaptureTextRecognition>()),
      m_captureHistory(std::make_unique<AppCaptureHistory>(*m_history)),
      m_captureFeedback(std::make_unique<SystemCaptureFeedback>()),
      m_capturePreview(std::make_unique<AppCapturePreview>(*this)),
      m_capturedTextSecrets(std::make_unique<AppCapturedTextSecrets>()),
      m_capture(std::make_unique<CaptureCoordinator>(*m_captureDesktop, *m_captureStills, *m_captureRecognition,
                                                     *m_captureHistory, *m_captureFeedback, *m_captureShelf,
                                                     *m_capturePreview, *m_capturedTextSecrets, *m_notices,
                                                     UserDefaults::standard())),
      m_shelfClock(std::make_unique<ShelfTimerClock>()),
      m_studioExport(std::make_unique<AppStudioExport>(*m_editDocuments, *m_jobs)),
      m_shelfSettings(std::make_unique<PreferenceShelfSettings>(UserDefaults::standard())),
      m_shelfImages(std::make_unique<CaptureShelfImageFiles>(UserDefaults::standard())),
      m_shelfHistory(std::make_unique<AppShelfHistory>(*m_history, m_recording->projects(), *this)),
      m_shelfDialogs(std::make_unique<WidgetShelfDialogs>()),
      m_shelfNeighbours(std::make_unique<AppShelfNeighbours>(*this)),
      m_shelf(std::make_unique<CaptureShelf>(UserDefaults::standard(), *m_shelfClock, *m_shelfSettings, *m_shelfImages,
                                             m_studioExport->shelfRecordings(), *m_shelfHistory, *m_shelfDialogs,
                                             *m_shelfNeighbours)),
      m_editorOpeners(std::make_unique<AppEditorOpeners>(*this)),
      m_shelfPresenter(std::make_unique<CaptureShelfPresenter>(*m_shelf, UserDefaults::standard(), *m_editorOpeners,
                                                               m_captureExclusion.get())),
      m_quickLook(std::make_unique<QuickLookPreviewPresenter>(*m_shelfPresenter)),
      m_pins(std::make_unique<PinnedScreenshotPresenter>(*m_shelfPresenter, UserDefaults::standard())),
      m_editorShelfTuck(std::make_unique<AppEditorShelfTuck>(*m_shelf)),
      m_activationPolicy(std::make_unique<AppActivationPolicy>(*m_editorShelfTuck)),
      m_poboSprites(std::make_unique<PoboSprites>(&MascotArt::picture)),
      m_poboDesktop(std::make_unique<SystemPoboDesktop>()),
      m_poboActivity(
          std::make_unique<AppPoboActivity>(m_recording->recorder(), *m_countdown, *m_studioExport, *m_libraryIndex)),
      m_poboCommands(std::make_unique<AppPoboCommands>(*m_capture, m_recording->bar(), UserDefaults::standard())),
      m_poboLibrary(std::make_unique<AppPoboLibrary>(*m_library, *m_libraryThumbnails)),
      m_pobo(std::make_unique<PoboHost>(makeGlobalHotkeys(), UserDefaults::standard(), poboEnvironment(), *m_poboSprites)),
      m_studioProjects(std::make_unique<StudioProjectRegistry>()),
      m_intentRecording(std::make_unique<AppIntentRecording>(m_recording->recorder(), m_recording->starter(), *m_captureDesktop)),
      m_quitWork(std::make_unique<AppQuitWork>(*m_studioProjects, *m_shelf, m_recording->recorder(), *m_history)),
      m_quitAlerts(std::make_unique<WidgetQuitAlerts>()),
      m_menuContents(std::make_unique<StoreMenuContents>(*m_history, m_recording->projects(), m_recording->recorder())),
      m_menuShortcuts(std::make_unique<HotkeyMenuShortcuts>(UserDefaults::standard(), *m_hotkeys, *m_pobo)),
      m_menuCommands(std::make_unique<AppMenuCommands>(*this, *m_pobo)),
      m_menuDesktop(std::make_unique<SystemMenuDesktop>()),
      m_delegate(new AppDelegate(*m_history, m_recording->recorder(), m_recording->alerts(), *m_pobo, *m_notices,
                                 *m_hotkeys, *m_quitWork, *m_quitWork, *m_quitAlerts,
                                 *m_library, *m_libraryIndex, *m_welcomeWindow, *m_jobs, this)),
      m_windows(new WindowOpener(this)),
      m_menuBarExtra(new MenuBarExtra(*m_history, m_recording->projects(), m_recording->recorder(),
                                      {*m_menuContents, *m_menuShortcuts, *m_menuCommands, *m_menuCommands, *m_menuDesktop},
                                      this)),
      m_freedMemory(std::make_unique<SystemFreedMemory>()),
      m_memoryRelease(std::make_unique<QuietMemoryRelease>(*m_freedMemory)),
      m_launchTurns(new LaunchTurns(this)) {
  m_jobs->setExpiryTimeout(kJobThreadExpiryMs);
  // exit(), not quit(): quitting must not look like the user closing each window.
  // A long history takes a while to write whole: that happens first, while the windows still paint.
  terminate = [history = m_history.get()] { history->writeWholeThen([] { QCoreApplication::exit(0); }); };
  // The quit waits for the history's last write, and ends its imports, before the windows go.
  if (auto *application = QCoreApplication::instance()) {
    connect(application, &QCoreApplication::aboutToQuit, m_history.get(), &ScreenshotHistoryStore::finishPendingWork);
    connect(application, &QCoreApplication::aboutToQuit, m_shelf.get(), &CaptureShelf::sweepCompressedCopies);
    // The library's reading uses the image libraries, which go down when main() returns.
    connect(application, &QCoreApplication::aboutToQuit, m_libraryIndex.get(), &CaptureLibraryIndex::finishAnalysing);
  }
  // The model lists what the index reads.
  m_library->setIndex(m_libraryIndex.get());
  // The library lists the history's captures and the recording projects: it reads them again when they change.
  connect(m_history.get(), &ScreenshotHistoryStore::itemsChanged, m_libraryIndex.get(), &CaptureLibraryIndex::capturesChanged);
  connect(&m_recording->projects(), &RecordingProjectStore::projectsChanged, m_libraryIndex.get(),
          &CaptureLibraryIndex::capturesChanged);
  installUpdates();
  // Every window of ours stays out of still captures.
  m_ownWindows->install();
  registerScenes();
  m_windows->onWindowCreated = [this](QWidget *window) { attachCommands(window); };
  confirmEditorWindows = [](std::function<void(bool)> done) { EditorCloseGuard::confirmQuit(std::move(done)); };
  connect(m_delegate, &AppDelegate::terminationReplied, this, &GlimmoraApp::finishQuit);
  connect(m_menuBarExtra, &MenuBarExtra::quitRequested, this, [this] { requestQuit(); });
  // The global capture keys, the tray menu and the intents start their roads here.
  // The recording key is no capture road: it toggles the recording bar, on the next turn.
  connect(m_hotkeys.get(), &HotkeyManager::actionPressed, m_capture.get(),
          [capture = m_capture.get(), bar = &m_recording->bar()](CaptureHotkeyAction action) {
            if (action == CaptureHotkeyAction::screenRecording)
              QTimer::singleShot(0, bar, [bar] { bar->toggle(); });
            else
              perform(action, *capture);
          });
  installRecordingServices();
  installSettingsServices();
  connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString &key) {
    if (key == kShowMenuBarIcon) evaluateScenes();
  });
}

GlimmoraApp::~GlimmoraApp() {
  // Studio windows run their exports with the services below, and editor
  // windows work on the history: they go first.
  for (QWidget *window : m_windows->windows(kStudioScene)) delete window;
  for (QWidget *window : m_windows->windows(kAnnotationScene)) delete window;
  // The library window and the settings windows use the library and the settings context below.
  delete m_windows->window(kLibraryScene);
  if (QWidget *window = m_settingsWindow->window()) window->close();
  if (QWidget *window = m_welcomeWindow->window()) window->close();
  // The tray menu shows the mascot's shortcut and rebuilds whenever the
  // history changes, which the windows going above may still make it do.
  delete m_menuBarExtra;
  m_menuBarExtra = nullptr;
  // The mascot reads the exports and the windows below: it goes before them,
  // and later notices reach the log only.
  m_notices->endPresenting();
  m_pobo.reset();
  // A quit at launch may come while the fonts are still being read.
  Font::finishRegistrations();
}

void GlimmoraApp::installUpdates() {
  const UpdaterConfiguration configuration = UpdaterConfiguration::fromBuild();
  m_updateClock = std::make_unique<SystemUpdateClock>();
  m_packageInstaller = std::make_unique<PackageInstaller>(configuration.installerCommand);
  m_updateHost = std::make_unique<UpdateApplicationHost>(*this, *m_studioExport, *m_studioProjects);
  m_updater = std::make_unique<UpdaterManager>(
      configuration,
      [policy = m_activationPolicy.get(), exclusion = m_captureExclusion.get()](UpdateModel &model) {
        return std::make_unique<UpdateWindowController>(model, *exclusion, *policy);
      },
      *m_updateHost, UserDefaults::standard(), *m_updateClock, *m_packageInstaller);
  UpdaterManager *updater = m_updater.get();
  connect(updater, &UpdaterManager::changed, &m_menuBarExtra->view(), &MenuBarView::rebuild);
  m_settings->updater = updater;
}

void GlimmoraApp::installRecordingServices() {
  ScreenRecordingManager &recorder = m_recording->recorder();
  // X11 records whatever is on the screen: the floating panels leave the recorded area.
  m_panelExclusion = std::make_unique<RecordingPanelExclusion>(recorder, *m_captureExclusion);
}

PoboEnvironment GlimmoraApp::poboEnvironment() {
  // The side tab's quick panel: the library's recent captures, and the editors.
  return PoboEnvironment{*m_poboDesktop, *m_poboActivity, *m_poboActivity, *m_poboCommands,
                         UserDefaults::standard(), *m_poboLibrary, *m_poboLibrary, *m_editorOpeners};
}

void GlimmoraApp::installSettingsServices() {
  // The side panel's key belongs to the mascot, above the settings.
  m_settings->sidePanelShortcut = PoboHost::panelShortcut();
}

void GlimmoraApp::registerScenes() {
  m_windows->registerWindow(kLibraryScene, tr("Glimmora Library"), QSize(1180, 760), [this] {
    return new CaptureLibraryView(*m_library, *m_libraryIndex, *m_libraryThumbnails, UserDefaults::standard(), *m_capture,
                                  m_recording->recorder(), m_recording->bar(), *m_libraryNeighbours,
                                  m_updater.get());
  });
  m_windows->registerGroup(kAnnotationScene, tr("Glimmora Annotate"), QSize(1100, 760), [this](const QUrl &url) {
    return m_annotation->makeWindow(url, *m_history, *m_activationPolicy);
  });
  // A Studio window keeps its recording out of the Trash while it shows.
  m_windows->registerGroup(kStudioScene, tr("Glimmora Recording Editor"), QSize(1360, 860), [this](const QUrl &url) {
    return new RecordingStudioWindow(url, studioServices(), *m_activationPolicy);
  });
}

const RecordingStudioServices &GlimmoraApp::studioServices() {
  if (!m_studioServices)
    m_studioServices = std::make_unique<StudioServices>(*m_studioExport, *m_history, *m_shelf, *m_studioProjects,
                                                        m_recording->projects(), *m_editDocuments,
                                                        m_annotation->editor().picker());
  return m_studioServices->services();
}

void GlimmoraApp::attachCommands(QWidget *window) {
  auto *showLibrary = new QAction(tr("Show Library"), window);
  showLibrary->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
  connect(showLibrary, &QAction::triggered, this, [this] { m_library->show(); });
  auto *settings = new QAction(tr("Settings…"), window);
  settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
  connect(settings, &QAction::triggered, this, [this] { m_settingsWindow->show(SettingsTab::general); });
  window->addActions({showLibrary, settings});
}

void GlimmoraApp::launch(const LaunchOptions &options) {
  // The fonts' files are read on workers from here, so that the first window
  // that needs them (a plain launch shows the library a few turns on) finds
  // them read, or waits for the rest only. A login launch shows no window:
  // the fonts wait for the first text that asks for them.
  if (!options.loginLaunch) {
    Font::registerInBackground(*m_jobs);
    BrandFonts::registerFonts(*m_jobs);
  }
  // What a call on the bus reaches is bound before the name goes up; the tray,
  // the updater and what the delegate starts follow it, a step per turn.
  configurePreviewPresentation();
  m_launchTurns->then([this] {
    if (m_menuBarExtra) m_menuBarExtra->setInserted(showMenuBarIcon());
  });
  // Qt's image plugins and the font configuration load at their first use,
  // not here: a capture has them loaded while its tool runs (GuiLibraries),
  // the mascot's pictures are read without them, and a login launch draws no text.
  m_launchTurns->then([this] { m_updater->start(); });
  m_delegate->applicationDidFinishLaunching(options.loginLaunch, *m_launchTurns);
  if (!options.files.isEmpty()) m_delegate->openFiles(options.files);
  // What the launch drew once (the mascot's introduction, the first layout of
  // a window) goes back once it is over, and so does what a window leaves.
  connect(m_launchTurns, &LaunchTurns::finished, m_memoryRelease.get(),
          [release = m_memoryRelease.get()] { release->releaseWhenQuiet("the launch"); });
  m_memoryRelease->watchWindows();
  // The library's reading frees megabytes on its worker: they go back once it
  // has read and sorted everything, and the text recogniser's (ten megabytes
  // and more) once the reading thread has ended.
  connect(m_libraryIndex.get(), &CaptureLibraryIndex::countsChanged, m_memoryRelease.get(),
          [index = m_libraryIndex.get(), release = m_memoryRelease.get()] {
            if (index->readingCount() != 0 || index->sortingCount() != 0) return;
            release->releaseWhenQuiet("the library's index read everything");
            // Its threads end soon after, then Qt's pool's, which it kept at
            // normal priority: what they leave goes back once they have. Its
            // reading thread ends later, and the recogniser it kept with it.
            release->releaseWhenQuietAfter(CaptureLibraryIndex::kSyncThreadExpiryMs + kPaintThreadExpiryMs + 1000,
                                           "the index's threads ended");
            release->releaseWhenQuietAfter(CaptureLibraryIndex::kReaderExpiryMs + 1000, "the index's reader ended");
          });
}

void GlimmoraApp::evaluateScenes() {
  configurePreviewPresentation();
  // Gone while the application goes.
  if (m_menuBarExtra) m_menuBarExtra->setInserted(showMenuBarIcon());
}

void GlimmoraApp::configurePreviewPresentation() {
  QPointer<GlimmoraApp> self(this);
  m_library->installOpener([self] {
    if (self) self->openLibraryWindow();
  });
  m_delegate->onOpenFiles = [self](const QList<QUrl> &urls) {
    if (self) self->openFiles(urls);
  };
  if (!m_delegate->pendingOpenURLs.isEmpty()) {
    const QList<QUrl> queued = std::exchange(m_delegate->pendingOpenURLs, {});
    openFiles(queued);
  }
  m_recording->recorder().setOnFinishRecording(
      [self](const RecordingSession &session, std::optional<quint32> displayID) {
        if (self) self->finishRecording(session, displayID);
      });
}

const CaptureDesktop &GlimmoraApp::captureDesktop() const { return *m_captureDesktop; }

void GlimmoraApp::openLibraryWindow() { m_windows->openInTurns(kLibraryScene); }

void GlimmoraApp::openInStudio(const QUrl &url) {
  const QUrl target = m_history->editorURL(url);
  m_windows->openInTurns(kStudioScene, target);
  if (m_studioProjects->hasLoadedEditor(target)) m_shelf->dismissVideo(target);
}

Result<QUrl> GlimmoraApp::showPreview(const QUrl &file, std::optional<quint32> displayID,
                                      const std::optional<CaptureSource> &source) {
  const Result<QUrl> imported = m_history->tryImportScreenshot(file, source, std::nullopt);
  if (!imported) return imported;
  // The caller hears of the stored file now; the card follows once its picture
  // is decoded, shown as the settings were when the capture was taken.
  const bool showsShelf = AfterCaptureActions::isEnabled(AfterCaptureAction::showOverlay, AfterCaptureType::screenshot,
                                                         UserDefaults::standard());
  m_shelf->addInBackground(imported.value(), [presenter = m_shelfPresenter.get(), displayID, showsShelf] {
    if (showsShelf) presenter->show(displayID);
  });
  return imported;
}

void GlimmoraApp::openFiles(const QList<QUrl> &urls) {
  // One request at a time, in arrival order: each sees the editors the
  // earlier ones opened or are opening.
  m_openRequests.append(urls);
  if (m_openRequests.size() == 1) checkOpenRequest();
}

void GlimmoraApp::checkOpenRequest() {
  if (m_openRequests.isEmpty()) return;
  // Telling images from the rest reads each file's header: never here, for a
  // request may name a thousand files.
  const QList<QUrl> urls = m_openRequests.first();
  QFuture<QList<std::optional<QString>>> checked = QtConcurrent::run(m_jobs.get(), [urls] {
    QList<std::optional<QString>> images;
    images.reserve(urls.size());
    for (const QUrl &url : urls) images.append(OpenedFiles::readableImage(url));
    return images;
  });
  FutureContinuation::whenReadyTaking(checked, this, [this, urls](QList<std::optional<QString>> images) {
    m_openRequests.removeFirst();
    openCheckedFiles(urls, images);
    checkOpenRequest();
  });
}

QWidget *GlimmoraApp::openedEditor(const QString &image) const {
  if (QWidget *editor = m_openedEditors.value(image)) return editor;
  return m_windows->window(kAnnotationScene, QUrl::fromLocalFile(image));
}

void GlimmoraApp::openCheckedFiles(const QList<QUrl> &urls, const QList<std::optional<QString>> &images) {
  const OpenedFiles::Plan plan = OpenedFiles::plan(
      images, [this](const QString &image) { return m_importingImages.contains(image) || openedEditor(image); });
  for (int index : plan.raised)
    if (QWidget *editor = openedEditor(*images[index]); editor && editor->isVisible()) WindowOpener::bringForward(editor);
  if (const auto notice = OpenedFiles::notice(plan)) {
    logLine(lcApp, QStringLiteral("Of %1 files opened, %2 open in new editors, %3 in editors already open; %4 were left out "
                                  "and %5 are no readable images")
                       .arg(urls.size())
                       .arg(plan.imports.size())
                       .arg(plan.raised.size())
                       .arg(plan.leftOut)
                       .arg(plan.refused));
    m_notices->show(*notice);
  }
  for (auto entry = m_openedEditors.begin(); entry != m_openedEditors.end();)
    entry = entry.value() ? std::next(entry) : m_openedEditors.erase(entry);
  QSet<int> importing;
  for (int index : plan.imports) {
    importing.insert(index);
    const QUrl url = urls[index];
    const QString image = *images[index];
    m_importingImages.insert(image);
    m_history->importScreenshotInBackground(url, std::nullopt, std::nullopt, this, [this, url, image](const Result<QUrl> &imported) {
      m_importingImages.remove(image);
      // An image that could not be copied still opens where it is; one the
      // store refused to take in after all (it does not decode) does not. The
      // store has said why.
      std::optional<QUrl> shown;
      if (imported)
        shown = imported.value();
      else if (ScreenshotFileError::kindOf(imported.error()) != ScreenshotFileError::Kind::refused)
        shown = url;
      if (shown) {
        m_windows->openInTurns(kAnnotationScene, *shown);
        m_openedEditors.insert(image, m_windows->window(kAnnotationScene, *shown));
      }
      Q_EMIT fileOpened(url);
    });
  }
  for (int index = 0; index < urls.size(); ++index)
    if (!importing.contains(index)) Q_EMIT fileOpened(urls[index]);
}

void GlimmoraApp::finishRecording(const RecordingSession &session, std::optional<quint32> displayID) {
  QPointer<GlimmoraApp> self(this);
  QTimer::singleShot(0, this, [self, session, displayID] {
    if (!self) return;
    const QUrl url = self->m_history->importRecordingSession(session.directoryURL);
    self->m_recording->projects().reload();
    self->m_shelf->addVideo(url);
    if (AfterCaptureActions::isEnabled(AfterCaptureAction::showOverlay, AfterCaptureType::recording,
                                       UserDefaults::standard()))
      self->m_shelfPresenter->show(displayID);
    const auto manifest =
        CaptureManifest::read(QDir(session.directoryURL.toLocalFile()).filePath(QStringLiteral("capture.json")));
    Notices::recorded(*self->m_notices, manifest ? manifest->duration : 0, UserDefaults::standard());
    Q_EMIT self->recordingFinished(url);
  });
}

void GlimmoraApp::requestQuit() { requestQuit({}); }

void GlimmoraApp::requestQuit(std::function<void(bool)> answer) {
  // A second request while an alert is up or a recording is finishing is ignored.
  if (m_quitInProgress) {
    if (answer) answer(false);
    return;
  }
  m_quitInProgress = true;
  m_quitAnswer = std::move(answer);
  const auto reply = m_delegate->applicationShouldTerminate(AppDelegate::QuitRequest::user);
  if (reply == AppDelegate::TerminateReply::terminateLater) return;
  finishQuit(reply == AppDelegate::TerminateReply::terminateNow);
}

void GlimmoraApp::requestSystemQuit() {
  if (m_systemQuit) return;
  m_systemQuit = true;
  m_quitInProgress = true;
  const auto reply = m_delegate->applicationShouldTerminate(AppDelegate::QuitRequest::system);
  if (reply == AppDelegate::TerminateReply::terminateLater) return;
  finishQuit(true);
}

void GlimmoraApp::finishQuit(bool shouldTerminate) {
  const auto decided = [this](bool quitting) {
    m_quitInProgress = false;
    if (const auto answer = std::exchange(m_quitAnswer, {})) answer(quitting);
    if (quitting && terminate) terminate();
  };
  // The system is never asked back: no editor window holds its quit up.
  if (!shouldTerminate || !confirmEditorWindows || m_systemQuit) {
    decided(shouldTerminate);
    return;
  }
  // Editor windows with unsaved changes ask in turn; any of them can keep the application running.
  QPointer<GlimmoraApp> self(this);
  confirmEditorWindows([self, decided](bool mayQuit) {
    if (self && !self->m_systemQuit) decided(mayQuit);
  });
}

IntentRecorder &GlimmoraApp::intentRecorder() const { return *m_intentRecording; }

const IntentDisplays &GlimmoraApp::intentDisplays() const { return *m_intentRecording; }
