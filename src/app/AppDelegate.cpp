#include "AppDelegate.h"

#include "app/LaunchTurns.h"

#include "capture/HotkeyManager.h"
#include "capture/Notices.h"
#include "capture/ScreenshotHistoryStore.h"
#include "desktop/AfterCaptureActions.h"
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
#include "ui/FailureAlert.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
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

AppDelegate::AppDelegate(ScreenshotHistoryStore &history, ScreenRecordingManager &recorder, PoboHost &pobo,
                         StudioProjectRegistry &studioProjects, CaptureLibraryModel &library,
                         CaptureLibraryIndex &libraryIndex, WelcomeWindowController &welcome, QThreadPool &jobs,
                         QObject *parent)
    : QObject(parent), m_history(history), m_recorder(recorder), m_pobo(pobo), m_library(library), m_libraryIndex(libraryIndex),
      m_welcome(welcome), m_jobs(jobs) {
  quitServices.flushDrafts = [projects = &studioProjects] {
    // One alert names every project whose unsaved edits could not be kept.
    const QStringList failed = projects->flushDrafts();
    if (failed.isEmpty()) return;
    FailureAlert::present(delegateTr("The unsaved edits of a recording project could not be kept"),
                          Failure(delegateTr("Not kept: ") + failed.join(QStringLiteral(", ")) + QStringLiteral(".")),
                          delegateTr("Save the project in the Studio before quitting to keep its edits."));
  };
  quitServices.unsavedProjectCount = [projects = &studioProjects] { return projects->unsavedProjectCount(); };
  quitServices.recordingState = [&recorder] { return recorder.state(); };
  quitServices.runAlert = &AppDelegate::presentAlert;
  quitServices.importRecording = [this](const RecordingSession &session) {
    m_history.importRecordingSession(session.directoryURL);
  };
}

void AppDelegate::applicationDidFinishLaunching(bool loginLaunch, LaunchTurns &turns) {
  // A tray application keeps running with no window open.
  QApplication::setQuitOnLastWindowClosed(false);
  // Before any call can come in: a capture asked for right at start is imported
  // after what a kill cut off is swept, never beside it.
  RecordingRecoveryCoordinator::recoverInterruptedRecordings(m_jobs, m_recordingRecovery);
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
  // Notices of what a call did meanwhile (a capture's "Captured.") wait for the
  // mascot, which says them once it is there.
  auto early = std::make_shared<QList<Notice>>();
  Notices::setPresenter([early](const Notice &notice) { early->append(notice); });
  turns.then([this, early] {
    m_pobo.start();
    for (const Notice &notice : std::exchange(*early, {})) Notices::show(notice);
    if (isWaylandSession(QProcessEnvironment::systemEnvironment())) noticeWaylandLimits();
  });
  turns.then([] {
    HotkeyManager::shared().installEventHandlerIfNeeded();
    HotkeyManager::shared().reloadHotkeys();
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
  Notices::show(NoticeKind::warning, QCoreApplication::translate("AppDelegate", "Glimmora needs an X11 session."),
                QCoreApplication::translate("AppDelegate",
                                            "Under Wayland, other apps' windows cannot be captured and the capture "
                                            "shortcuts do not work. Choose an X11 session at login."),
                std::nullopt, true, false, 8.0);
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
  quitServices.flushDrafts();
  const int unsavedProjects = quitServices.unsavedProjectCount();
  const int unsavedCaptures = quitServices.unsavedCaptureCount();
  const bool recording = quitServices.recordingState() != ScreenRecordingState::idle;

  if (request == QuitRequest::system) {
    if (!recording) return TerminateReply::terminateNow;
    finishRecordingThenQuit();
    return TerminateReply::terminateLater;
  }

  QPointer<AppDelegate> self(this);
  if (recording) {
    quitServices.runAlert(recordingQuitAlert(unsavedCaptures), [self, quit](int button) {
      if (!self || quit != self->m_quit) return;
      if (button != 1) return self->reply(quit, false);
      if (self->quitServices.recordingState() != ScreenRecordingState::idle)
        self->finishRecordingThenQuit();
      else
        // The recording ended while the alert was up.
        self->terminationCompletion(std::nullopt);
    });
    return TerminateReply::terminateLater;
  }

  if (unsavedCaptures == 0) return TerminateReply::terminateNow;
  quitServices.runAlert(unsavedCapturesQuitAlert(unsavedCaptures, unsavedProjects), [self, quit](int button) {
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
  if (replyToApplicationShouldTerminate) replyToApplicationShouldTerminate(shouldTerminate);
}

void AppDelegate::terminationCompletion(const std::optional<RecordingSession> &recording) {
  const quint64 quit = m_quit;
  QTimer::singleShot(0, this, [this, recording, quit] {
    if (recording && quitServices.importRecording) quitServices.importRecording(*recording);
    reply(quit, true);
  });
}

void AppDelegate::presentAlert(const QuitAlert &alert, std::function<void(int)> done) {
  auto *box = new QMessageBox(QMessageBox::NoIcon, QString(), alert.message);
  box->setAttribute(Qt::WA_DeleteOnClose);
  FailureAlert::useWarningSymbol(*box);
  box->setTextFormat(Qt::PlainText);
  box->setInformativeText(alert.information);
  QList<QPushButton *> buttons;
  for (const QString &title : alert.buttons) buttons << box->addButton(title, QMessageBox::ActionRole);
  if (!buttons.isEmpty()) box->setDefaultButton(buttons.first());
  box->setEscapeButton(buttons.isEmpty() ? nullptr : buttons.first());
  box->setWindowFlag(Qt::WindowStaysOnTopHint);
  // Shown without a loop of its own: nothing that hides or closes windows
  // meanwhile can make it answer for the user.
  QObject::connect(box, &QMessageBox::finished, box, [box, buttons, done = std::move(done)] {
    done(int(buttons.indexOf(qobject_cast<QPushButton *>(box->clickedButton()))));
  });
  box->open();
  box->raise();
  box->activateWindow();
}
