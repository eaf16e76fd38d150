#include "app/AppDelegate.h"
#include "app/LaunchTurns.h"
#include "capture/Notices.h"
#include "capture/HotkeyManager.h"
#include "library/LibraryPictures.h"
#include "support/StillsOnlyRecordings.h"
#include "mascot/PoboSprites.h"
#include "mascot/PoboObservation.h"
#include "mascot/widgets/PoboEnvironment.h"
#include "mascot/widgets/NoticePill.h"
#include "mascot/widgets/PoboHost.h"

#include "artwork/MascotArt.h"
#include "desktop/StudioProjectRegistry.h"
#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryModel.h"
#include "platform/UserDefaults.h"
#include "recording/CameraRecordingManager.h"
#include "recording/ScreenRecordingManager.h"
#include "settings/SettingsContext.h"
#include "settings/WelcomeWindowController.h"
#include "settings/model/SettingsNavigation.h"
#include "support/FakeGlobalHotkeys.h"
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

// A desktop where nothing moves and nothing runs, as the mascot may see it when a launch starts it.
PoboEnvironment stillDesktop() {
  PoboEnvironment world;
  world.now = [] { return 0.0; };
  world.pointer = [] { return QPointF(10, 10); };
  world.leftButtonDown = [] { return false; };
  world.reducedMotion = [] { return true; };
  world.fullScreenApp = [](const QScreen *) { return false; };
  world.captureToolRunning = [] { return false; };
  world.countdownRunning = [] { return false; };
  world.recordingOn = [] { return false; };
  world.recordingPaused = [] { return false; };
  world.recordedSeconds = [] { return 0.0; };
  world.watchRecording = [](PoboObservation &) {};
  world.exportProgress = [] { return 0.0; };
  world.readingCount = [] { return 0; };
  world.watchReadingCount = [](PoboObservation &) {};
  world.random = [](double low, double) { return low; };
  world.textShortcutLabel = [] { return QString(); };
  world.panelShortcutLabel = [] { return QString(); };
  return world;
}

// What a delegate is built with: a history of stills, the mascot host it starts with the launch
// and the Studio's open projects, none here.
struct DelegateParts {
  QThreadPool jobs;
  testsupport::StillsHistory history{testsupport::sandboxHome() + QStringLiteral("/delegate-history")};
  PoboSprites sprites{&MascotArt::picture};
  PoboHost pobo{std::make_unique<testsupport::FakeGlobalHotkeys>(), UserDefaults::standard(), stillDesktop(), sprites};
  StudioProjectRegistry projects;
  CameraRecordingManager camera;
  testsupport::FakeRecordingServices recording;
  ScreenRecordingManager recorder{camera, recording.desktop, recording.shelf, recording.naming, recording.teleprompter};
  // The library the launch opens and whose index it starts, and the welcome window with its settings.
  UserDefaults libraryDefaults{testsupport::sandboxHome() + QStringLiteral("/delegate-library.json")};
  testsupport::FakeLibraryIndexPacing libraryPacing;
  CaptureLibraryIndex libraryIndex{testsupport::sandboxHome() + QStringLiteral("/delegate-library-index"), libraryDefaults,
                                   libraryPacing, librarytest::pictures()};
  CaptureLibraryModel library;
  SettingsNavigation navigation;
  std::unique_ptr<SettingsContext> settings = [this] {
    auto context = SettingsContext::makeStandard(UserDefaults::standard(), HotkeyManager::shared(), navigation);
    context->showLibrary = [this](std::optional<CaptureLibraryFilter> filter) { library.show(filter); };
    return context;
  }();
  WelcomeWindowController welcome{*settings};
};

// A quit guard whose surroundings the test sets.
struct QuitHarness {
  DelegateParts parts;
  AppDelegate delegate{parts.history.store, parts.recorder, parts.pobo, parts.projects, parts.library, parts.libraryIndex, parts.welcome, parts.jobs};
  int drafts = 0;
  int projects = 0;
  int captures = 0;
  ScreenRecordingState state = ScreenRecordingState::idle;
  ScreenRecordingState stateAfterAlert = ScreenRecordingState::idle;
  int answer = 0;
  // Whether the alert answers at once; otherwise its answer waits in `pending`.
  bool answersAtOnce = true;
  std::function<void(int)> pending;
  QList<QuitAlert> shown;
  QList<bool> replies;

  QuitHarness() {
    delegate.quitServices.flushDrafts = [this] { ++drafts; };
    delegate.quitServices.unsavedProjectCount = [this] { return projects; };
    delegate.quitServices.unsavedCaptureCount = [this] { return captures; };
    delegate.quitServices.recordingState = [this] { return state; };
    delegate.quitServices.runAlert = [this](const QuitAlert &alert, std::function<void(int)> done) {
      shown << alert;
      // What changed while the alert was up.
      state = stateAfterAlert;
      if (answersAtOnce)
        done(answer);
      else
        pending = std::move(done);
    };
    delegate.replyToApplicationShouldTerminate = [this](bool quit) { replies << quit; };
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
  h.projects = 3;
  EXPECT_EQ(h.delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::terminateNow);
  EXPECT_EQ(h.drafts, 1);
  EXPECT_TRUE(h.shown.isEmpty());
}

TEST(QuitGuard, UnsavedCapturesAskAndTheAnswerDecides) {
  QuitHarness h;
  h.captures = 2;
  h.projects = 1;
  h.answer = 0;
  EXPECT_EQ(h.delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::terminateLater);
  ASSERT_EQ(h.shown.size(), 1);
  EXPECT_EQ(h.shown.first(), unsavedCapturesQuitAlert(2, 1));
  EXPECT_EQ(h.replies, QList<bool>{false});
  h.answer = 1;
  EXPECT_EQ(h.delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::terminateLater);
  EXPECT_EQ(h.replies, (QList<bool>{false, true}));
  EXPECT_EQ(h.drafts, 2);
}

TEST(QuitGuard, TheAlertAnswersLaterWithoutHoldingTheCaller) {
  QuitHarness h;
  h.captures = 1;
  h.answersAtOnce = false;
  EXPECT_EQ(h.delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::terminateLater);
  EXPECT_TRUE(h.replies.isEmpty());
  ASSERT_TRUE(h.pending);
  h.pending(1);
  EXPECT_EQ(h.replies, QList<bool>{true});
}

// SIGTERM, SIGINT and the session's end: nothing is asked and nothing is lost.
TEST(QuitGuard, ASystemQuitAsksNothingAndQuitsAtOnce) {
  QuitHarness h;
  h.captures = 2;
  h.projects = 1;
  EXPECT_EQ(h.delegate.applicationShouldTerminate(AppDelegate::QuitRequest::system),
            AppDelegate::TerminateReply::terminateNow);
  EXPECT_TRUE(h.shown.isEmpty());
  EXPECT_EQ(h.drafts, 1) << "pending drafts are written first";
}

TEST(QuitGuard, ASystemQuitOvertakesAUsersAlert) {
  QuitHarness h;
  h.captures = 1;
  h.answersAtOnce = false;
  EXPECT_EQ(h.delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::terminateLater);
  ASSERT_TRUE(h.pending);
  EXPECT_EQ(h.delegate.applicationShouldTerminate(AppDelegate::QuitRequest::system),
            AppDelegate::TerminateReply::terminateNow);
  // The user's late "Cancel" no longer counts.
  h.pending(0);
  EXPECT_TRUE(h.replies.isEmpty());
}

TEST(QuitGuard, ASystemQuitFinishesARecordingAsStopDoes) {
  QuitHarness h;
  h.state = ScreenRecordingState::recording;
  h.captures = 1;
  EXPECT_EQ(h.delegate.applicationShouldTerminate(AppDelegate::QuitRequest::system),
            AppDelegate::TerminateReply::terminateLater);
  EXPECT_TRUE(h.shown.isEmpty());
  ScreenRecordingManager &manager = h.parts.recorder;
  EXPECT_EQ(manager.finishAction(), ScreenRecordingFinishAction::terminate);
  // The manager had nothing recording: the quit goes on.
  EXPECT_TRUE(testsupport::waitUntil([&] { return h.replies == QList<bool>{true}; }));
  manager.setFinishAction(ScreenRecordingFinishAction::preview);
}

class QuitGuardWhileRecording : public testing::TestWithParam<ScreenRecordingState> {};

TEST_P(QuitGuardWhileRecording, AsksAboutTheRecordingFirst) {
  QuitHarness h;
  h.state = GetParam();
  h.stateAfterAlert = GetParam();
  h.captures = 1;
  h.answer = 0;
  EXPECT_EQ(h.delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::terminateLater);
  ASSERT_EQ(h.shown.size(), 1);
  EXPECT_EQ(h.shown.first(), recordingQuitAlert(1));
  EXPECT_EQ(h.replies, QList<bool>{false});
}

INSTANTIATE_TEST_SUITE_P(States, QuitGuardWhileRecording,
                         testing::Values(ScreenRecordingState::starting, ScreenRecordingState::recording,
                                         ScreenRecordingState::paused, ScreenRecordingState::finishing));

TEST(QuitGuard, RecordingThatEndedDuringTheAlertQuitsWithoutWaiting) {
  QuitHarness h;
  h.state = ScreenRecordingState::recording;
  h.stateAfterAlert = ScreenRecordingState::idle;
  h.answer = 1;
  EXPECT_EQ(h.delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::terminateLater);
  EXPECT_TRUE(testsupport::waitUntil([&] { return h.replies == QList<bool>{true}; }));
}

TEST(QuitGuard, FinishingARecordingHandsTheQuitToTheManager) {
  QuitHarness h;
  h.state = ScreenRecordingState::recording;
  h.stateAfterAlert = ScreenRecordingState::recording;
  h.answer = 1;
  QList<RecordingSession> imported;
  h.delegate.quitServices.importRecording = [&](const RecordingSession &session) { imported << session; };
  EXPECT_EQ(h.delegate.applicationShouldTerminate(), AppDelegate::TerminateReply::terminateLater);
  ScreenRecordingManager &manager = h.parts.recorder;
  EXPECT_EQ(manager.finishAction(), ScreenRecordingFinishAction::terminate);
  // The manager finished with no recording (it was idle): the quit goes on.
  EXPECT_TRUE(testsupport::waitUntil([&] { return h.replies == QList<bool>{true}; }));
  EXPECT_TRUE(imported.isEmpty());
  manager.setFinishAction(ScreenRecordingFinishAction::preview);
}

TEST(AppDelegateFiles, FilesBeforeTheHandlerAreQueuedInOrder) {
  DelegateParts parts;
  AppDelegate delegate(parts.history.store, parts.recorder, parts.pobo, parts.projects, parts.library, parts.libraryIndex, parts.welcome, parts.jobs);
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
  AppDelegate delegate(parts.history.store, parts.recorder, parts.pobo, parts.projects, parts.library, parts.libraryIndex, parts.welcome, parts.jobs);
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
  Notices::show(NoticeKind::success, QStringLiteral("Captured."), std::nullopt, std::nullopt, false, false, 2.4,
                std::nullopt);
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
  AppDelegate delegate(parts.history.store, parts.recorder, parts.pobo, parts.projects, parts.library, parts.libraryIndex, parts.welcome, parts.jobs);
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
