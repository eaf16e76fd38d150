#include "mascot/PoboPresence.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

struct ContainingRow {
  const char *name;
  QList<QRectF> frames;
  QPointF point;
  std::optional<int> index;
};

const QRectF kLeftScreen(0, 0, 1000, 800);
const QRectF kRightScreen(1000, 0, 1000, 800);
const QRectF kGapRight(1100, 0, 1000, 800);

const ContainingRow kContainingRows[] = {
    {"insideSecond", {kLeftScreen, kRightScreen}, {1500, 10}, 1},
    {"leftEdgeIsInside", {kLeftScreen, kRightScreen}, {1000, 10}, 1},
    {"bottomEdgeBelongsBelow", {kLeftScreen, QRectF(0, 800, 1000, 800)}, {10, 800}, 1},
    {"leftOfEveryScreenTakesNearest", {kRightScreen, kLeftScreen}, {-50, 400}, 1},
    {"gapNearerToRight", {kLeftScreen, kGapRight}, {1070, 400}, 1},
    {"gapTieTakesEarlier", {kLeftScreen, kGapRight}, {1050, 400}, 0},
    {"noScreens", {}, {0, 0}, std::nullopt},
};

class ScreenContaining : public testing::TestWithParam<ContainingRow> {};

TEST_P(ScreenContaining, FindsTheScreenOrTheNearest) {
  EXPECT_EQ(PoboPresence::screenIndexContaining(GetParam().frames, GetParam().point), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Points, ScreenContaining, testing::ValuesIn(kContainingRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PoboPresence, RightMostScreenPrefersTheUpperOneOnATie) {
  EXPECT_EQ(PoboPresence::rightMostIndex({kLeftScreen, kRightScreen}), 1);
  EXPECT_EQ(PoboPresence::rightMostIndex({kRightScreen, kLeftScreen}), 0);
  const QRectF lower(1000, 800, 1000, 600);
  EXPECT_EQ(PoboPresence::rightMostIndex({lower, kRightScreen}), 1);
  EXPECT_EQ(PoboPresence::rightMostIndex({kRightScreen, QRectF(kRightScreen)}), 0);
  EXPECT_EQ(PoboPresence::rightMostIndex({}), std::nullopt);
}

struct CoverRow {
  const char *name;
  WindowList::Window window;
  QSet<quint32> covered;
};

WindowList::Window windowOf(QRect frame, qint64 pid = 42, int layer = WindowList::kNormalLayer,
                            std::optional<double> opacity = std::nullopt) {
  WindowList::Window window;
  window.frame = frame;
  window.pid = pid;
  window.layer = layer;
  window.opacity = opacity;
  return window;
}

constexpr qint64 kOwnPid = 7;
const QList<PoboPresence::DisplayBounds> kCoverDisplays{{1, QRect(0, 0, 1920, 1080)}, {2, QRect(1920, 0, 1280, 1024)}};

const CoverRow kCoverRows[] = {
    {"exactSize", windowOf(QRect(0, 0, 1920, 1080)), {1}},
    {"onePointShortStillCovers", windowOf(QRect(1, 1, 1919, 1079)), {1}},
    {"twoPointsNarrowerDoesNot", windowOf(QRect(0, 0, 1918, 1080)), {}},
    {"secondDisplay", windowOf(QRect(1920, 0, 1280, 1024)), {2}},
    {"ownWindowNeverCounts", windowOf(QRect(0, 0, 1920, 1080), kOwnPid), {}},
    {"higherLayerNeverCounts", windowOf(QRect(0, 0, 1920, 1080), 42, WindowList::kDockLayer), {}},
    {"invisibleNeverCounts", windowOf(QRect(0, 0, 1920, 1080), 42, WindowList::kNormalLayer, 0.0), {}},
    {"unknownPidCounts", windowOf(QRect(0, 0, 1920, 1080), 0), {1}},
};

class DisplaysCovered : public testing::TestWithParam<CoverRow> {};

TEST_P(DisplaysCovered, OnlyOrdinaryWindowsOfOthers) {
  EXPECT_EQ(PoboPresence::displaysCoveredByOtherApps({GetParam().window}, kOwnPid, kCoverDisplays), GetParam().covered);
}

INSTANTIATE_TEST_SUITE_P(Windows, DisplaysCovered, testing::ValuesIn(kCoverRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PoboPresence, FullScreenListIsReadAtMostOncePer900Milliseconds) {
  double now = 100;
  int reads = 0;
  PoboPresence::FullScreenCache cache([&] { ++reads; return QSet<quint32>{5}; }, [&] { return now; });
  EXPECT_FALSE(cache.fullScreenApp(std::nullopt));
  EXPECT_EQ(reads, 0) << "no display, no read";
  EXPECT_TRUE(cache.fullScreenApp(5u));
  now += 0.5;
  EXPECT_FALSE(cache.fullScreenApp(6u));
  EXPECT_EQ(reads, 1);
  now += 0.5;
  EXPECT_TRUE(cache.fullScreenApp(5u));
  EXPECT_EQ(reads, 2);
}

TEST(PoboPresence, ProcessTableIsReadAtMostTwiceASecond) {
  double now = 50;
  int reads = 0;
  QStringList running{QStringLiteral("glimmora-screencapture")};
  PoboPresence::ProcessTable table([&] { ++reads; return running; }, [&] { return now; });
  // The tick of the side tab and the edge zone ask 30 times a second.
  for (int tick = 0; tick < 30; ++tick) {
    EXPECT_TRUE(table.isProcessRunning(PoboPresence::kScreenCaptureTool));
    now += 1.0 / 30;
  }
  EXPECT_LE(reads, 2);
  running.clear();
  now += 0.5;
  EXPECT_FALSE(table.isProcessRunning(PoboPresence::kScreenCaptureTool));
}

TEST(PoboPresence, ReadsThisProcessFromTheKernel) {
  const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  const QStringList names = PoboPresence::ProcessTable::readProcessNames();
  EXPECT_TRUE(names.contains(self)) << self.toStdString();
  EXPECT_FALSE(names.contains(QStringLiteral("no-such-process-name")));
}

}  // namespace
