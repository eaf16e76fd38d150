#pragma once

#include "app/AppRecordingRecovery.h"
#include "recording/RecordingSession.h"
#include "recording/ScreenRecordingManager.h"

#include <QList>
#include <QObject>
#include <QProcessEnvironment>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class ScreenRecordingManager;
class ScreenshotHistoryStore;

// The texts and buttons of one quit confirmation; the first button is the default.
struct QuitAlert {
  QString message;
  QString information;
  QStringList buttons;

  bool operator==(const QuitAlert &) const = default;
};

// The confirmation while a recording is still in progress.
[[nodiscard]] QuitAlert recordingQuitAlert(int unsavedCaptures);
// The confirmation for shelf captures that were never saved.
[[nodiscard]] QuitAlert unsavedCapturesQuitAlert(int unsavedCaptures, int unsavedProjects);

class AppNotices;
class CaptureLibraryIndex;
class CaptureLibraryModel;
class HotkeyManager;
class LaunchTurns;
class PoboHost;
class QThreadPool;
class QuitAlerts;
class QuitRecording;
class QuitUnsavedWork;
class RecordingAlerts;
class WelcomeWindowController;

// Runs the launch sequence, decides what the user sees after launch, receives
// opened files and reopen requests, and guards quitting.
class AppDelegate final : public QObject {
  Q_OBJECT
public:
  enum class TerminateReply { terminateNow, terminateCancel, terminateLater };
  // Who asked: the user (the Quit command), or the system (a signal, the
  // session ending), which is never asked back.
  enum class QuitRequest { user, system };

  // `history` takes recordings finished during the quit and recovers interrupted imports at launch;
  // `recorder` is finished before quitting, and its folder left alone by the launch's recovery,
  // which tells what it brought back through `recordingAlerts`; `pobo` is started with the launch
  // and from then on says the application's `notices`; `hotkeys` are registered with the launch;
  // the quit guard reads `unsaved` and `recording` and asks through `alerts`; `library` opens
  // after launch or on a reopen, `libraryIndex` starts a while after launch, and `welcome` shows
  // the welcome window at a first launch; the launch's recovery reads on `jobs`.
  AppDelegate(ScreenshotHistoryStore &history, ScreenRecordingManager &recorder, RecordingAlerts &recordingAlerts,
              PoboHost &pobo, AppNotices &notices, HotkeyManager &hotkeys,
              QuitUnsavedWork &unsaved, QuitRecording &recording, QuitAlerts &alerts,
              CaptureLibraryModel &library, CaptureLibraryIndex &libraryIndex, WelcomeWindowController &welcome,
              QThreadPool &jobs, QObject *parent = nullptr);

  bool openedFilesAtLaunch = false;
  QList<QUrl> pendingOpenURLs;
  std::function<void(const QList<QUrl> &)> onOpenFiles;

  // `loginLaunch`: started by the session's autostart entry. Recovers what a
  // kill cut off at once; the appearance, the mascot, the hot keys and then
  // the launch decision (the welcome or the library) go to `turns`.
  void applicationDidFinishLaunching(bool loginLaunch, LaunchTurns &turns);
  void openFiles(const QList<QUrl> &urls);
  // Always false: the library's show operation is all a reopen does.
  bool applicationShouldHandleReopen(bool hasVisibleWindows);
  // A user's quit shows the alerts; their answer arrives through
  // terminationReplied (the reply is then terminateLater). A
  // system quit asks nothing: drafts are written, a recording is finished as
  // on Stop, and the captures stay in the history.
  TerminateReply applicationShouldTerminate(QuitRequest request = QuitRequest::user);

  // Milliseconds from launch to the start of the library index.
  int libraryIndexDelayMs = 5000;

  // Whether the desktop session is a Wayland one (the application then runs
  // on XWayland), judged from the session's environment.
  [[nodiscard]] static bool isWaylandSession(const QProcessEnvironment &environment);
  // Says once, through the notices, what does not work under Wayland.
  void noticeWaylandLimits();

Q_SIGNALS:
  // The launch decision ran; tells what it chose (for diagnostics and tests).
  void launchDecided(const QString &outcome);
  // Answers a terminate-later reply: true quits, false keeps running.
  void terminationReplied(bool shouldTerminate);

private:
  void launchDecision(bool loginLaunch);
  void finishRecordingThenQuit();
  void terminationCompletion(const std::optional<RecordingSession> &recording);
  void reply(quint64 quit, bool shouldTerminate);

  // Each quit's number: an answer to an older one (a user's alert a system
  // quit overtook) is dropped.
  quint64 m_quit = 0;
  ScreenshotHistoryStore &m_history;
  ScreenRecordingManager &m_recorder;
  RecordingAlerts &m_recordingAlerts;
  PoboHost &m_pobo;
  AppNotices &m_notices;
  HotkeyManager &m_hotkeys;
  QuitUnsavedWork &m_unsaved;
  QuitRecording &m_recording;
  QuitAlerts &m_alerts;
  CaptureLibraryModel &m_library;
  CaptureLibraryIndex &m_libraryIndex;
  WelcomeWindowController &m_welcome;
  QThreadPool &m_jobs;
  // What the launch's recovery of interrupted recordings reaches.
  AppRecordingRecovery m_recordingRecovery{m_history, m_recorder};
};
