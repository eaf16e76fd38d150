#include "desktop/ActiveDisplayResolver.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace ActiveDisplayResolver;

namespace {

// Table rows print by their name.
using ::PrintTo;

// Two side-by-side 1920 x 1080 displays, and two stacked vertically, in Qt's
// y-down space.
const QList<QRectF> kSideBySide{QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1920, 1080)};
const QList<QRectF> kStacked{QRectF(0, 0, 1920, 1080), QRectF(0, 1080, 1920, 1080)};

struct PointCase {
  const char *name;
  QList<QRectF> frames;
  QPointF point;
  std::optional<int> expected;
};

const PointCase kPointCases[] = {
    {"top_left_corner_is_inside", kSideBySide, {0, 0}, 0},
    {"inside_the_second", kSideBySide, {2000, 500}, 1},
    {"shared_vertical_edge_belongs_to_the_right", kSideBySide, {1920, 500}, 1},
    {"right_edge_of_the_last_is_outside", kSideBySide, {3840, 500}, std::nullopt},
    {"just_inside_the_bottom_right", kSideBySide, {3839.5, 1079.5}, 1},
    {"bottom_edge_is_outside", kSideBySide, {100, 1080}, std::nullopt},
    {"stacked_boundary_belongs_to_the_lower", kStacked, {100, 1080}, 1},
    {"stacked_upper_display", kStacked, {100, 1079}, 0},
    {"left_of_everything", kSideBySide, {-1, 10}, std::nullopt},
    {"no_screens", {}, {0, 0}, std::nullopt},
};

class ScreenContaining : public testing::TestWithParam<PointCase> {};

TEST_P(ScreenContaining, UsesHalfOpenFrames) {
  EXPECT_EQ(screenIndexContaining(GetParam().frames, GetParam().point), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Points, ScreenContaining, testing::ValuesIn(kPointCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct OverlapCase {
  const char *name;
  QList<QRectF> frames;
  QList<QRectF> candidates;
  std::optional<int> expected;
};

const OverlapCase kOverlapCases[] = {
    {"wholly_on_the_first", kSideBySide, {{100, 100, 400, 300}}, 0},
    {"straddling_mostly_right", kSideBySide, {{1800, 100, 400, 300}}, 1},
    {"straddling_mostly_left", kSideBySide, {{1700, 100, 400, 300}}, 0},
    {"equal_overlap_goes_to_the_earlier_screen", kSideBySide, {{1720, 100, 400, 300}}, 0},
    {"straddling_stacked_mostly_lower", kStacked, {{10, 1000, 400, 300}}, 1},
    {"off_every_screen", kSideBySide, {{-500, -500, 100, 100}}, std::nullopt},
    {"empty_candidate_is_skipped", kSideBySide, {{2000, 100, 0, 300}}, std::nullopt},
    {"larger_overlap_of_a_later_candidate_wins", kSideBySide, {{0, 0, 10, 10}, {2000, 0, 100, 100}}, 1},
    {"equal_overlap_keeps_the_earlier_candidate", kSideBySide, {{2000, 0, 10, 10}, {0, 0, 10, 10}}, 1},
    {"no_candidates", kSideBySide, {}, std::nullopt},
};

class BestScreen : public testing::TestWithParam<OverlapCase> {};

TEST_P(BestScreen, TakesTheLargestOverlap) {
  EXPECT_EQ(bestScreenIndex(GetParam().frames, GetParam().candidates), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rectangles, BestScreen, testing::ValuesIn(kOverlapCases),
                         [](const auto &info) { return std::string(info.param.name); });

WindowList::Window window(qint64 pid, QRect frame, int layer = WindowList::kNormalLayer,
                          std::optional<double> opacity = std::nullopt) {
  WindowList::Window w;
  w.pid = pid;
  w.frame = frame;
  w.layer = layer;
  w.opacity = opacity;
  return w;
}

constexpr qint64 kResolverOwnPid = 100;
constexpr qint64 kFront = 200;
constexpr qint64 kOther = 300;

struct FrontCase {
  const char *name;
  std::optional<qint64> frontmost;
  QList<WindowList::Window> windows;
  std::optional<int> expected;
};

const FrontCase kFrontCases[] = {
    {"front_window_on_the_second", kFront, {window(kFront, {2000, 100, 500, 400})}, 1},
    {"windows_of_other_processes_do_not_count", kFront,
     {window(kOther, {2000, 100, 500, 400}), window(kFront, {100, 100, 500, 400})}, 0},
    {"own_process_is_frontmost", kResolverOwnPid, {window(kResolverOwnPid, {2000, 100, 500, 400})}, std::nullopt},
    {"no_frontmost_process", std::nullopt, {window(kFront, {2000, 100, 500, 400})}, std::nullopt},
    {"only_minimised_windows_are_not_listed", kFront, {}, std::nullopt},
    {"thin_window_is_skipped_for_the_next", kFront,
     {window(kFront, {2000, 100, 1, 400}), window(kFront, {100, 100, 500, 400})}, 0},
    {"window_of_height_one_is_skipped", kFront, {window(kFront, {2000, 100, 400, 1})}, std::nullopt},
    {"transparent_window_is_skipped", kFront,
     {window(kFront, {2000, 100, 500, 400}, WindowList::kNormalLayer, 0.0), window(kFront, {100, 100, 50, 50})}, 0},
    {"translucent_window_counts", kFront, {window(kFront, {2000, 100, 500, 400}, WindowList::kNormalLayer, 0.5)}, 1},
    {"dock_is_not_an_ordinary_window", kFront,
     {window(kFront, {2000, 0, 500, 30}, WindowList::kDockLayer), window(kFront, {100, 100, 50, 50})}, 0},
    {"window_off_every_screen_gives_way_to_the_next", kFront,
     {window(kFront, {-900, -900, 500, 400}), window(kFront, {2500, 500, 50, 50})}, 1},
};

class FrontmostWindowScreen : public testing::TestWithParam<FrontCase> {};

TEST_P(FrontmostWindowScreen, FollowsTheFrontWindowOfTheFrontmostProcess) {
  EXPECT_EQ(screenIndexOfFrontmostWindow(kSideBySide, GetParam().frontmost, kResolverOwnPid, GetParam().windows),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Windows, FrontmostWindowScreen, testing::ValuesIn(kFrontCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct ChoiceCase {
  const char *name;
  Preference preference;
  std::optional<int> pointer;
  std::optional<int> front;
  std::optional<int> main;
  int count;
  std::optional<int> expected;
  bool asksForTheFrontWindow;
};

const ChoiceCase kChoiceCases[] = {
    {"pointer_first_uses_the_pointer", Preference::pointer, 1, 0, 0, 2, 1, false},
    {"pointer_first_without_pointer_screen_uses_the_front_window", Preference::pointer, std::nullopt, 1, 0, 2, 1,
     true},
    {"pointer_first_then_main", Preference::pointer, std::nullopt, std::nullopt, 1, 2, 1, true},
    {"pointer_first_then_the_first_screen", Preference::pointer, std::nullopt, std::nullopt, std::nullopt, 2, 0, true},
    {"window_first_uses_the_front_window", Preference::frontmostWindow, 1, 0, 1, 2, 0, true},
    {"window_first_falls_back_to_the_pointer", Preference::frontmostWindow, 1, std::nullopt, 0, 2, 1, true},
    {"window_first_then_main", Preference::frontmostWindow, std::nullopt, std::nullopt, 1, 2, 1, true},
    {"no_screen_at_all", Preference::frontmostWindow, std::nullopt, std::nullopt, std::nullopt, 0, std::nullopt, true},
};

class ScreenChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ScreenChoice, FollowsTheOrderOfPreference) {
  const ChoiceCase &c = GetParam();
  bool asked = false;
  const auto front = [&] {
    asked = true;
    return c.front;
  };
  EXPECT_EQ(chooseScreenIndex(c.preference, c.pointer, front, c.main, c.count), c.expected);
  EXPECT_EQ(asked, c.asksForTheFrontWindow);
}

INSTANTIATE_TEST_SUITE_P(Preferences, ScreenChoice, testing::ValuesIn(kChoiceCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
