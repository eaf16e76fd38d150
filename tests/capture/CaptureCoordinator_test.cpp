#include "capture/CaptureCoordinator.h"

#include "capture/Notices.h"
#include "platform/UserDefaults.h"
#include "support/FakeCaptureServices.h"
#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A coordinator whose every service is recorded or scripted by the test.
struct Harness {
  testsupport::FakeCaptureServices fakes;
  CaptureCoordinator &coordinator = fakes.coordinator;
  QStringList &calls = fakes.calls;
  QList<int> &countdownSeconds = fakes.desktop.countdownSeconds;
  bool &countdownAnswer = fakes.desktop.countdownAnswer;
  bool &countdownBusy = fakes.desktop.countdownBusy;
  QList<std::pair<bool, int>> &toolArguments = fakes.tool.arguments;  // shadow, delay
  bool &toolWritesFile = fakes.tool.writesFile;
  // When set, the tool keeps every run going until the test ends it.
  bool &toolHolds = fakes.tool.holds;
  QList<CaptureCoordinator::FileCompletion> &heldTools = fakes.tool.held;
  std::optional<Failure> &toolFailure = fakes.tool.failure;
  QString &recognized = fakes.recognition.recognized;
  QList<CaptureProbeTarget> &probeTargets = fakes.desktop.probeTargets;
  QList<std::optional<quint32>> &pointerDisplays = fakes.desktop.pointerDisplays;
  QStringList &clipboard = fakes.feedback.clipboard;
  QList<std::optional<QString>> &importedTexts = fakes.history.importedTexts;
  QList<Notice> &notices = fakes.notices.shown;
  QString &lastToolFile = fakes.tool.lastFile;
  // When set, the history refuses every import with this failure.
  std::optional<Failure> &importFailure = fakes.history.importFailure;
  std::optional<CaptureSource> &probeSource = fakes.desktop.probeSource;
  // When set, the preview refuses every capture handed over with this failure.
  std::optional<Failure> &previewFailure = fakes.preview.failure;
  QList<std::optional<quint32>> &previewDisplays = fakes.preview.displays;

  Harness() {
    fakes.defaults.remove(QStringLiteral("captureDelaySeconds"));
    probeSource = CaptureSource{QStringLiteral("Files"), QStringLiteral("Files"), QStringLiteral("Home")};
  }

  using StillRoad = void (CaptureCoordinator::*)(std::function<void(StillCaptureOutcome)>);
  StillCaptureOutcome outcome(StillRoad road) {
    std::optional<StillCaptureOutcome> result;
    (coordinator.*road)([&](StillCaptureOutcome value) { result = std::move(value); });
    EXPECT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }));
    return result.value_or(Failure(QStringLiteral("the road never ended")));
  }
  // The stored capture of a road that must not fail.
  std::optional<QUrl> still(StillRoad road) {
    const StillCaptureOutcome result = outcome(road);
    EXPECT_TRUE(result.ok()) << result.errorMessage().toStdString();
    return result.ok() ? result.value() : std::nullopt;
  }
  CaptureTextOutcome text() {
    std::optional<CaptureTextOutcome> result;
    coordinator.performCaptureText([&](CaptureTextOutcome outcome) { result = outcome; });
    EXPECT_TRUE(testsupport::waitUntil([&] { return result.has_value(); }));
    return result.value_or(CaptureTextOutcome{});
  }
};

}  // namespace

TEST(CaptureCoordinator, FullScreenRoadOrder) {
  Harness h;
  h.fakes.defaults.setInteger(QStringLiteral("captureDelaySeconds"), 3);
  const auto stored = h.still(&CaptureCoordinator::performCaptureFullscreen);
  ASSERT_TRUE(stored.has_value());
  EXPECT_TRUE(stored->toLocalFile().endsWith(QLatin1String(".stored")));
  EXPECT_EQ(h.calls, (QStringList{QStringLiteral("display(front)"), QStringLiteral("placeShelf"), QStringLiteral("countdown"),
                                  QStringLiteral("probe"), QStringLiteral("probe.finish"), QStringLiteral("tool"),
                                  QStringLiteral("sound"), QStringLiteral("preview")}));
  EXPECT_EQ(h.countdownSeconds, QList<int>{3});
  EXPECT_EQ(h.toolArguments.first().second, 0);
  EXPECT_EQ(h.probeTargets, QList<CaptureProbeTarget>{CaptureProbeTarget::fullscreen});
  // The preview stores the capture and shows it on the display it was taken on.
  EXPECT_EQ(h.previewDisplays, QList<std::optional<quint32>>{9u});
  ASSERT_EQ(h.notices.size(), 1);
  EXPECT_EQ(h.notices.first().title, QStringLiteral("Captured."));
}

// A capture that was taken but could not be stored must not look stored:
// no "Captured." notice, and the road fails with the reason.
TEST(CaptureCoordinator, ACaptureTheHistoryCannotTakeIsAFailureNotACapture) {
  {
    Harness h;
    const Failure failure(QStringLiteral("The capture could not be added to the history: disk full"));
    h.previewFailure = failure;
    for (auto road : {&CaptureCoordinator::performCaptureFullscreen, &CaptureCoordinator::performCaptureArea}) {
      h.notices.clear();
      const StillCaptureOutcome result = h.outcome(road);
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.errorMessage(), failure.message);
      EXPECT_EQ(result.error().kind<CaptureFailureKind>(), CaptureFailureKind::notSaved);
      ASSERT_EQ(h.notices.size(), 1);
      EXPECT_EQ(h.notices.first().kind, NoticeKind::error);
      EXPECT_NE(h.notices.first().title, QStringLiteral("Captured."));
      EXPECT_EQ(h.notices.first().detail, failure.message);
    }
  }
}

// A capture that could not be made ends the road with why, for every still
// road and the text capture: only the user's cancel ends with nothing.
TEST(CaptureCoordinator, ACaptureThatCouldNotBeMadeEndsWithItsCause) {
  Harness h;
  h.toolFailure = Failure(CaptureFailureKind::toolFailed, QStringLiteral("No space left on device"));
  for (auto road : {&CaptureCoordinator::performCaptureFullscreen, &CaptureCoordinator::performCaptureWindow,
                    &CaptureCoordinator::performCaptureArea}) {
    const StillCaptureOutcome result = h.outcome(road);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), *h.toolFailure);
  }
  const CaptureTextOutcome text = h.text();
  EXPECT_EQ(text.kind, CaptureTextOutcome::Kind::failed);
  EXPECT_EQ(text.failure, *h.toolFailure);
  EXPECT_FALSE(h.calls.contains(QStringLiteral("sound")));
  EXPECT_FALSE(h.calls.contains(QStringLiteral("import")));
  EXPECT_FALSE(h.calls.contains(QStringLiteral("preview")));

  h.toolFailure.reset();
  h.countdownBusy = true;
  const StillCaptureOutcome counting = h.outcome(&CaptureCoordinator::performCaptureFullscreen);
  ASSERT_FALSE(counting.ok());
  EXPECT_EQ(counting.error().kind<CaptureFailureKind>(), CaptureFailureKind::countdownRunning);
  h.countdownBusy = false;
  h.countdownAnswer = false;
  const StillCaptureOutcome cancelled = h.outcome(&CaptureCoordinator::performCaptureFullscreen);
  ASSERT_TRUE(cancelled.ok());
  EXPECT_FALSE(cancelled.value().has_value());
}

// Captures asked for faster than the tool takes them wait in a short queue;
// one more is refused at once, before it watches the pointer, and the queue
// takes captures again as the tool gets through it.
TEST(CaptureCoordinator, CapturesPastTheWaitingBoundAreRefusedAtOnce) {
  Harness h;
  h.toolHolds = true;
  const int taken = 1 + CaptureCoordinator::kMaxWaitingCaptures;
  int ended = 0;
  for (int i = 0; i < taken; ++i)
    h.coordinator.performCaptureFullscreen([&](const StillCaptureOutcome &) { ++ended; });
  ASSERT_EQ(h.heldTools.size(), taken);

  struct Refusal {
    const char *road;
    std::function<void(std::function<void(const Failure &)>)> run;
  };
  const Refusal refusals[] = {
      {"fullscreen",
       [&](auto refused) {
         h.coordinator.performCaptureFullscreen([refused](const StillCaptureOutcome &o) { refused(o ? Failure() : o.error()); });
       }},
      {"window",
       [&](auto refused) {
         h.coordinator.performCaptureWindow([refused](const StillCaptureOutcome &o) { refused(o ? Failure() : o.error()); });
       }},
      {"area",
       [&](auto refused) {
         h.coordinator.performCaptureArea([refused](const StillCaptureOutcome &o) { refused(o ? Failure() : o.error()); });
       }},
      {"text",
       [&](auto refused) { h.coordinator.performCaptureText([refused](const CaptureTextOutcome &o) { refused(o.failure); }); }},
  };
  for (const Refusal &refusal : refusals) {
    SCOPED_TRACE(refusal.road);
    h.calls.clear();
    std::optional<Failure> failure;
    refusal.run([&](const Failure &why) { failure = why; });
    ASSERT_TRUE(failure.has_value()) << "refused at once, not after the captures before it";
    EXPECT_EQ(failure->kind<CaptureFailureKind>(), CaptureFailureKind::tooManyWaiting);
    EXPECT_FALSE(h.calls.contains(QStringLiteral("tool")));
    EXPECT_FALSE(h.calls.contains(QStringLiteral("probe(tracking)"))) << "no pointer watched for a refused capture";
  }
  EXPECT_EQ(h.heldTools.size(), taken);
  EXPECT_EQ(ended, 0);

  // The first run ends: one more capture gets its place, and no second.
  h.heldTools.takeFirst()(std::optional<QString>());
  EXPECT_EQ(ended, 1);
  std::optional<StillCaptureOutcome> next;
  h.coordinator.performCaptureArea([&](StillCaptureOutcome outcome) { next = std::move(outcome); });
  EXPECT_FALSE(next.has_value());
  EXPECT_EQ(h.heldTools.size(), taken);
  std::optional<StillCaptureOutcome> past;
  h.coordinator.performCaptureArea([&](StillCaptureOutcome outcome) { past = std::move(outcome); });
  ASSERT_TRUE(past.has_value());
  EXPECT_EQ(past->error().kind<CaptureFailureKind>(), CaptureFailureKind::tooManyWaiting);

  // A run that fails gives its place back as well.
  h.heldTools.takeFirst()(Failure(CaptureFailureKind::toolFailed, QStringLiteral("no display")));
  h.coordinator.performCaptureText([](const CaptureTextOutcome &) {});
  EXPECT_EQ(h.heldTools.size(), taken);
  for (const auto &done : std::exchange(h.heldTools, {})) done(std::optional<QString>());
  EXPECT_TRUE(next.has_value());
}

TEST(CaptureCoordinator, TextStaysCopiedWhenItsHistoryEntryFails) {
  Harness h;
  h.importFailure = Failure(QStringLiteral("no room"));
  h.recognized = QStringLiteral("hello");
  EXPECT_EQ(h.text(), CaptureTextOutcome::copied(QStringLiteral("hello")));
  EXPECT_EQ(h.clipboard, QStringList{QStringLiteral("hello")});
  EXPECT_FALSE(h.calls.contains(QStringLiteral("pageProbe"))) << "no page address for an entry that does not exist";
}

TEST(CaptureCoordinator, RefusedCountdownTakesNothing) {
  Harness h;
  h.countdownAnswer = false;
  EXPECT_FALSE(h.still(&CaptureCoordinator::performCaptureFullscreen).has_value());
  EXPECT_FALSE(h.calls.contains(QStringLiteral("tool")));
  EXPECT_FALSE(h.calls.contains(QStringLiteral("probe")));
  EXPECT_FALSE(h.calls.contains(QStringLiteral("sound")));
  EXPECT_TRUE(h.notices.isEmpty());
}

struct DelayCase {
  const char *name;
  std::optional<qint64> stored;
  int expected;
};

class CaptureDelays : public testing::TestWithParam<DelayCase> {};

TEST_P(CaptureDelays, GoToTheToolForSelectionsAndToTheCountdownForTheFullScreen) {
  Harness h;
  if (GetParam().stored) h.fakes.defaults.setInteger(QStringLiteral("captureDelaySeconds"), *GetParam().stored);
  h.still(&CaptureCoordinator::performCaptureWindow);
  h.still(&CaptureCoordinator::performCaptureArea);
  h.recognized = QStringLiteral("x");
  h.text();
  ASSERT_EQ(h.toolArguments.size(), 3);
  for (const auto &arguments : h.toolArguments) EXPECT_EQ(arguments.second, GetParam().expected);
  EXPECT_TRUE(h.countdownSeconds.isEmpty());
  h.still(&CaptureCoordinator::performCaptureFullscreen);
  EXPECT_EQ(h.countdownSeconds, QList<int>{GetParam().expected});
}

INSTANTIATE_TEST_SUITE_P(Cases, CaptureDelays,
                         testing::Values(DelayCase{"absent", std::nullopt, 0}, DelayCase{"three", 3, 3},
                                         DelayCase{"negative", -2, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CaptureCoordinator, WindowShadowIsReadForSelectionsButNotForText) {
  Harness h;
  h.still(&CaptureCoordinator::performCaptureWindow);
  h.fakes.defaults.setBool(QStringLiteral("captureWindowShadow"), true);
  h.still(&CaptureCoordinator::performCaptureWindow);
  h.still(&CaptureCoordinator::performCaptureArea);
  h.recognized = QStringLiteral("x");
  h.text();
  h.fakes.defaults.remove(QStringLiteral("captureWindowShadow"));
  EXPECT_EQ(h.toolArguments.at(0).first, false);
  EXPECT_EQ(h.toolArguments.at(1).first, true);
  EXPECT_EQ(h.toolArguments.at(2).first, true);
  EXPECT_EQ(h.toolArguments.at(3).first, false);
}

TEST(CaptureCoordinator, CancelledSelectionStillFinishesTheProbe) {
  Harness h;
  h.toolWritesFile = false;
  EXPECT_FALSE(h.still(&CaptureCoordinator::performCaptureWindow).has_value());
  EXPECT_EQ(h.calls, (QStringList{QStringLiteral("probe(tracking)"), QStringLiteral("tool"), QStringLiteral("probe.finish")}));
  EXPECT_EQ(h.probeTargets, QList<CaptureProbeTarget>{CaptureProbeTarget::window});
  EXPECT_TRUE(h.notices.isEmpty());
}

TEST(CaptureCoordinator, SelectionsTakeTheDisplayUnderThePointerAfterwards) {
  Harness h;
  h.pointerDisplays = {2u};
  const auto stored = h.still(&CaptureCoordinator::performCaptureArea);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(h.calls.indexOf(QStringLiteral("display(pointer)")), h.calls.indexOf(QStringLiteral("probe.finish")) + 1);
  EXPECT_EQ(h.previewDisplays, QList<std::optional<quint32>>{2u});
}

TEST(CaptureCoordinator, ThePreviewStoresAndShowsTheCapture) {
  Harness h;
  const auto stored = h.still(&CaptureCoordinator::performCaptureWindow);
  ASSERT_TRUE(stored.has_value());
  EXPECT_TRUE(stored->toLocalFile().endsWith(QLatin1String(".stored")));
  EXPECT_FALSE(h.calls.contains(QStringLiteral("import")));
  EXPECT_EQ(h.previewDisplays, QList<std::optional<quint32>>{5u});
  EXPECT_EQ(h.fakes.preview.sources.value(0), h.probeSource);
  EXPECT_EQ(h.notices.size(), 1);
}

// The caller (the D-Bus reply) hears as soon as the file is stored; the
// notices come after, and so does an unsaved notice.
TEST(CaptureCoordinator, TheCallerHearsBeforeTheNotices) {
  for (const bool fails : {false, true}) {
    Harness h;
    if (fails) h.previewFailure = Failure(QStringLiteral("disk full"));
    std::optional<qsizetype> noticesAtAnswer;
    h.coordinator.performCaptureFullscreen([&](const StillCaptureOutcome &) { noticesAtAnswer = h.notices.size(); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return noticesAtAnswer.has_value(); }));
    EXPECT_EQ(*noticesAtAnswer, 0) << fails;
    EXPECT_EQ(h.notices.size(), 1) << "the notice still follows";
  }
}

TEST(CaptureCoordinator, SoundsFollowTheSetting) {
  Harness h;
  h.fakes.defaults.setBool(QStringLiteral("playSounds"), false);
  h.still(&CaptureCoordinator::performCaptureArea);
  h.recognized = QStringLiteral("   ");
  h.text();
  h.fakes.defaults.remove(QStringLiteral("playSounds"));
  EXPECT_FALSE(h.calls.contains(QStringLiteral("sound")));
  EXPECT_FALSE(h.calls.contains(QStringLiteral("beep")));
}

TEST(CaptureCoordinator, TextIsCopiedExactlyAsRecognised) {
  Harness h;
  h.recognized = QStringLiteral("  first line \n second\n");
  const CaptureTextOutcome outcome = h.text();
  EXPECT_EQ(outcome, CaptureTextOutcome::copied(h.recognized));
  // The selection is the one that says it reads text.
  EXPECT_TRUE(h.calls.contains(QStringLiteral("text area")));
  EXPECT_EQ(h.clipboard, QStringList{h.recognized});
  EXPECT_EQ(h.importedTexts, QList<std::optional<QString>>{h.recognized});
  EXPECT_TRUE(testsupport::waitUntil([&] { return h.calls.contains(QStringLiteral("setPageURL")); }));
  EXPECT_TRUE(h.calls.contains(QStringLiteral("sound")));
  ASSERT_EQ(h.notices.size(), 1);
  EXPECT_EQ(h.notices.first().title, QStringLiteral("Copied 2 lines."));
  EXPECT_FALSE(QFile::exists(h.lastToolFile));
}

TEST(CaptureCoordinator, WhitespaceOnlyTextFindsNothing) {
  Harness h;
  h.recognized = QStringLiteral(" \n\t ");
  EXPECT_EQ(h.text().kind, CaptureTextOutcome::Kind::noTextFound);
  EXPECT_TRUE(h.clipboard.isEmpty());
  EXPECT_FALSE(h.calls.contains(QStringLiteral("import")));
  EXPECT_TRUE(h.calls.contains(QStringLiteral("beep")));
  EXPECT_FALSE(h.calls.contains(QStringLiteral("sound")));
  ASSERT_EQ(h.notices.size(), 1);
  EXPECT_EQ(h.notices.first().title, QStringLiteral("No text found in that area."));
  EXPECT_FALSE(QFile::exists(h.lastToolFile));
}

TEST(CaptureCoordinator, TextsAreKeptOnlyWhenTheSettingAllows) {
  Harness h;
  h.fakes.defaults.setBool(QStringLiteral("savesCapturedTexts"), false);
  h.recognized = QStringLiteral("hello");
  EXPECT_EQ(h.text(), CaptureTextOutcome::copied(QStringLiteral("hello")));
  h.fakes.defaults.remove(QStringLiteral("savesCapturedTexts"));
  EXPECT_FALSE(h.calls.contains(QStringLiteral("import")));
  EXPECT_FALSE(h.calls.contains(QStringLiteral("pageProbe")));
  EXPECT_EQ(h.clipboard, QStringList{QStringLiteral("hello")});
}

TEST(CaptureCoordinator, CancelledTextCaptureTouchesNothing) {
  Harness h;
  h.toolWritesFile = false;
  EXPECT_EQ(h.text().kind, CaptureTextOutcome::Kind::cancelled);
  EXPECT_EQ(h.probeTargets, QList<CaptureProbeTarget>{CaptureProbeTarget::area});
  EXPECT_TRUE(h.clipboard.isEmpty());
  EXPECT_TRUE(h.notices.isEmpty());
}
