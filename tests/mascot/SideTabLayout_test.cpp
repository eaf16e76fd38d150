#include "mascot/SideTabLayout.h"

#include <gtest/gtest.h>

namespace {

struct OpenHeightRow {
  const char *name;
  double visibleHeight;
  double height;
};

const OpenHeightRow kOpenHeightRows[] = {
    {"tallScreen", 1000, 628},
    {"midScreen", 600, 584},
    {"shortScreenKeepsItsMinimum", 520, 508},
    // The minimum of 508 would leave a 500-point screen: the panel is held to it.
    {"shorterThanTheMinimumIsClamped", 500, 500},
};

class SideTabOpenHeight : public testing::TestWithParam<OpenHeightRow> {};

TEST_P(SideTabOpenHeight, FitsTheVisibleFrame) {
  const QRectF visible(0, 0, 1000, GetParam().visibleHeight);
  EXPECT_DOUBLE_EQ(SideTabLayout::openHeight(visible), GetParam().height);
  const QRectF frame = SideTabLayout::frame(PoboSideTabPhase::open, visible, visible, QString(), 200);
  EXPECT_GE(frame.top(), visible.top());
  EXPECT_LE(frame.bottom(), visible.bottom());
}

INSTANTIATE_TEST_SUITE_P(Screens, SideTabOpenHeight, testing::ValuesIn(kOpenHeightRows),
                         [](const auto &info) { return std::string(info.param.name); });

struct TabFrameRow {
  const char *name;
  PoboSideTabPhase phase;
  const char *place;
  QRectF frame;
};

const QRectF kTabScreen(1000, 0, 1000, 1080);
const QRectF kTabVisible(1000, 40, 1000, 1000);

const TabFrameRow kTabFrameRows[] = {
    {"restUpper", PoboSideTabPhase::rest, "upper", {1970, 408, 30, 64}},
    {"restLower", PoboSideTabPhase::rest, "lower", {1970, 728, 30, 64}},
    {"hoverLowerSameCentre", PoboSideTabPhase::hover, "lower", {1735, 688, 265, 144}},
    {"restUnknownIsUpper", PoboSideTabPhase::rest, "sideways", {1970, 408, 30, 64}},
    {"restMiddle", PoboSideTabPhase::rest, "middle", {1970, 508, 30, 64}},
    {"openCentred", PoboSideTabPhase::open, "lower", {1640, 226, 360, 628}},
};

class SideTabFrame : public testing::TestWithParam<TabFrameRow> {};

TEST_P(SideTabFrame, FlushWithTheRightEdge) {
  const TabFrameRow &row = GetParam();
  EXPECT_EQ(SideTabLayout::frame(row.phase, kTabScreen, kTabVisible, QLatin1String(row.place), SideTabLayout::hoverWidth(100.2)),
            row.frame);
}

INSTANTIATE_TEST_SUITE_P(Phases, SideTabFrame, testing::ValuesIn(kTabFrameRows),
                         [](const auto &info) { return std::string(info.param.name); });

// The tab at rest on the right edge, and a clock the tests move.
class SideTabPointerTest : public testing::Test {
protected:
  std::optional<PoboSideTabPhase> tick(QPointF pointer) {
    SideTabPointerInput in = input;
    in.pointer = pointer;
    const std::optional<PoboSideTabPhase> next = SideTabPointer::tick(state, in);
    if (next) input.phase = *next;
    input.now += 0.0625;  // about the tick of 0.06 s, exact in binary
    return next;
  }

  SideTabPointerState state;
  SideTabPointerInput input{PoboSideTabPhase::rest, 100, {}, QRectF(970, 400, 30, 64)};
};

TEST_F(SideTabPointerTest, RestingOnThePillOpensAfterTheDwell) {
  EXPECT_EQ(tick({980, 420}), PoboSideTabPhase::hover);
  input.frame = QRectF(800, 360, 200, 144);
  QList<PoboSideTabPhase> changes;
  for (int i = 0; i < 6; ++i)
    if (auto next = tick({980, 420})) changes << *next;
  EXPECT_EQ(changes, QList<PoboSideTabPhase>{PoboSideTabPhase::open});
  EXPECT_FALSE(state.openedAway);
}

TEST_F(SideTabPointerTest, MovingFivePointsEveryTickNeverOpens) {
  EXPECT_EQ(tick({980, 420}), PoboSideTabPhase::hover);
  input.frame = QRectF(800, 360, 200, 144);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(tick({980.0 + (i % 2 ? 5 : 0), 420}), std::nullopt);
  EXPECT_EQ(input.phase, PoboSideTabPhase::hover);
}

TEST_F(SideTabPointerTest, SmallMovesAddUpUntilTheyPassFour) {
  EXPECT_EQ(tick({980, 420}), PoboSideTabPhase::hover);
  input.frame = QRectF(800, 360, 200, 144);
  const double start = input.now;
  tick({983, 420});  // 3: no move
  tick({986, 420});  // 6 from the stored point: a move, the dwell restarts
  const double restarted = input.now - 0.0625;
  EXPECT_DOUBLE_EQ(state.since, restarted);
  EXPECT_GT(state.since, start);
}

TEST_F(SideTabPointerTest, NothingHappensWhileSomethingElseHoldsThePointer) {
  int toolAsked = 0;
  input.captureToolRunning = [&] { ++toolAsked; return false; };
  input.leftButton = true;
  EXPECT_EQ(tick({980, 420}), std::nullopt);
  input.leftButton = false;
  input.countdownRunning = true;
  EXPECT_EQ(tick({980, 420}), std::nullopt);
  input.countdownRunning = false;
  EXPECT_EQ(tick({500, 420}), std::nullopt);
  EXPECT_EQ(toolAsked, 0) << "the process table is read only when the pointer is on the pill";
  input.captureToolRunning = [&] { ++toolAsked; return true; };
  EXPECT_EQ(tick({980, 420}), std::nullopt);
  EXPECT_EQ(toolAsked, 1);
}

TEST_F(SideTabPointerTest, OpenPanelKeepsAnEightPointMargin) {
  input.phase = PoboSideTabPhase::open;
  input.frame = QRectF(640, 100, 360, 628);
  EXPECT_EQ(tick({633, 400}), std::nullopt);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(tick({633, 400}), std::nullopt) << "7 points out is still near";
  QList<PoboSideTabPhase> changes;
  for (int i = 0; i < 10; ++i)
    if (auto next = tick({631, 400})) changes << *next;
  EXPECT_EQ(changes, QList<PoboSideTabPhase>{PoboSideTabPhase::rest});
}

TEST_F(SideTabPointerTest, ComingBackWithinHalfASecondKeepsItOpen) {
  input.phase = PoboSideTabPhase::open;
  input.frame = QRectF(640, 100, 360, 628);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(tick({100, 400}), std::nullopt);
  EXPECT_EQ(tick({700, 400}), std::nullopt);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(tick({100, 400}), std::nullopt);
  EXPECT_EQ(tick({100, 400}), PoboSideTabPhase::rest);
}

TEST_F(SideTabPointerTest, OpenedFromAfarStaysEightSecondsThenWhileFocused) {
  input.phase = PoboSideTabPhase::open;
  input.frame = QRectF(640, 100, 360, 628);
  state.openedAway = true;
  state.openedAt = input.now;
  input.isKeyWindow = true;
  for (int i = 0; i < 200; ++i) ASSERT_EQ(tick({100, 400}), std::nullopt);
  input.isKeyWindow = false;
  std::optional<PoboSideTabPhase> folded;
  for (int i = 0; i < 10 && !folded; ++i) folded = tick({100, 400});
  EXPECT_EQ(folded, PoboSideTabPhase::rest);
}

TEST_F(SideTabPointerTest, PinOrDropKeepsTheOpenPanel) {
  input.phase = PoboSideTabPhase::open;
  input.frame = QRectF(640, 100, 360, 628);
  input.pinned = true;
  for (int i = 0; i < 30; ++i) EXPECT_EQ(tick({100, 400}), std::nullopt);
  input.pinned = false;
  input.dropTargeted = true;
  for (int i = 0; i < 30; ++i) EXPECT_EQ(tick({100, 400}), std::nullopt);
}

}  // namespace
