#include "recording/teleprompter/TeleprompterController.h"
#include "recording/teleprompter/TeleprompterSpeechEngine.h"
#include "recording/widgets/TeleprompterOverlayWindow.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/widgets/RecordingBarTeleprompter.h"
#include "RecordingBarCapture.h"
#include "recording/widgets/RecordingBarWindow.h"
#include "ui/InspectorSegmented.h"
#include "ui/InspectorToggle.h"

#include "platform/AppWindowSharing.h"
#include "platform/UserDefaults.h"

#include "support/ReferenceImage.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QScreen>
#include <QTest>

#include <thread>

namespace {

using testsupport::waitUntil;
using testsupport::matchesReference;

// A layout whose words are one unit wide, so a width of 2.5 holds two words a line.
TeleprompterScriptLayout twoWordsALine(const QString &script) {
  return TeleprompterScriptLayout(script, 3.0, [](const QString &) { return 1.0; });
}

TEST(TeleprompterReadingSummary, CountsWordsAcrossLinesAndReadsAtOneHundredFiftyAMinute) {
  const auto words = [](int count) {
    QStringList list;
    for (int i = 0; i < count; ++i) list.append(QStringLiteral("w"));
    return list.join(u'\n');
  };
  const std::pair<QString, const char *> cases[] = {
      {QString(), "No script yet"},
      {QStringLiteral(" \n\t \n"), "No script yet"},
      {words(1), "1 word · about 1 s"},
      {words(2), "2 words · about 1 s"},
      {words(74), "74 words · about 30 s"},
      {words(150), "150 words · about 1 min"},
      {words(151), "151 words · about 1 min"},
      {words(155), "155 words · about 1 min 2 s"},
      {words(300) + QStringLiteral(" w w w w w"), "305 words · about 2 min 2 s"},
  };
  for (const auto &[script, summary] : cases)
    EXPECT_EQ(teleprompterReadingSummary(script), QString::fromUtf8(summary)) << summary;
}

TEST(TeleprompterOverlayModel, IslandSizesFollowTheModeAndTheLineCount) {
  TeleprompterOverlayModel model;
  EXPECT_EQ(model.islandSize(), QSizeF(140, 12));
  model.isExpanded = true;
  EXPECT_EQ(model.islandSize(), QSizeF(320, 3 * 20 + 32));
  model.notch = TeleprompterOverlayModel::Notch{180, 32};
  model.visibleLineCount = 5;
  EXPECT_EQ(model.islandSize(), QSizeF(320, 32 + 6 + 5 * 20 + 24));
  model.isExpanded = false;
  EXPECT_EQ(model.islandSize(), QSizeF(180, 32));

  const std::pair<qint64, int> counts[] = {{0, 3}, {1, 2}, {2, 2}, {4, 4}, {5, 5}, {9, 5}, {-3, 2}};
  for (const auto &[stored, used] : counts) EXPECT_EQ(TeleprompterOverlayModel::lineCountFromSetting(stored), used) << stored;
}

TEST(TeleprompterOverlayModel, TopLineMovesToTheNextWordsLineAndKeepsTheLastPageFull) {
  TeleprompterOverlayModel model;
  // Six lines of two words: a1 a2 / b1 b2 / ... / f1 f2.
  model.layout = twoWordsALine(QStringLiteral("a1 a2 b1 b2 c1 c2 d1 d2 e1 e2 f1 f2"));
  ASSERT_EQ(model.layout.lines().size(), 6);
  model.visibleLineCount = 3;
  const std::pair<int, int> cases[] = {
      {0, 0},   // nothing said
      {1, 0},   // a1 said, a2 next on the same line
      {2, 1},   // a2 said, the next word opens line 1
      {3, 1},   // b1
      {6, 3},   // c2 said: line 3 is next
      {8, 3},   // d2 said: line 4 would leave the last page short
      {12, 3},  // all said
  };
  for (const auto &[spoken, top] : cases) {
    model.spokenWordCount = spoken;
    EXPECT_EQ(model.topLineIndex(), top) << spoken;
  }
  // A script shorter than the visible lines never scrolls.
  model.layout = twoWordsALine(QStringLiteral("a1 a2 b1"));
  model.spokenWordCount = 3;
  EXPECT_EQ(model.topLineIndex(), 0);
}

TEST(TeleprompterOverlayModel, ColoursTheLastSpokenWordTheWordsBeforeItAndTheRest) {
  TeleprompterOverlayModel model;
  model.spokenWordCount = 3;
  EXPECT_EQ(model.wordColor(2), TeleprompterOverlayModel::accentColor());
  EXPECT_EQ(model.wordColor(0).alphaF(), model.wordColor(1).alphaF());
  EXPECT_NEAR(model.wordColor(1).alphaF(), 0.35, 0.01);
  EXPECT_NEAR(model.wordColor(3).alphaF(), 0.95, 0.01);
  model.spokenWordCount = 0;
  EXPECT_NEAR(model.wordColor(0).alphaF(), 0.95, 0.01);
}

TEST(TeleprompterNotchPath, FlaresAtTheTopAndRoundsTheBottom) {
  const QRectF rect(0, 0, 200, 100);
  const QPainterPath pill = teleprompterNotchPath(rect, 0, 16);
  EXPECT_EQ(pill.boundingRect(), rect);
  EXPECT_TRUE(pill.contains(QPointF(1, 1)));       // square top corners
  EXPECT_FALSE(pill.contains(QPointF(1, 99)));     // rounded bottom corner
  EXPECT_TRUE(pill.contains(QPointF(100, 99)));

  const QPainterPath notch = teleprompterNotchPath(rect, 12, 14);
  EXPECT_EQ(notch.boundingRect(), rect);
  EXPECT_TRUE(notch.contains(QPointF(100, 50)));
  // Below the flare the sides step in by the top radius.
  EXPECT_FALSE(notch.contains(QPointF(6, 50)));
  EXPECT_TRUE(notch.contains(QPointF(14, 50)));
  // Radii larger than the rectangle allows are held to it.
  EXPECT_EQ(teleprompterNotchPath(QRectF(0, 0, 40, 10), 50, 50).boundingRect(), QRectF(0, 0, 40, 10));
}

struct TeleprompterFakeTracker final : TeleprompterAudioTracker {
  size_t samples = 0;
  int lastRate = 0;
  std::optional<bool> paused;
  int finishes = 0;
  void ingest(std::span<const float> s, int rate) override {
    samples += s.size();
    lastRate = rate;
  }
  void setPaused(bool p) override { paused = p; }
  void finish() override { ++finishes; }
};

// The island as the controller sees it: what it was told to show.
class RecordedTeleprompterOverlay final : public TeleprompterOverlay {
public:
  void showScript(const QString &script, std::optional<quint32> display) override {
    shown.append(script);
    shownDisplay = display;
  }
  void updateProgress(int count) override { progress.append(count); }
  void hideIsland() override { ++hides; }

  QStringList shown;
  std::optional<quint32> shownDisplay;
  QList<int> progress;
  int hides = 0;
};

class TeleprompterControllerTest : public ::testing::Test {
protected:
  void SetUp() override {
    controller.makeTracker = [this](const TeleprompterScriptMatcher &matcher, std::function<void(int)> onProgress) {
      matcherWords = matcher.spokenDisplayWordCount({QStringLiteral("hello"), QStringLiteral("world")});
      report = std::move(onProgress);
      tracker = std::make_shared<TeleprompterFakeTracker>();
      return tracker;
    };
    defaults.setBool(QStringLiteral("recordingTeleprompterEnabled"), true);
  }
  void TearDown() override { controller.endRecordingSession(); }
  void setScript(const QString &script) { defaults.setString(QStringLiteral("recordingTeleprompterScript"), script); }

  UserDefaults defaults{testsupport::sandboxHome() + QStringLiteral("/teleprompter-controller.json")};
  RecordedTeleprompterOverlay overlay;
  TeleprompterController controller{overlay, defaults};
  QStringList &shown = overlay.shown;
  std::optional<quint32> &shownDisplay = overlay.shownDisplay;
  QList<int> &progress = overlay.progress;
  int &hides = overlay.hides;
  int matcherWords = -1;
  std::function<void(int)> report;
  std::shared_ptr<TeleprompterFakeTracker> tracker;
};

TEST_F(TeleprompterControllerTest, ShowsTheStoredScriptAndFollowsOnlyWithAMicrophoneAndWords) {
  struct Row {
    bool enabled;
    const char *script;
    bool microphone;
    bool shows;
    bool follows;
  };
  const Row rows[] = {
      {false, "Hello world", true, false, false},
      {true, " \n\t ", true, false, false},
      {true, "Hello world", false, true, false},
      {true, "… — !!", true, true, false},  // nothing to listen for
      {true, "  Hello world\n", true, true, true},
  };
  for (const Row &row : rows) {
    shown.clear();
    tracker.reset();
    hides = 0;
    defaults.setBool(QStringLiteral("recordingTeleprompterEnabled"), row.enabled);
    setScript(QString::fromUtf8(row.script));
    controller.beginRecordingSession(7, row.microphone);
    EXPECT_EQ(hides, 1) << row.script;  // whatever showed before is closed first
    EXPECT_EQ(shown, row.shows ? QStringList{QString::fromUtf8(row.script)} : QStringList()) << row.script;
    EXPECT_EQ(tracker != nullptr, row.follows) << row.script;
    EXPECT_EQ(controller.activeEngine() != nullptr, row.follows) << row.script;
  }
  EXPECT_EQ(shownDisplay, 7u);
  EXPECT_EQ(matcherWords, 2);
}

TEST_F(TeleprompterControllerTest, RoutesAudioPauseAndProgressToTheRunningRecordingOnly) {
  setScript(QStringLiteral("Hello world again"));
  controller.beginRecordingSession(std::nullopt, true);
  const auto first = tracker;
  const auto firstReport = report;
  ASSERT_TRUE(first);

  const std::vector<float> buffer(480, 0.0f);
  controller.ingest(buffer, 48000);
  controller.setPaused(true);
  EXPECT_EQ(first->samples, 480u);
  EXPECT_EQ(first->lastRate, 48000);
  EXPECT_EQ(first->paused, true);

  // Progress reported from another thread reaches the island on this one.
  std::thread([&] { firstReport(2); }).join();
  EXPECT_TRUE(progress.isEmpty());
  ASSERT_TRUE(waitUntil([&] { return progress == QList<int>{2}; }));

  // A new recording finishes the old follower; its late counts move nothing.
  controller.beginRecordingSession(std::nullopt, true);
  EXPECT_EQ(first->finishes, 1);
  firstReport(3);
  QCoreApplication::processEvents();
  EXPECT_EQ(progress, QList<int>{2});

  controller.endRecordingSession();
  EXPECT_EQ(tracker->finishes, 1);
  EXPECT_EQ(controller.activeEngine(), nullptr);
  controller.ingest(buffer, 48000);
  EXPECT_EQ(tracker->samples, 0u);
}

class TeleprompterOverlayWindowTest : public ::testing::Test {
protected:
  void TearDown() override { TeleprompterOverlayWindow::notchOf = nullptr; }

  UserDefaults defaults{testsupport::sandboxHome() + QStringLiteral("/teleprompter-window.json")};
};

TEST_F(TeleprompterOverlayWindowTest, OpensAtTheTopCentreLeftOutOfCapturesAndScrollsForward) {
  QScreen *screen = QGuiApplication::primaryScreen();
  ASSERT_TRUE(screen);
  defaults.setInteger(QStringLiteral("recordingTeleprompterLineCount"), 2);
  TeleprompterOverlayWindow window{defaults};
  window.show(QStringLiteral("Welcome to this short demo. Today I will show you how to record your screen, how to "
                             "trim the video, and how to share it with your team."),
              std::nullopt);
  ASSERT_TRUE(window.isVisible());
  EXPECT_TRUE(AppWindowSharing::isMarkedOwnWindow(&window));
  EXPECT_EQ(window.model().visibleLineCount, 2);
  EXPECT_EQ(window.size(), QSize(320 + 80, 2 * 20 + 32 + 40));
  EXPECT_EQ(window.geometry().top(), screen->geometry().top());
  EXPECT_NEAR(window.geometry().center().x(), screen->geometry().center().x(), 1);
  ASSERT_TRUE(waitUntil([&] { return window.model().isExpanded; }));

  window.updateProgress(5);
  window.updateProgress(3);  // never back
  EXPECT_EQ(window.model().spokenWordCount, 5);
  EXPECT_GT(window.model().layout.lines().size(), 2);
  window.updateProgress(12);
  window.settle();
  // Said words dimmed, the last one in the accent colour, the next line scrolled in.
  EXPECT_TRUE(matchesReference(window.grab().toImage(), QStringLiteral("recording/teleprompter_island_pill"),
                               {8, 60}));

  window.hideIsland();
  EXPECT_FALSE(window.model().isExpanded);
  ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }));
}

TEST_F(TeleprompterOverlayWindowTest, AnInjectedNotchShapesTheIslandAndAnEmptyScriptShowsNothing) {
  TeleprompterOverlayWindow::notchOf = [](QScreen *) {
    return std::optional(TeleprompterOverlayModel::Notch{190, 30});
  };
  defaults.setInteger(QStringLiteral("recordingTeleprompterLineCount"), 0);
  TeleprompterOverlayWindow window{defaults};
  window.show(QStringLiteral("Short script"), std::nullopt);
  ASSERT_TRUE(window.isVisible());
  EXPECT_EQ(window.model().notch, (TeleprompterOverlayModel::Notch{190, 30}));
  EXPECT_EQ(window.size(), QSize(400, 30 + 6 + 3 * 20 + 24 + 40));
  ASSERT_TRUE(waitUntil([&] { return window.model().isExpanded; }));
  window.settle();
  EXPECT_TRUE(matchesReference(window.grab().toImage(), QStringLiteral("recording/teleprompter_island_notch"),
                               {8, 60}));
  window.hide();

  TeleprompterOverlayWindow empty{defaults};
  empty.show(QStringLiteral("  \n "), std::nullopt);
  EXPECT_FALSE(empty.isVisible());
}

TEST(RecordingBarTeleprompter, StoresEveryChangeAndStandsOnThePickerRowWhileOpen) {
  auto &defaults = UserDefaults::standard();
  defaults.remove(QStringLiteral("recordingTeleprompterEnabled"));
  defaults.setString(QStringLiteral("recordingTeleprompterScript"), QString());
  defaults.remove(QStringLiteral("recordingTeleprompterLineCount"));
  recordingtest::BarObjects objects;
  RecordingBarPresenter &presenter = objects.bar;

  RecordingBarWindow bar(objects.context());
  RecordingBarTeleprompter *panel = bar.teleprompterPanel();
  ASSERT_TRUE(panel);
  presenter.showPicker();
  EXPECT_FALSE(panel->isVisibleTo(&bar));
  bar.pickerControls()->teleprompter->click();
  ASSERT_TRUE(presenter.isTeleprompterOpen());
  EXPECT_TRUE(panel->isVisibleTo(&bar));
  EXPECT_EQ(panel->geometry().bottom() + 1, bar.bar()->geometry().top());
  EXPECT_GE(panel->width(), bar.bar()->width());
  EXPECT_TRUE(bar.mask().contains(panel->geometry().center()));

  EXPECT_EQ(panel->summaryText(), QStringLiteral("No script yet"));
  EXPECT_EQ(panel->subtitleText(), QStringLiteral("Turn on to show it at the top of the screen"));
  // The script's first letter lines up with the header's, well in from the edge.
  if (panel->layout()) panel->layout()->activate();
  const int scriptLeft = panel->editor()->mapTo(panel, QPoint(0, 0)).x() + int(panel->editor()->document()->documentMargin());
  EXPECT_GE(scriptLeft, 12);
  EXPECT_LE(scriptLeft, 16);
  panel->editor()->setPlainText(QStringLiteral("Hello\nworld"));
  EXPECT_EQ(defaults.string(QStringLiteral("recordingTeleprompterScript")), QStringLiteral("Hello\nworld"));
  EXPECT_EQ(panel->summaryText(), QStringLiteral("2 words · about 1 s"));

  panel->enabledToggle()->click();
  EXPECT_TRUE(defaults.boolValue(QStringLiteral("recordingTeleprompterEnabled")));
  EXPECT_EQ(panel->subtitleText(), QStringLiteral("Shown at the top of the screen while you record"));

  // No stored count shows 3; choosing 5 stores it.
  const QList<QWidget *> segments = panel->lineCountPicker()->segments();
  ASSERT_EQ(segments.size(), 4);
  QTest::mouseClick(segments[3], Qt::LeftButton);
  EXPECT_EQ(defaults.integerValue(QStringLiteral("recordingTeleprompterLineCount")), 5);
  waitUntil([&] { return panel->enabledToggle()->knobPosition() >= 1.0; });
  // The glass settles around the open panel.
  waitUntil([] { return false; }, RecordingBarWindow::kModeChangeMilliseconds + 100);
  // The panel and the glass around it; the row below shows whether screens could be found.
  EXPECT_TRUE(matchesReference(bar.grab(panel->geometry().adjusted(-4, -4, 4, 0)).toImage(),
                               QStringLiteral("recording/bar_teleprompter_panel"), {8, 120}));

  bar.pickerControls()->teleprompter->click();
  EXPECT_FALSE(presenter.isTeleprompterOpen());
  EXPECT_FALSE(panel->isVisibleTo(&bar));
  presenter.hide();
}

}  // namespace
