#pragma once

#include "capture/CaptureSource.h"
#include "platform/Result.h"
#include "recording/RecordingSession.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AnnotationServices;
class AppActivationPolicy;
class AppCaptureDesktop;
class AppCaptureHistory;
class AppCapturePreview;
class AppCaptureShelf;
class AppCaptureStills;
class AppCaptureTextRecognition;
class AppCapturedTextSecrets;
class AppDelegate;
class AppEditorOpeners;
class AppEditorShelfTuck;
class AppHistoryRecordings;
class AppIntentRecording;
class AppLibraryHistory;
class AppLibraryNeighbours;
class AppLibraryProjects;
class AppLibraryShelf;
class AppMenuCommands;
class AppNotices;
class AppPoboActivity;
class AppPoboCommands;
class AppPoboLibrary;
class AppQuitWork;
class AppRecording;
class AppRecordingTargetActions;
class AppSettingsNeighbours;
class HotkeyManager;
class HotkeyMenuShortcuts;
class IntentDisplays;
class IntentRecorder;
class AppShelfHistory;
class AppShelfNeighbours;
class AppStudioExport;
class LaunchTurns;
class CaptureLibraryIndex;
class CaptureLibraryModel;
class CaptureLibraryPictures;
class CaptureLibraryThumbnails;
class MachineLibraryIndexPacing;
class CaptureCoordinator;
class CaptureCountdownPresenter;
class CaptureDesktop;
class CaptureShelf;
class CaptureShelfImageFiles;
class CaptureShelfPresenter;
class MenuBarExtra;
class OwnWindowRegistrar;
class PackageInstaller;
class PinnedScreenshotPresenter;
class PreferenceShelfSettings;
class PreviewWindowCaptureExclusion;
class QThreadPool;
class QuietMemoryRelease;
class QuickLookPreviewPresenter;
class RecordingEditDocumentNormalizer;
class RecordingPanelExclusion;
class ScreenshotManager;
class ScreenshotHistoryStore;
struct SettingsContext;
class SettingsNavigation;
class SettingsWindowController;
class ShelfTimerClock;
class StoreMenuContents;
class SystemMenuDesktop;
class SystemPoboDesktop;
class SystemSettingsDesktop;
struct PoboEnvironment;
class PoboHost;
class PoboSprites;
class SystemUpdateClock;
class UpdateApplicationHost;
class UpdaterManager;
class StudioProjectRegistry;
class StudioServices;
struct RecordingStudioServices;
class SystemCaptureFeedback;
class SystemFreedMemory;
class WelcomeWindowController;
class WidgetQuitAlerts;
class WidgetShelfDialogs;
class WindowOpener;

// The application object: declares the windows, the tray extra and the menu
// commands, and installs the closures through which the long-lived objects of
// the other subsystems open windows. Nothing else opens a library, annotation
// or Studio window.
class GlimmoraApp final : public QObject {
  Q_OBJECT
public:
  static inline const QString kLibraryScene = QStringLiteral("CAPTURE_LIBRARY");
  static inline const QString kAnnotationScene = QStringLiteral("ANNOTATION_EDITOR");
  static inline const QString kStudioScene = QStringLiteral("VIDEO_EDITOR");
  // Qt's painting hands parts of large fills to its global pool. The threads
  // the launch's paints start end this soon after rather than idling for Qt's
  // 30 s; while a lowered thread lives the pool keeps them (BackgroundPriority).
  static constexpr int kPaintThreadExpiryMs = 2000;

  struct LaunchOptions {
    bool loginLaunch = false;
    QList<QUrl> files;
  };

  explicit GlimmoraApp(QObject *parent = nullptr);
  ~GlimmoraApp() override;

  // The platform's launch: binds what the capture intents reach, then leaves
  // the tray, the mascot, the hot keys and the launch decision to the next
  // turns (launchTurns()), so that the bus name can go up at once; the files
  // opened with the launch go before the launch decision.
  void launch(const LaunchOptions &options);
  // The launch's steps still to run.
  [[nodiscard]] LaunchTurns &launchTurns() const { return *m_launchTurns; }

  // Re-evaluates the scenes: installs the hand-off closures again and inserts or
  // removes the tray extra after "showMenuBarIcon".
  void evaluateScenes();
  void configurePreviewPresentation();

  // Runs the quit sequence; the application quits when it allows. A user's
  // quit may ask first; a system quit (a signal, the session ending) never
  // asks and goes on even while a user's alert is up.
  void requestQuit();
  void requestSystemQuit();
  // The same, telling `answer` whether the application quits (before it does).
  void requestQuit(std::function<void(bool quitting)> answer);

  [[nodiscard]] PreviewWindowCaptureExclusion &captureExclusion() const { return *m_captureExclusion; }
  [[nodiscard]] AppRecording &recording() const { return *m_recording; }
  [[nodiscard]] ScreenshotHistoryStore &history() const { return *m_history; }
  [[nodiscard]] CaptureCoordinator &capture() const { return *m_capture; }
  [[nodiscard]] const CaptureDesktop &captureDesktop() const;
  [[nodiscard]] CaptureCountdownPresenter &countdown() const { return *m_countdown; }
  [[nodiscard]] CaptureShelf &shelf() const { return *m_shelf; }
  [[nodiscard]] CaptureShelfPresenter &shelfPresenter() const { return *m_shelfPresenter; }
  [[nodiscard]] QuickLookPreviewPresenter &quickLook() const { return *m_quickLook; }
  [[nodiscard]] PinnedScreenshotPresenter &pins() const { return *m_pins; }
  [[nodiscard]] AppDelegate &delegate() const { return *m_delegate; }
  // Where the application's notices go; the mascot says them once the launch has started it.
  [[nodiscard]] AppNotices &notices() const { return *m_notices; }
  [[nodiscard]] HotkeyManager &hotkeys() const { return *m_hotkeys; }
  // The recorder and the displays the bus's recording intents reach.
  [[nodiscard]] IntentRecorder &intentRecorder() const;
  [[nodiscard]] const IntentDisplays &intentDisplays() const;
  [[nodiscard]] WindowOpener &windows() const { return *m_windows; }
  [[nodiscard]] MenuBarExtra &menuBarExtra() const { return *m_menuBarExtra; }
  [[nodiscard]] UpdaterManager &updater() const { return *m_updater; }
  [[nodiscard]] CaptureLibraryModel &library() const { return *m_library; }
  [[nodiscard]] StudioProjectRegistry &studioProjects() const { return *m_studioProjects; }
  [[nodiscard]] AppStudioExport &studioExport() const { return *m_studioExport; }
  [[nodiscard]] SettingsContext &settings() const { return *m_settings; }
  [[nodiscard]] SettingsWindowController &settingsWindow() const { return *m_settingsWindow; }
  [[nodiscard]] WelcomeWindowController &welcomeWindow() const { return *m_welcomeWindow; }
  // The count of open windows that gives the application its task-bar presence.
  [[nodiscard]] AppActivationPolicy &activationPolicy() const { return *m_activationPolicy; }

  // The hand-off handlers, as installed into the other subsystems.
  // Opened images are told from the rest and copied into the history off the
  // GUI thread; each opens in its editor once its copy is complete, in the
  // order given, at most OpenedFiles::kMaxEditorsPerRequest of one request.
  // An image an editor shows already brings that editor forward. What is no
  // readable image opens nothing; a notice says how many were refused or left out.
  void openFiles(const QList<QUrl> &urls);
  void openInStudio(const QUrl &url);
  // Opens the library window; one not made yet is made now and shown on the next turn.
  void openLibraryWindow();
  // A capture that could not be stored goes to no shelf; the failure is returned.
  Result<QUrl> showPreview(const QUrl &file, std::optional<quint32> displayID, const std::optional<CaptureSource> &source);
  void finishRecording(const RecordingSession &session, std::optional<quint32> displayID);

  // Quits the event loop; replaceable for tests.
  std::function<void()> terminate;
  // Asks the editor windows with unsaved changes before quitting; replaceable for tests.
  std::function<void(std::function<void(bool mayQuit)>)> confirmEditorWindows;

Q_SIGNALS:
  void recordingFinished(const QUrl &historyURL);
  // What becomes of an opened file is settled: it was imported (or failed to
  // be) and its window, if any, opened; or it was refused, left out, or its
  // editor brought forward. Once for each file of each request.
  void fileOpened(const QUrl &file);

private:
  [[nodiscard]] PoboEnvironment poboEnvironment();
  void installSettingsServices();
  void registerScenes();
  // Made with the first Studio window.
  [[nodiscard]] const RecordingStudioServices &studioServices();
  void installRecordingServices();
  void installUpdates();
  void finishQuit(bool shouldTerminate);
  void attachCommands(QWidget *window);
  void checkOpenRequest();
  void openCheckedFiles(const QList<QUrl> &urls, const QList<std::optional<QString>> &images);
  // The editor that shows an opened image (by its path with links resolved), if any.
  [[nodiscard]] QWidget *openedEditor(const QString &image) const;

  // Our own short jobs (file reads, library loads, copies), apart from Qt's
  // global pool: Qt's painting splits its fills across that one and waits for
  // a free thread there. Everything below starts work on it, so it goes last.
  std::unique_ptr<QThreadPool> m_jobs;
  // Where every notice goes, held until the mascot says them: everything
  // below may tell one, so it goes last.
  std::unique_ptr<AppNotices> m_notices;
  // The capture keys, registered with the launch; the settings, the menus and
  // the delegate reach them.
  std::unique_ptr<HotkeyManager> m_hotkeys;
  // How the project list, the Studio and the final videos read edit documents.
  std::unique_ptr<RecordingEditDocumentNormalizer> m_editDocuments;
  // The registry of our own windows that still captures hide, and what
  // registers them as they show: everything below acts on it, so it goes last.
  std::unique_ptr<PreviewWindowCaptureExclusion> m_captureExclusion;
  std::unique_ptr<OwnWindowRegistrar> m_ownWindows;
  // The countdown card and the shelf's hand-off, which captures and recordings share.
  std::unique_ptr<CaptureCountdownPresenter> m_countdown;
  std::unique_ptr<AppCaptureShelf> m_captureShelf;
  // The recorder's objects come next: the history reaches its projects.
  std::unique_ptr<AppRecordingTargetActions> m_recordingTargetActions;
  std::unique_ptr<AppRecording> m_recording;
  // Keeps the floating panels out of the recorder's area; goes before the recorder.
  std::unique_ptr<RecordingPanelExclusion> m_panelExclusion;
  // The capture history comes next: the objects below are handed it.
  std::unique_ptr<AppHistoryRecordings> m_historyRecordings;
  std::unique_ptr<ScreenshotHistoryStore> m_history;
  // The library and the settings windows' services, handed to the mascot, the
  // delegate and the windows below. The pictures outlive every reader of them.
  std::unique_ptr<CaptureLibraryPictures> m_libraryPictures;
  std::unique_ptr<CaptureLibraryThumbnails> m_libraryThumbnails;
  std::unique_ptr<MachineLibraryIndexPacing> m_libraryIndexPacing;
  std::unique_ptr<CaptureLibraryIndex> m_libraryIndex;
  // What the library reaches beside it; the windows, the Studio and the shelf
  // they reach are made below, and found when the library asks.
  std::unique_ptr<AppLibraryHistory> m_libraryHistory;
  std::unique_ptr<AppLibraryProjects> m_libraryProjects;
  std::unique_ptr<AppLibraryNeighbours> m_libraryNeighbours;
  std::unique_ptr<AppLibraryShelf> m_libraryShelf;
  std::unique_ptr<CaptureLibraryModel> m_library;
  std::unique_ptr<SettingsNavigation> m_settingsNavigation;
  // What the settings and welcome windows reach beside them.
  std::unique_ptr<SystemSettingsDesktop> m_settingsDesktop;
  std::unique_ptr<AppSettingsNeighbours> m_settingsNeighbours;
  std::unique_ptr<SettingsContext> m_settings;
  // The one settings window and the one welcome window, whoever asks for them.
  std::unique_ptr<SettingsWindowController> m_settingsWindow;
  std::unique_ptr<WelcomeWindowController> m_welcomeWindow;
  // What the annotation windows and the Studio's look page share; outlives every window.
  std::unique_ptr<AnnotationServices> m_annotation;
  // The capture roads and the shelf: the mascot, the menus and the windows
  // below start captures and show cards through them.
  // The still captures the coordinator takes, and its other ports; they outlive it.
  std::unique_ptr<ScreenshotManager> m_stills;
  std::unique_ptr<AppCaptureDesktop> m_captureDesktop;
  std::unique_ptr<AppCaptureStills> m_captureStills;
  std::unique_ptr<AppCaptureTextRecognition> m_captureRecognition;
  std::unique_ptr<AppCaptureHistory> m_captureHistory;
  std::unique_ptr<SystemCaptureFeedback> m_captureFeedback;
  std::unique_ptr<AppCapturePreview> m_capturePreview;
  std::unique_ptr<AppCapturedTextSecrets> m_capturedTextSecrets;
  std::unique_ptr<CaptureCoordinator> m_capture;
  std::unique_ptr<ShelfTimerClock> m_shelfClock;
  // The Studio's exports give the shelf its recordings.
  std::unique_ptr<AppStudioExport> m_studioExport;
  // The shelf's ports: before the shelf, whose pool's work uses them.
  std::unique_ptr<PreferenceShelfSettings> m_shelfSettings;
  std::unique_ptr<CaptureShelfImageFiles> m_shelfImages;
  std::unique_ptr<AppShelfHistory> m_shelfHistory;
  std::unique_ptr<WidgetShelfDialogs> m_shelfDialogs;
  std::unique_ptr<AppShelfNeighbours> m_shelfNeighbours;
  std::unique_ptr<CaptureShelf> m_shelf;
  // What the shelf and the mascot open captures in.
  std::unique_ptr<AppEditorOpeners> m_editorOpeners;
  std::unique_ptr<CaptureShelfPresenter> m_shelfPresenter;
  std::unique_ptr<QuickLookPreviewPresenter> m_quickLook;
  std::unique_ptr<PinnedScreenshotPresenter> m_pins;
  // The open windows, counted; editors tuck the shelf away while they show.
  std::unique_ptr<AppEditorShelfTuck> m_editorShelfTuck;
  std::unique_ptr<AppActivationPolicy> m_activationPolicy;
  // The mascot: made first, since the delegate starts it.
  std::unique_ptr<PoboSprites> m_poboSprites;
  // What the mascot reads of the desktop and the application, and what it starts.
  std::unique_ptr<SystemPoboDesktop> m_poboDesktop;
  std::unique_ptr<AppPoboActivity> m_poboActivity;
  std::unique_ptr<AppPoboCommands> m_poboCommands;
  std::unique_ptr<AppPoboLibrary> m_poboLibrary;
  std::unique_ptr<PoboHost> m_pobo;
  // The open Studio editors, asked before quitting or relaunching.
  std::unique_ptr<StudioProjectRegistry> m_studioProjects;
  // What the bus's recording intents and the delegate's quit guard reach.
  std::unique_ptr<AppIntentRecording> m_intentRecording;
  std::unique_ptr<AppQuitWork> m_quitWork;
  std::unique_ptr<WidgetQuitAlerts> m_quitAlerts;
  // What the tray menu lists and what its items run.
  std::unique_ptr<StoreMenuContents> m_menuContents;
  std::unique_ptr<HotkeyMenuShortcuts> m_menuShortcuts;
  std::unique_ptr<AppMenuCommands> m_menuCommands;
  std::unique_ptr<SystemMenuDesktop> m_menuDesktop;
  AppDelegate *m_delegate;
  WindowOpener *m_windows;
  MenuBarExtra *m_menuBarExtra;
  // The updater and what it reaches; declared so that the updater goes first.
  std::unique_ptr<SystemUpdateClock> m_updateClock;
  std::unique_ptr<PackageInstaller> m_packageInstaller;
  std::unique_ptr<UpdateApplicationHost> m_updateHost;
  std::unique_ptr<UpdaterManager> m_updater;
  std::unique_ptr<StudioServices> m_studioServices;
  // Gives back what a burst of work freed once the application goes quiet.
  std::unique_ptr<SystemFreedMemory> m_freedMemory;
  std::unique_ptr<QuietMemoryRelease> m_memoryRelease;
  LaunchTurns *m_launchTurns;
  // Requests of opened files waiting for their check, the first one checking.
  QList<QList<QUrl>> m_openRequests;
  // Opened images being copied into the history, and the editors opened images show.
  QSet<QString> m_importingImages;
  QHash<QString, QPointer<QWidget>> m_openedEditors;
  bool m_quitInProgress = false;
  bool m_systemQuit = false;
  std::function<void(bool quitting)> m_quitAnswer;
};
