#include "AppDelegate.h"

#include "app/AppNotices.h"
#include "app/LaunchTurns.h"
#include "app/QuitAlerts.h"
#include "app/QuitRecording.h"
#include "app/QuitUnsavedWork.h"

#include "capture/HotkeyManager.h"
#include "capture/ScreenshotHistoryStore.h"
#include "capture/AfterCaptureActions.h"
#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "mascot/widgets/PoboHost.h"
#include "platform/Appearance.h"
#include "platform/UserDefaults.h"
#include "recording/RecordingProjectStore.h"
#include "settings/WelcomeWindowController.h"
#include "settings/model/SettingsTab.h"
#include "settings/model/WelcomeProgress.h"
#include "ui/ApplicationPalette.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

namespace {
QString delegateTr(const char *text) { return QCoreApplication::translate("AppDelegate", text); }
}  // namespace

QuitAlert recordingQuitAlert(int unsavedCaptures) {
  QuitAlert alert;
  alert.message = delegateTr("A screen recording is still in progress");
  const QString lead = delegateTr("Glimmora will finish and save the recording before quitting.");
  if (unsavedCaptures <= 0)
    alert.information = lead + QStringLiteral(" ") + delegateTr("This can take a moment for a long recording.");
  else if (unsavedCaptures == 1)
    alert.information = lead + QStringLiteral(" ") +
                        delegateTr("You also have 1 capture that is not in your save folder; it stays in the library.");
  else
    alert.information = lead + QStringLiteral(" ") + delegateTr("You also have ") + QString::number(unsavedCaptures) +
                        delegateTr(" captures that are not in your save folder; they stay in the library.");
  alert.buttons = {delegateTr("Cancel"), delegateTr("Finish Recording and Quit")};
  return alert;
}

QuitAlert unsavedCapturesQuitAlert(int unsavedCaptures, int unsavedProjects) {
  QuitAlert alert;
  alert.message = unsavedCaptures == 1 ? delegateTr("You have 1 unsaved capture")
                                       : delegateTr("You have ") + QString::number(unsavedCaptures) + delegateTr(" unsaved captures");
  // The setting is named as the settings window shows it.
  alert.information = delegateTr("These captures stay in the library, but they are not in your save folder. To save every "
                                 "capture there automatically, turn on \u201c%1\u201d in Settings under %2.")
                          .arg(title(AfterCaptureAction::save), title(SettingsTab::screenshots));
  if (unsavedProjects == 1)
    alert.information += QStringLiteral("\n\n") +
                         delegateTr("1 recording project has unsaved edits. Those are kept and restored the next time you "
                            "open them.");
  else if (unsavedProjects >= 2)
    alert.information += QStringLiteral("\n\n") + QString::number(unsavedProjects) +
                         delegateTr(" recording projects have unsaved edits. Those are kept and restored the next time you "
                            "open them.");
  alert.buttons = {delegateTr("Cancel"), delegateTr("Quit Anyway")};
  return alert;
}

AppDelegate::AppDelegate(ScreenshotHistoryStore &history, ScreenRecordingManager &recorder,
                         RecordingAlerts &recordingAlerts, PoboHost &pobo, AppNotices &notices, HotkeyManager &hotkeys,
                         QuitUnsavedWork &unsaved, QuitRecording &recording, QuitAlerts &alerts, CaptureLibraryModel &library,
                         CaptureLibraryIndex &libraryIndex, WelcomeWindowController &welcome, QThreadPool &jobs,
                         QObject *parent)
    : QObject(parent), m_history(history), m_recorder(recorder), m_recordingAlerts(recordingAlerts), m_pobo(pobo),
      m_notices(notices), m_hotkeys(hotkeys), m_unsaved(unsaved), m_recording(recording), m_alerts(alerts),
      m_library(library), m_libraryIndex(libraryIndex), m_welcome(welcome), m_jobs(jobs) {}

void AppDelegate::applicationDidFinishLaunching(bool loginLaunch, LaunchTurns &turns) {
  // A tray application keeps running with no window open.
  QApplication::setQuitOnLastWindowClosed(false);
  // Before any call can come in: a capture asked for right at start is imported
  // after what a kill cut off is swept, never beside it.
  RecordingRecoveryCoordinator::recoverInterruptedRecordings(m_jobs, m_recordingRecovery, m_recordingAlerts);
  // Captures whose import failed last time are kept for now; copies cut off by a kill are removed.
  m_history.recoverInterruptedImports();
  QTimer::singleShot(libraryIndexDelayMs, &m_libraryIndex, &CaptureLibraryIndex::start);
  // What only the user sees follows the bus name, a step per turn: a call waits
  // for one step at most. Read the desktop's appearance before the first
  // window paints; what Qt draws itself (alerts, file dialogs, menus) follows it too.
  turns.then([] {
    Appearance::shared();
    ApplicationPalette::follow();
  });
  // Notices of what a call did meanwhile (a capture's "Captured.") wait in
  // `m_notices` for the mascot, which says them once it is there.
  turns.then([this] {
    m_pobo.start();
    m_notices.present(m_pobo);
    if (isWaylandSession(QProcessEnvironment::systemEnvironment())) noticeWaylandLimits();
  });
  turns.then([this] {
    m_hotkeys.installEventHandlerIfNeeded();
    m_hotkeys.reloadHotkeys();
  });
  // Last, with the hot keys held: files opened with the launch arrive first.
  turns.then([this, loginLaunch] { launchDecision(loginLaunch); });
}

bool AppDelegate::isWaylandSession(const QProcessEnvironment &environment) {
  return environment.value(QStringLiteral("XDG_SESSION_TYPE")).compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0 ||
         !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

void AppDelegate::noticeWaylandLimits() {
  // Grabs and global keys go through X11, which XWayland keeps to its own clients.
  m_notices.show(Notice{.kind = NoticeKind::warning,
                        .title = QCoreApplication::translate("AppDelegate", "Glimmora needs an X11 session."),
                        .detail = QCoreApplication::translate("AppDelegate",
                                                              "Under Wayland, other apps' windows cannot be captured "
                                                              "and the capture shortcuts do not work. Choose an X11 "
                                                              "session at login."),
                        .important = true,
                        .seconds = 8.0});
}

void AppDelegate::launchDecision(bool loginLaunch) {
  const bool welcomeDone = UserDefaults::standard().boolValue(WelcomeProgress::kDoneKey);
  if (loginLaunch && welcomeDone) {
    Q_EMIT launchDecided(QStringLiteral("silent"));
    return;
  }
  if (openedFilesAtLaunch) {
    Q_EMIT launchDecided(QStringLiteral("files"));
    return;
  }
  if (welcomeDone) {
    m_library.show();
    Q_EMIT launchDecided(QStringLiteral("library"));
    return;
  }
  m_welcome.show(true, true);
  Q_EMIT launchDecided(QStringLiteral("welcome"));
}

void AppDelegate::openFiles(const QList<QUrl> &urls) {
  openedFilesAtLaunch = true;
  if (onOpenFiles)
    onOpenFiles(urls);
  else
    pendingOpenURLs += urls;
}

bool AppDelegate::applicationShouldHandleReopen(bool) {
  m_library.show();
  return false;
}

AppDelegate::TerminateReply AppDelegate::applicationShouldTerminate(QuitRequest request) {
  const quint64 quit = ++m_quit;
  m_unsaved.flushDrafts();
  const int unsavedProjects = m_unsaved.unsavedProjectCount();
  const int unsavedCaptures = m_unsaved.unsavedCaptureCount();
  const bool recording = m_recording.recordingState() != ScreenRecordingState::idle;

  if (request == QuitRequest::system) {
    if (!recording) return TerminateReply::terminateNow;
    finishRecordingThenQuit();
    return TerminateReply::terminateLater;
  }

  QPointer<AppDelegate> self(this);
  if (recording) {
    m_alerts.runAlert(recordingQuitAlert(unsavedCaptures), [self, quit](int button) {
      if (!self || quit != self->m_quit) return;
      if (button != 1) return self->reply(quit, false);
      if (self->m_recording.recordingState() != ScreenRecordingState::idle)
        self->finishRecordingThenQuit();
      else
        // The recording ended while the alert was up.
        self->terminationCompletion(std::nullopt);
    });
    return TerminateReply::terminateLater;
  }

  if (unsavedCaptures == 0) return TerminateReply::terminateNow;
  m_alerts.runAlert(unsavedCapturesQuitAlert(unsavedCaptures, unsavedProjects), [self, quit](int button) {
    if (self) self->reply(quit, button == 1);
  });
  return TerminateReply::terminateLater;
}

void AppDelegate::finishRecordingThenQuit() {
  ScreenRecordingManager &manager = m_recorder;
  QPointer<AppDelegate> self(this);
  manager.terminationCompletion = [self](const std::optional<RecordingSession> &recording) {
    if (self) self->terminationCompletion(recording);
  };
  if (manager.finishAction() != ScreenRecordingFinishAction::terminate)
    manager.setFinishAction(ScreenRecordingFinishAction::terminate);
  manager.stopCaptureAndFinish();
}

void AppDelegate::reply(quint64 quit, bool shouldTerminate) {
  if (quit != m_quit) return;
  Q_EMIT terminationReplied(shouldTerminate);
}

void AppDelegate::terminationCompletion(const std::optional<RecordingSession> &recording) {
  const quint64 quit = m_quit;
  QTimer::singleShot(0, this, [this, recording, quit] {
    if (recording) m_recording.importRecording(*recording);
    reply(quit, true);
  });
}
