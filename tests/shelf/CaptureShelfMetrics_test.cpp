#include "shelf/CaptureShelfMetrics.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct CapacityRow {
  const char *name;
  double height;
  int capacity;
};

class ShelfCapacity : public testing::TestWithParam<CapacityRow> {};

TEST_P(ShelfCapacity, CountsTheCardsThatFit) {
  EXPECT_EQ(CaptureShelfMetrics::capacity(GetParam().height), GetParam().capacity);
}

const CapacityRow kCapacityRows[] = {
    {"laptop_screen", 944, 6},
    {"six_hundred", 600, 4},
    {"one_card_and_a_half", 198, 1},
    {"shorter_than_a_card", 100, 1},
    {"only_the_insets", 68, 1},
    {"nothing", 0, 1},
    {"negative", -500, 1},
    {"not_a_number_falls_back_to_six", std::numeric_limits<double>::quiet_NaN(), 6},
    {"infinite_falls_back_to_six", std::numeric_limits<double>::infinity(), 6},
};
INSTANTIATE_TEST_SUITE_P(Heights, ShelfCapacity, testing::ValuesIn(kCapacityRows),
                         [](const auto &info) { return std::string(info.param.name); });

struct PlacementRow {
  const char *name;
  QRectF visible;
  PreviewOverlayPosition position;
  QRect frame;
};

class ShelfPlacement : public testing::TestWithParam<PlacementRow> {};

// The panel covers the whole height of the free area, 216 wide, flush with
// the chosen edge; a free area with fractional edges is made integral first.
TEST_P(ShelfPlacement, StandsAtTheEdgeOverTheFreeArea) {
  EXPECT_EQ(CaptureShelfMetrics::panelFrame(GetParam().visible, GetParam().position), GetParam().frame);
}

const PlacementRow kPlacementRows[] = {
    {"right_below_a_top_bar", QRectF(0, 25, 1512, 944), PreviewOverlayPosition::right, QRect(1296, 25, 216, 944)},
    {"left_below_a_top_bar", QRectF(0, 25, 1512, 944), PreviewOverlayPosition::left, QRect(0, 25, 216, 944)},
    {"second_screen_to_the_right", QRectF(1920, 0, 1280, 1024), PreviewOverlayPosition::right,
     QRect(2984, 0, 216, 1024)},
    {"beside_a_dock_on_the_left", QRectF(64, 0, 1856, 1080), PreviewOverlayPosition::left, QRect(64, 0, 216, 1080)},
    {"fractional_edges", QRectF(0.5, 24.5, 1511.2, 943.2), PreviewOverlayPosition::right, QRect(1296, 24, 216, 944)},
};
INSTANTIATE_TEST_SUITE_P(Screens, ShelfPlacement, testing::ValuesIn(kPlacementRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ShelfHeader, ShowsOnlyOverAStillOpenShelfWithCardsAndNoDrag) {
  using CaptureShelfMetrics::showsHeader;
  EXPECT_TRUE(showsHeader(true, true, false, 3, false));
  EXPECT_FALSE(showsHeader(false, true, false, 3, false)) << "pointer away";
  EXPECT_FALSE(showsHeader(true, false, false, 3, false)) << "tucked";
  EXPECT_FALSE(showsHeader(true, true, true, 3, false)) << "sliding";
  EXPECT_FALSE(showsHeader(true, true, false, 0, false)) << "no card";
  EXPECT_FALSE(showsHeader(true, true, false, 3, true)) << "a card is dragged";
}

struct HandleRow {
  const char *name;
  double trackHeight;
  double stored;
  double top;
};

class ShelfHandlePlace : public testing::TestWithParam<HandleRow> {};

TEST_P(ShelfHandlePlace, StandsAtItsStoredPlaceAlongTheTravel) {
  EXPECT_DOUBLE_EQ(CaptureShelfHandleGeometry::top(GetParam().stored, GetParam().trackHeight), GetParam().top);
}

const HandleRow kHandleRows[] = {
    {"middle", 944, 0.5, 440},
    {"top", 944, 0, 24},
    {"bottom", 944, 1, 856},
    {"above_the_range_is_clamped", 944, 3, 856},
    {"below_the_range_is_clamped", 944, -2, 24},
    {"not_a_number_reads_as_the_middle", 944, std::numeric_limits<double>::quiet_NaN(), 440},
    {"infinite_reads_as_the_middle", 944, std::numeric_limits<double>::infinity(), 440},
    {"no_travel_in_a_short_panel", 100, 0.9, 24},
};
INSTANTIATE_TEST_SUITE_P(Positions, ShelfHandlePlace, testing::ValuesIn(kHandleRows),
                         [](const auto &info) { return std::string(info.param.name); });

struct DragRow {
  const char *name;
  double trackHeight;
  QPointF movedBy;
  bool opens;
  std::optional<double> stored;
};

class ShelfHandleDrag : public testing::TestWithParam<DragRow> {};

TEST_P(ShelfHandleDrag, OpensOnAClickAndStoresWhereADragEnds) {
  CaptureShelfHandleDrag drag(0.5, GetParam().trackHeight);
  // The pointer gets there in two steps, as a real drag does.
  drag.move(GetParam().movedBy / 2);
  drag.move(GetParam().movedBy);
  const auto outcome = drag.release();
  EXPECT_EQ(outcome.opensShelf, GetParam().opens);
  ASSERT_EQ(outcome.position.has_value(), GetParam().stored.has_value());
  if (outcome.position) {
    EXPECT_NEAR(*outcome.position, *GetParam().stored, 1e-4);
  }
}

const DragRow kDragRows[] = {
    {"down_by_a_hundred", 944, QPointF(0, 100), false, (540.0 - 24) / 832},
    {"far_below_stops_at_the_bottom", 944, QPointF(0, 5000), false, 1.0},
    {"far_above_stops_at_the_top", 944, QPointF(0, -5000), false, 0.0},
    {"five_points_is_a_click", 944, QPointF(3, 4), true, std::nullopt},
    {"seven_points_sideways_is_a_drag_to_the_same_place", 944, QPointF(7, 0), false, 0.5},
    {"no_travel_stores_nothing", 100, QPointF(0, 40), false, std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Gestures, ShelfHandleDrag, testing::ValuesIn(kDragRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ShelfSwipe, TucksOnceWhenTheFingersTravelTowardTheEdge) {
  CaptureShelfSwipe swipe;
  using Outcome = CaptureShelfSwipe::Outcome;
  const auto step = [&](bool begins, QPointF delta, PreviewOverlayPosition position, bool open) {
    return swipe.feed({true, false, begins, delta}, position, open);
  };
  // +10 per event at the right edge: the fourth event passes 36.
  EXPECT_EQ(step(true, {10, 0}, PreviewOverlayPosition::right, true), Outcome::none);
  EXPECT_EQ(step(false, {10, 0}, PreviewOverlayPosition::right, true), Outcome::none);
  EXPECT_EQ(step(false, {10, 0}, PreviewOverlayPosition::right, true), Outcome::none);
  EXPECT_EQ(step(false, {10, 0}, PreviewOverlayPosition::right, true), Outcome::tuck);
  EXPECT_EQ(step(false, {40, 0}, PreviewOverlayPosition::right, false), Outcome::none) << "one action per gesture";
  // The same gesture at the left edge counts the other way: it opens a tucked shelf.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(step(i == 0, {10, 0}, PreviewOverlayPosition::left, false), Outcome::none);
  EXPECT_EQ(step(false, {10, 0}, PreviewOverlayPosition::left, false), Outcome::open);
  // ... and does nothing to an open one.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(step(i == 0, {10, 0}, PreviewOverlayPosition::left, true), Outcome::none);
}

TEST(ShelfSwipe, IgnoresWheelsMomentumAndDiagonals) {
  CaptureShelfSwipe swipe;
  using Outcome = CaptureShelfSwipe::Outcome;
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(swipe.feed({false, false, i == 0, {20, 0}}, PreviewOverlayPosition::right, true), Outcome::none);
    EXPECT_EQ(swipe.feed({true, true, false, {20, 0}}, PreviewOverlayPosition::right, true), Outcome::none);
    EXPECT_EQ(swipe.feed({true, false, false, {20, 20}}, PreviewOverlayPosition::right, true), Outcome::none);
  }
}

struct KeyRow {
  const char *name;
  int key;
  bool hovered;
  bool visible;
  bool showsHovered;
  CaptureShelfKeys::Action action;
};

class ShelfKeys : public testing::TestWithParam<KeyRow> {};

TEST_P(ShelfKeys, SpaceTogglesQuickLookOfTheHoveredCardAndEscapeClosesIt) {
  const QUrl card = QUrl::fromLocalFile(QStringLiteral("/captures/a.png"));
  const QUrl other = QUrl::fromLocalFile(QStringLiteral("/captures/b.png"));
  std::optional<CaptureShelfKeys::HoveredCard> hovered;
  if (GetParam().hovered) hovered = CaptureShelfKeys::HoveredCard{QUuid::createUuid(), card};
  EXPECT_EQ(CaptureShelfKeys::decide(GetParam().key, hovered, GetParam().visible, GetParam().showsHovered ? card : other),
            GetParam().action);
}

using KeyAction = CaptureShelfKeys::Action;
const KeyRow kKeyRows[] = {
    {"space_opens_the_hovered_card", Qt::Key_Space, true, false, false, KeyAction::quickLook},
    {"space_again_closes_it", Qt::Key_Space, true, true, true, KeyAction::dismissQuickLook},
    {"space_switches_to_another_card", Qt::Key_Space, true, true, false, KeyAction::quickLook},
    {"space_reopens_a_hidden_preview", Qt::Key_Space, true, false, true, KeyAction::quickLook},
    {"space_without_a_hovered_card_passes_on", Qt::Key_Space, false, true, true, KeyAction::passOn},
    {"escape_closes_a_visible_preview", Qt::Key_Escape, false, true, false, KeyAction::dismissQuickLook},
    {"escape_without_a_preview_passes_on", Qt::Key_Escape, true, false, false, KeyAction::passOn},
    {"other_keys_pass_on", Qt::Key_A, true, true, true, KeyAction::passOn},
};
INSTANTIATE_TEST_SUITE_P(Keys, ShelfKeys, testing::ValuesIn(kKeyRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ShelfTexts, CountOneCaptureApartFromMany) {
  EXPECT_EQ(CaptureShelfTexts::headerLabel(1), QStringLiteral("1 Capture"));
  EXPECT_EQ(CaptureShelfTexts::headerLabel(3), QStringLiteral("3 Captures"));
  EXPECT_EQ(CaptureShelfTexts::clearHelp(1), QStringLiteral("Dismiss 1 capture"));
  EXPECT_EQ(CaptureShelfTexts::clearHelp(3), QStringLiteral("Dismiss 3 captures"));
  EXPECT_EQ(CaptureShelfTexts::tabHelp(1), QStringLiteral("Show 1 capture \u00b7 drag to move"));
  EXPECT_EQ(CaptureShelfTexts::tabHelp(5), QStringLiteral("Show 5 captures \u00b7 drag to move"));
  EXPECT_EQ(CaptureShelfTexts::tabLabel(5), QStringLiteral("Show 5 captures"));
}

}  // namespace
