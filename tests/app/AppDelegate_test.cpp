#include "app/AppDelegate.h"
#include "app/AppNotices.h"
#include "app/LaunchTurns.h"
#include "capture/Notices.h"
#include "capture/HotkeyManager.h"
#include "support/FakeRecordingPorts.h"
#include "support/StillsOnlyRecordings.h"
#include "mascot/PoboSprites.h"
#include "mascot/PoboObservation.h"
#include "mascot/widgets/PoboEnvironment.h"
#include "mascot/widgets/NoticePill.h"
#include "mascot/widgets/PoboHost.h"

#include "artwork/MascotArt.h"
#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "platform/AppPaths.h"
#include "platform/UserDefaults.h"
#include "recording/CameraRecordingManager.h"
#include "recording/ScreenRecordingManager.h"
#include "settings/SettingsContext.h"
#include "settings/WelcomeWindowController.h"
#include "settings/model/SettingsNavigation.h"
#include "support/FakeAppServices.h"
#include "support/FakeGlobalHotkeys.h"
#include "support/FakeMascotServices.h"
#include "support/FakeSettingsServices.h"
#include "support/FakeLibraryServices.h"
#include "support/FakeRecordingServices.h"
#include "support/TestEnvironment.h"

#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct AlertCase {
  const char *name;
  QuitAlert alert;
  const char *message;
  const char *information;
};

// What the captures' alert says is true: they stay in the library; only the
// save folder lacks them, and the setting named is the one Settings shows.
const char kNotSaved[] = "These captures stay in the library, but they are not in your save folder. To save every "
                         "capture there automatically, turn on \u201cSave to the folder\u201d in Settings under Captures.";

const AlertCase kAlerts[] = {
    {"recording_alone", recordingQuitAlert(0), "A screen recording is still in progress",
     "Glimmora will finish and save the recording before quitting. This can take a moment for a long recording."},
    {"recording_one_capture", recordingQuitAlert(1), "A screen recording is still in progress",
     "Glimmora will finish and save the recording before quitting. You also have 1 capture that is not in your save "
     "folder; it stays in the library."},
    {"recording_three_captures", recordingQuitAlert(3), "A screen recording is still in progress",
     "Glimmora will finish and save the recording before quitting. You also have 3 captures that are not in your "
     "save folder; they stay in the library."},
    {"one_capture", unsavedCapturesQuitAlert(1, 0), "You have 1 unsaved capture", kNotSaved},
    {"two_captures_one_project", unsavedCapturesQuitAlert(2, 1), "You have 2 unsaved captures",
     "These captures stay in the library, but they are not in your save folder. To save every capture there "
     "automatically, turn on \u201cSave to the folder\u201d in Settings under Captures.\n\n1 recording project has unsaved "
     "edits. Those are kept and restored the next time you open them."},
    {"twelve_captures_three_projects", unsavedCapturesQuitAlert(12, 3), "You have 12 unsaved captures",
     "These captures stay in the library, but they are not in your save folder. To save every capture there "
     "automatically, turn on \u201cSave to the folder\u201d in Settings under Captures.\n\n3 recording projects have unsaved "
     "edits. Those are kept and restored the next time you open them."},
};

class QuitAlertTexts : public testing::TestWithParam<AlertCase> {};

// The welcome window's hand-offs: closing it opens the real library; the rest is counted.
class LibraryShowingNeighbours final : public SettingsNeighbours, public SettingsWindowCount {
public:
  explicit LibraryShowingNeighbours(CaptureLibraryModel &library) : m_library(library) {}
  void showLibrary(std::optional<CaptureLibraryFilter> filter) override { m_library.show(filter); }
  void showWelcomeAgain() override { ++welcomeShows; }
  void resyncLibraryIndex() override { ++indexSyncs; }
  [[nodiscard]] QWidget *makeMascotSection() override { return nullptr; }
  void enterRegularPolicy() override { ++windowsShown; }
  void leaveRegularPolicy() override { --windowsShown; }

  int welcomeShows = 0;
  int indexSyncs = 0;
  int windowsShown = 0;

private:
  CaptureLibraryModel &m_library;
};

// What a delegate is built with: a history of stills, the mascot host it starts with the launch
// and the quit guard's surroundings, which no test here asks.
struct DelegateParts {
  DelegateParts() {
    // The library scans the application's own folders, in the test's home.
    libraryServices.history.directory = AppPaths::applicationSupportDirectory() + QStringLiteral("/History");
    libraryServices.history.recordings = AppPaths::applicationSupportDirectory() + QStringLiteral("/Recordings");
  }

  QThreadPool jobs;
  testsupport::StillsHistory history{testsupport::sandboxHome() + QStringLiteral("/delegate-history")};
  PoboSprites sprites{&MascotArt::picture};
  // A desktop where nothing moves and nothing runs, as the mascot may see it when a launch starts it.
  testsupport::FakePoboDesktop desktop = [] {
    testsupport::FakePoboDesktop still;
    still.stopped = true;
    still.motionReduced = true;
    still.lowestChance = true;
    return still;
  }();
  testsupport::FakePoboRecording mascotRecording;
  testsupport::FakePoboWork mascotWork;
  testsupport::FakePoboCommands mascotCommands;
  testsupport::FakePoboLibraryFeed mascotLibrary;
  testsupport::FakePoboHandoffs mascotHandoffs;
  PoboHost pobo{std::make_unique<testsupport::FakeGlobalHotkeys>(), UserDefaults::standard(),
                PoboEnvironment{desktop, mascotRecording, mascotWork, mascotCommands, UserDefaults::standard(),
                                mascotLibrary, mascotHandoffs, mascotHandoffs},
                sprites};
  // The quit guard's surroundings; no quit is asked here.
  testsupport::FakeQuitWork work;
  testsupport::FakeQuitAlerts alerts;
  testsupport::FakeCameraPreview cameraPreview;
  CameraRecordingManager camera{cameraPreview};
  testsupport::FakeRecordingServices recording;
  ScreenRecordingManager recorder{camera,           recording.desktop,      recording.shelf,
                                  recording.naming, recording.teleprompter, recording.alerts, recording.shortcutKeys, recording.defaults};
  // The library the launch opens and whose index it starts, and the welcome window with its settings.
  UserDefaults libraryDefaults{testsupport::sandboxHome() + QStringLiteral("/delegate-library.json")};
  testsupport::FakeLibraryIndexPacing libraryPacing;
  testsupport::FakeLibraryServices libraryServices;
  CaptureLibraryIndex libraryIndex{testsupport::sandboxHome() + QStringLiteral("/delegate-library-index"), libraryDefaults,
                                   libraryPacing, libraryServices.pictures};
  CaptureLibraryModel library{libraryServices.history, libraryServices.projects, libraryServices.pictures,
                              libraryServices.neighbours, libraryServices.shelf};
  // Where the delegate's notices wait for the mascot, and the capture keys it registers.
  AppNotices notices;
  HotkeyManager hotkeys{std::make_unique<testsupport::FakeGlobalHotkeys>(), UserDefaults::standard(), notices};
  SettingsNavigation navigation;
  testsupport::FakeSettingsDesktop settingsDesktop;
  LibraryShowingNeighbours settingsNeighbours{library};
  std::unique_ptr<SettingsContext> settings = SettingsContext::makeStandard(
      UserDefaults::standard(), hotkeys, navigation, settingsDesktop, settingsNeighbours, settingsNeighbours);
  WelcomeWindowController welcome{*settings};
};

// A quit guard whose surroundings the test sets: the unsaved work and the
// recording state in `work`, the alerts' answers in `alerts`.
struct QuitHarness {
  DelegateParts parts;
  testsupport::FakeQuitWork work;
  testsupport::FakeQuitAlerts alerts;
  AppDelegate delegate{parts.history.store, parts.recorder, parts.recording.alerts, parts.pobo, parts.notices,
                       parts.hotkeys, work, work, alerts,
                       parts.library, parts.libraryIndex, parts.welcome, parts.jobs};
  // What the recording state turns to while the alert is up.
  ScreenRecordingState stateAfterAlert = ScreenRecordingState::idle;
  QList<bool> replies;

  QuitHarness() {
    alerts.whileShown = [this] { work.state = stateAfterAlert; };
    QObject::connect(&delegate, &AppDelegate::terminationReplied, [this](bool quit) { replies << quit; });
  }
};

}  // namespace

TEST_P(QuitAlertTexts, MatchExactly) {
  EXPECT_EQ(GetParam().alert.message, QString::fromUtf8(GetParam().message));
  EXPECT_EQ(GetParam().alert.information, QString::fromUtf8(GetParam().information));
}

INSTANTIATE_TEST_SUITE_P(Texts, QuitAlertTexts, testing::ValuesIn(kAlerts),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(QuitAlertTexts, ButtonsInOrderWithCancelFirst) {
  EXPECT_EQ(recordingQuitAlert(0).buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Finish Recording and Quit")}));
  EXPECT_EQ(unsavedCapturesQuitAlert(2, 0).buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Quit Anyway")}));
}

TEST(QuitGuard, NothingUnsavedQuitsAtOnceAfterWritingDrafts) {
  QuitHarness h;
  h.work.projects = 3;
  EXPECT_EQ(h.delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::terminateNow);
  EXPECT_EQ(h.work.drafts, 1);
  EXPECT_TRUE(h.alerts.shown.isEmpty());
}

TEST(QuitGuard, UnsavedCapturesAskAndTheAnswerDecides) {
  QuitHarness h;
  h.work.captures = 2;
  h.work.projects = 1;
  h.alerts.answer = 0;
  EXPECT_EQ(h.delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::terminateLater);
  ASSERT_EQ(h.alerts.shown.size(), 1);
  EXPECT_EQ(h.alerts.shown.first(), unsavedCapturesQuitAlert(2, 1));
  EXPECT_EQ(h.replies, QList<bool>{false});
  h.alerts.answer = 1;
  EXPECT_EQ(h.delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::terminateLater);
  EXPECT_EQ(h.replies, (QList<bool>{false, true}));
  EXPECT_EQ(h.work.drafts, 2);
}

TEST(QuitGuard, TheAlertAnswersLaterWithoutHoldingTheCaller) {
  QuitHarness h;
  h.work.captures = 1;
  h.alerts.answersAtOnce = false;
  EXPECT_EQ(h.delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::terminateLater);
  EXPECT_TRUE(h.replies.isEmpty());
  ASSERT_TRUE(h.alerts.pending);
  h.alerts.pending(1);
  EXPECT_EQ(h.replies, QList<bool>{true});
}

// SIGTERM, SIGINT and the session's end: nothing is asked and nothing is lost.
TEST(QuitGuard, ASystemQuitAsksNothingAndQuitsAtOnce) {
  QuitHarness h;
  h.work.captures = 2;
  h.work.projects = 1;
  EXPECT_EQ(h.delegate.applicationShouldTerminate(AppDelegate::QuitRequest::system),
            AppDelegate::TerminateReply::terminateNow);
  EXPECT_TRUE(h.alerts.shown.isEmpty());
  EXPECT_EQ(h.work.drafts, 1) << "pending drafts are written first";
}

TEST(QuitGuard, ASystemQuitOvertakesAUsersAlert) {
  QuitHarness h;
  h.work.captures = 1;
  h.alerts.answersAtOnce = false;
  EXPECT_EQ(h.delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::terminateLater);
  ASSERT_TRUE(h.alerts.pending);
  EXPECT_EQ(h.delegate.applicationShouldTerminate(AppDelegate::QuitRequest::system),
            AppDelegate::TerminateReply::terminateNow);
  // The user's late "Cancel" no longer counts.
  h.alerts.pending(0);
  EXPECT_TRUE(h.replies.isEmpty());
}

TEST(QuitGuard, ASystemQuitFinishesARecordingAsStopDoes) {
  QuitHarness h;
  h.work.state = ScreenRecordingState::recording;
  h.work.captures = 1;
  EXPECT_EQ(h.delegate.applicationShouldTerminate(AppDelegate::QuitRequest::system),
            AppDelegate::TerminateReply::terminateLater);
  EXPECT_TRUE(h.alerts.shown.isEmpty());
  ScreenRecordingManager &manager = h.parts.recorder;
  EXPECT_EQ(manager.finishAction(), ScreenRecordingFinishAction::terminate);
  // The manager had nothing recording: the quit goes on.
  EXPECT_TRUE(testsupport::waitUntil([&] { return h.replies == QList<bool>{true}; }));
  manager.setFinishAction(ScreenRecordingFinishAction::preview);
}

class QuitGuardWhileRecording : public testing::TestWithParam<ScreenRecordingState> {};

TEST_P(QuitGuardWhileRecording, AsksAboutTheRecordingFirst) {
  QuitHarness h;
  h.work.state = GetParam();
  h.stateAfterAlert = GetParam();
  h.work.captures = 1;
  h.alerts.answer = 0;
  EXPECT_EQ(h.delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::terminateLater);
  ASSERT_EQ(h.alerts.shown.size(), 1);
  EXPECT_EQ(h.alerts.shown.first(), recordingQuitAlert(1));
  EXPECT_EQ(h.replies, QList<bool>{false});
}

INSTANTIATE_TEST_SUITE_P(States, QuitGuardWhileRecording,
                         testing::Values(ScreenRecordingState::starting, ScreenRecordingState::recording,
                                         ScreenRecordingState::paused, ScreenRecordingState::finishing));

TEST(QuitGuard, RecordingThatEndedDuringTheAlertQuitsWithoutWaiting) {
  QuitHarness h;
  h.work.state = ScreenRecordingState::recording;
  h.stateAfterAlert = ScreenRecordingState::idle;
  h.alerts.answer = 1;
  EXPECT_EQ(h.delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::terminateLater);
  EXPECT_TRUE(testsupport::waitUntil([&] { return h.replies == QList<bool>{true}; }));
}

TEST(QuitGuard, FinishingARecordingHandsTheQuitToTheManager) {
  QuitHarness h;
  h.work.state = ScreenRecordingState::recording;
  h.stateAfterAlert = ScreenRecordingState::recording;
  h.alerts.answer = 1;
  EXPECT_EQ(h.delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::terminateLater);
  ScreenRecordingManager &manager = h.parts.recorder;
  EXPECT_EQ(manager.finishAction(), ScreenRecordingFinishAction::terminate);
  // The manager finished with no recording (it was idle): the quit goes on.
  EXPECT_TRUE(testsupport::waitUntil([&] { return h.replies == QList<bool>{true}; }));
  EXPECT_TRUE(h.work.imported.isEmpty());
  manager.setFinishAction(ScreenRecordingFinishAction::preview);
}

TEST(AppDelegateFiles, FilesBeforeTheHandlerAreQueuedInOrder) {
  DelegateParts parts;
  AppDelegate delegate(parts.history.store, parts.recorder, parts.recording.alerts, parts.pobo, parts.notices,
                       parts.hotkeys, parts.work, parts.work, parts.alerts, parts.library, parts.libraryIndex,
                       parts.welcome, parts.jobs);
  const QUrl a = QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"));
  const QUrl b = QUrl::fromLocalFile(QStringLiteral("/tmp/b.png"));
  delegate.openFiles({a});
  delegate.openFiles({b});
  EXPECT_TRUE(delegate.openedFilesAtLaunch);
  EXPECT_EQ(delegate.pendingOpenURLs, (QList<QUrl>{a, b}));
  QList<QUrl> received;
  delegate.onOpenFiles = [&](const QList<QUrl> &urls) { received += urls; };
  delegate.openFiles({a});
  EXPECT_EQ(received, QList<QUrl>{a});
}

namespace {

struct LaunchCase {
  const char *name;
  bool welcomeDone;
  bool loginLaunch;
  bool filesOpened;
  const char *outcome;
};

class LaunchDecision : public testing::TestWithParam<LaunchCase> {};

}  // namespace

TEST_P(LaunchDecision, ChoosesWhatTheUserSees) {
  auto &defaults = UserDefaults::standard();
  defaults.remove(QStringLiteral("glimmora.welcomeDone"));
  if (GetParam().welcomeDone) defaults.setBool(QStringLiteral("glimmora.welcomeDone"), true);
  defaults.setBool(QStringLiteral("poboEnabled"), false);
  defaults.setBool(QStringLiteral("poboSideTab"), false);
  DelegateParts parts;
  AppDelegate delegate(parts.history.store, parts.recorder, parts.recording.alerts, parts.pobo, parts.notices,
                       parts.hotkeys, parts.work, parts.work, parts.alerts, parts.library, parts.libraryIndex,
                       parts.welcome, parts.jobs);
  delegate.libraryIndexDelayMs = 50;
  QSignalSpy decided(&delegate, &AppDelegate::launchDecided);
  int libraryOpens = 0;
  parts.library.installOpener([&] { ++libraryOpens; });
  // The decision comes last, with the mascot already started.
  bool mascotBeforeDecision = false;
  QObject::connect(&delegate, &AppDelegate::launchDecided, [&] { mascotBeforeDecision = parts.pobo.noticePill().isShowing(); });
  LaunchTurns turns;
  delegate.applicationDidFinishLaunching(GetParam().loginLaunch, turns);
  // What the user sees waits for the next turns; a notice meanwhile waits for the mascot.
  EXPECT_GT(turns.pending(), 0);
  EXPECT_FALSE(parts.pobo.noticePill().isShowing());
  parts.notices.show(Notice{.kind = NoticeKind::success, .title = QStringLiteral("Captured.")});
  EXPECT_FALSE(parts.pobo.noticePill().isShowing());
  if (GetParam().filesOpened) delegate.openFiles({QUrl::fromLocalFile(QStringLiteral("/tmp/x.pdf"))});
  ASSERT_TRUE(testsupport::waitUntil([&] { return decided.count() == 1; }));
  EXPECT_TRUE(mascotBeforeDecision);
  EXPECT_EQ(turns.pending(), 0);
  // The mascot is off here: the notice shows in the pill.
  EXPECT_TRUE(parts.pobo.noticePill().isShowing());
  const QString outcome = decided.first().first().toString();
  EXPECT_EQ(outcome, QString::fromLatin1(GetParam().outcome));
  EXPECT_EQ(libraryOpens, outcome == QLatin1String("library") ? 1 : 0);
  EXPECT_EQ(parts.welcome.window() != nullptr, outcome == QLatin1String("welcome"));
  EXPECT_TRUE(testsupport::waitUntil([&] { return parts.libraryIndex.started(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchDecision,
    testing::Values(LaunchCase{"first_launch", false, false, false, "welcome"},
                    LaunchCase{"welcome_done", true, false, false, "library"},
                    LaunchCase{"login_after_welcome", true, true, false, "silent"},
                    LaunchCase{"login_before_welcome", false, true, false, "welcome"},
                    LaunchCase{"opened_with_files_on_first_launch", false, false, true, "files"},
                    LaunchCase{"opened_with_files_after_welcome", true, false, true, "files"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AppDelegateReopen, ShowsTheLibraryAndDeclinesTheRest) {
  DelegateParts parts;
  AppDelegate delegate(parts.history.store, parts.recorder, parts.recording.alerts, parts.pobo, parts.notices,
                       parts.hotkeys, parts.work, parts.work, parts.alerts, parts.library, parts.libraryIndex,
                       parts.welcome, parts.jobs);
  int opens = 0;
  parts.library.installOpener([&] { ++opens; });
  EXPECT_FALSE(delegate.applicationShouldHandleReopen(true));
  EXPECT_EQ(opens, 1);
}

TEST(WelcomeWindow, ClosingMarksTheWelcomeDoneAndOpensTheLibrary) {
  auto &defaults = UserDefaults::standard();
  defaults.setInteger(QStringLiteral("glimmora.welcomeStep"), 2);
  DelegateParts parts;
  int opens = 0;
  parts.library.installOpener([&] { ++opens; });
  parts.welcome.show(true, true);
  QWidget *window = parts.welcome.window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Welcome to Glimmora"));
  EXPECT_EQ(window->size(), QSize(720, 700));
  // Escape ends the welcome as its close button does; a close the user did
  // not ask for (quitting) keeps the step for the next launch.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_Escape);
  EXPECT_EQ(parts.welcome.window(), nullptr);
  EXPECT_TRUE(defaults.boolValue(QStringLiteral("glimmora.welcomeDone")));
  EXPECT_FALSE(defaults.contains(QStringLiteral("glimmora.welcomeStep")));
  EXPECT_EQ(opens, 1);
}

namespace {

struct SessionCase {
  const char *name;
  QList<std::pair<const char *, const char *>> variables;
  bool wayland;
};

class SessionKind : public testing::TestWithParam<SessionCase> {};

}  // namespace

TEST_P(SessionKind, WaylandIsToldByTheSessionTypeOrItsDisplay) {
  QProcessEnvironment environment;
  for (const auto &[name, value] : GetParam().variables)
    environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
  EXPECT_EQ(AppDelegate::isWaylandSession(environment), GetParam().wayland);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionKind,
    testing::Values(SessionCase{"x11", {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, false},
                    SessionCase{"nothing_set", {}, false},
                    SessionCase{"wayland_type", {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}}, true},
                    SessionCase{"wayland_display_only", {{"WAYLAND_DISPLAY", "wayland-0"}}, true},
                    SessionCase{"empty_wayland_display", {{"WAYLAND_DISPLAY", ""}, {"XDG_SESSION_TYPE", "tty"}}, false}),
    [](const auto &info) { return std::string(info.param.name); });
