#include "capture/CaptureSourceProbe.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Table rows print by their name.
using ::PrintTo;

using Target = CaptureSourceProbe::Target;
using ProbeWindow = CaptureSourceProbe::Window;

constexpr qint64 kProbeOwnPid = 500;

WindowList::Window listed(qint64 pid, QRect frame, const char *className = "App", const char *title = "Title") {
  WindowList::Window window;
  window.pid = pid;
  window.frame = frame;
  window.className = QString::fromUtf8(className);
  window.instanceName = QString::fromUtf8(className).toLower();
  window.title = QString::fromUtf8(title);
  return window;
}

struct QualifyCase {
  const char *name;
  WindowList::Window window;
  bool kept;
};

WindowList::Window withLayer(WindowList::Window window, int layer) {
  window.layer = layer;
  return window;
}
WindowList::Window withOpacity(WindowList::Window window, double opacity) {
  window.opacity = opacity;
  return window;
}

const QualifyCase kQualifyCases[] = {
    {"ordinary_window", listed(10, {0, 0, 300, 200}), true},
    {"dock", withLayer(listed(10, {0, 0, 300, 200}), WindowList::kDockLayer), false},
    {"desktop", withLayer(listed(10, {0, 0, 300, 200}), WindowList::kDesktopLayer), false},
    {"transparent", withOpacity(listed(10, {0, 0, 300, 200}), 0.0), false},
    {"translucent", withOpacity(listed(10, {0, 0, 300, 200}), 0.4), true},
    {"own_process", listed(kProbeOwnPid, {0, 0, 300, 200}), false},
    {"process_not_given", listed(0, {0, 0, 300, 200}), true},
    {"narrower_than_40", listed(10, {0, 0, 39, 200}), false},
    {"lower_than_40", listed(10, {0, 0, 300, 39}), false},
    {"exactly_40_square", listed(10, {0, 0, 40, 40}), true},
    {"owned_by_the_dock", listed(10, {0, 0, 300, 200}, "Dock"), false},
    {"owned_by_control_center", listed(10, {0, 0, 300, 200}, "Control Center"), false},
    {"owned_by_the_window_server", listed(10, {0, 0, 300, 200}, "Window Server"), false},
};

class ProbeQualifying : public testing::TestWithParam<QualifyCase> {};

TEST_P(ProbeQualifying, KeepsOnlyWindowsThatMayNameACapture) {
  EXPECT_EQ(CaptureSourceProbe::qualifyingWindows({GetParam().window}, kProbeOwnPid).size(), GetParam().kept ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, ProbeQualifying, testing::ValuesIn(kQualifyCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ProbeQualifyingNames, TrimTitlesAndFallBackToTheInstanceName) {
  WindowList::Window blank = listed(10, {0, 0, 300, 200}, "Editor", "  \n\t ");
  WindowList::Window padded = listed(11, {0, 0, 300, 200}, "Editor", "  notes.txt \n");
  WindowList::Window classless = listed(12, {0, 0, 300, 200}, "", "x");
  classless.instanceName = QStringLiteral("legacy-app");
  const auto windows = CaptureSourceProbe::qualifyingWindows({blank, padded, classless}, kProbeOwnPid);
  ASSERT_EQ(windows.size(), 3);
  EXPECT_EQ(windows[0], (ProbeWindow{10, QStringLiteral("Editor"), std::nullopt, QRect(0, 0, 300, 200)}));
  EXPECT_EQ(windows[1].title, QStringLiteral("notes.txt"));
  EXPECT_EQ(windows[2].ownerName, QStringLiteral("legacy-app"));
}

// Front to back: A over B on the first display, C on the second.
const QList<ProbeWindow> kWindows{
    {10, QStringLiteral("A"), QStringLiteral("a"), QRect(100, 100, 400, 300)},
    {20, QStringLiteral("B"), QStringLiteral("b"), QRect(300, 200, 500, 400)},
    {30, QStringLiteral("C"), QStringLiteral("c"), QRect(2000, 100, 400, 300)},
};
const QRect kFirstDisplay(0, 0, 1920, 1080);
const QRect kSecondDisplay(1920, 0, 1920, 1080);

struct PickCase {
  const char *name;
  QList<ProbeWindow> windows;
  Target target;
  std::optional<qint64> frontmost;
  std::optional<QRect> display;
  std::optional<QPoint> pressed;
  std::optional<QPoint> released;
  std::optional<QPoint> pointer;
  const char *expected;  // owner name, or nullptr for none
  bool asksForThePointer;
};

const PickCase kPickCases[] = {
    {"fullscreen_of_the_second_display", kWindows, Target::fullscreen(2), std::nullopt, kSecondDisplay, {}, {}, {}, "C", false},
    {"fullscreen_prefers_the_frontmost_process", kWindows, Target::fullscreen(1), 20, kFirstDisplay, {}, {}, {}, "B", false},
    {"fullscreen_frontmost_elsewhere_takes_the_first", kWindows, Target::fullscreen(1), 30, kFirstDisplay, {}, {}, {}, "A", false},
    {"fullscreen_of_all_displays", kWindows, Target::fullscreen(std::nullopt), 30, std::nullopt, {}, {}, {}, "C", false},
    {"fullscreen_without_frontmost", kWindows, Target::fullscreen(std::nullopt), std::nullopt, std::nullopt, {}, {}, {}, "A", false},
    {"fullscreen_of_an_empty_display", kWindows, Target::fullscreen(3), 10, QRect(3840, 0, 1920, 1080), {}, {}, {}, nullptr, false},
    {"fullscreen_of_a_display_that_is_gone", kWindows, Target::fullscreen(9), 10, QRect(), {}, {}, {}, nullptr, false},
    {"fullscreen_with_no_windows", {}, Target::fullscreen(std::nullopt), 10, std::nullopt, {}, {}, {}, nullptr, false},
    {"window_at_the_release_over_two", kWindows, Target::window(), std::nullopt, std::nullopt, QPoint(0, 0), QPoint(350, 250), QPoint(2100, 200), "A", false},
    {"window_at_the_release_behind", kWindows, Target::window(), std::nullopt, std::nullopt, {}, QPoint(700, 500), {}, "B", false},
    {"window_release_on_the_desktop", kWindows, Target::window(), std::nullopt, std::nullopt, {}, QPoint(1000, 900), QPoint(350, 250), nullptr, false},
    {"window_cancelled_uses_the_pointer", kWindows, Target::window(), std::nullopt, std::nullopt, {}, {}, QPoint(2100, 200), "C", true},
    {"window_without_pointer", kWindows, Target::window(), std::nullopt, std::nullopt, {}, {}, {}, nullptr, true},
    {"window_right_edge_is_outside", kWindows, Target::window(), std::nullopt, std::nullopt, {}, QPoint(500, 150), {}, nullptr, false},
    {"area_centre_in_the_front_window", kWindows, Target::area(), 30, std::nullopt, QPoint(120, 120), QPoint(180, 180), {}, "A", false},
    {"area_dragged_backwards", kWindows, Target::area(), std::nullopt, std::nullopt, QPoint(780, 580), QPoint(600, 450), {}, "B", false},
    {"area_over_the_desktop", kWindows, Target::area(), std::nullopt, std::nullopt, QPoint(1000, 700), QPoint(1100, 900), QPoint(350, 250), nullptr, false},
    {"area_centre_outside_takes_the_largest_overlap", kWindows, Target::area(), std::nullopt, std::nullopt, QPoint(450, 50), QPoint(850, 150), {}, "A", false},
    {"area_larger_overlap_behind_wins", kWindows, Target::area(), std::nullopt, std::nullopt, QPoint(480, 420), QPoint(900, 700), {}, "B", false},
    {"area_click_on_a_window", kWindows, Target::area(), std::nullopt, std::nullopt, QPoint(350, 250), QPoint(350, 250), {}, "A", false},
    {"area_click_on_the_desktop", kWindows, Target::area(), std::nullopt, std::nullopt, QPoint(1000, 900), QPoint(1000, 900), QPoint(350, 250), nullptr, false},
    {"area_only_released_acts_as_window", kWindows, Target::area(), std::nullopt, std::nullopt, {}, QPoint(700, 500), QPoint(150, 150), "B", false},
    {"area_nothing_recorded_uses_the_pointer", kWindows, Target::area(), std::nullopt, std::nullopt, {}, {}, QPoint(2100, 200), "C", true},
    {"area_with_no_windows", {}, Target::area(), std::nullopt, std::nullopt, QPoint(0, 0), QPoint(100, 100), {}, nullptr, false},
};

class ProbePick : public testing::TestWithParam<PickCase> {};

TEST_P(ProbePick, ChoosesTheWindowTheCaptureCameFrom) {
  const PickCase &c = GetParam();
  bool asked = false;
  const auto pointer = [&] {
    asked = true;
    return c.pointer;
  };
  const auto window =
      CaptureSourceProbe::pickWindow(c.windows, c.target, c.frontmost, c.display, c.pressed, c.released, pointer);
  if (c.expected) {
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(window->ownerName, QString::fromUtf8(c.expected));
  } else {
    EXPECT_FALSE(window.has_value()) << window->ownerName.toStdString();
  }
  EXPECT_EQ(asked, c.asksForThePointer);
}

INSTANTIATE_TEST_SUITE_P(Targets, ProbePick, testing::ValuesIn(kPickCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ProbePickTies, EqualOverlapsGoToTheFrontWindow) {
  const QList<ProbeWindow> windows{{1, QStringLiteral("front"), {}, QRect(0, 0, 100, 100)},
                                   {2, QStringLiteral("back"), {}, QRect(200, 0, 100, 100)}};
  const auto noPointer = [] { return std::optional<QPoint>(); };
  const auto tie =
      CaptureSourceProbe::pickWindow(windows, Target::area(), {}, {}, QPoint(50, 0), QPoint(250, 50), noPointer);
  ASSERT_TRUE(tie.has_value());
  EXPECT_EQ(tie->ownerName, QStringLiteral("front"));
  const auto larger =
      CaptureSourceProbe::pickWindow(windows, Target::area(), {}, {}, QPoint(60, 0), QPoint(250, 50), noPointer);
  ASSERT_TRUE(larger.has_value());
  EXPECT_EQ(larger->ownerName, QStringLiteral("back"));
}

TEST(ProbeNaming, TheClassNamesARunningApplication) {
  const ProbeWindow window{10, QStringLiteral("Gimp"), QStringLiteral("photo.xcf"), QRect(0, 0, 100, 100)};
  const CaptureSource running = CaptureSourceProbe::nameSource(window, true);
  EXPECT_EQ(running.bundleIdentifier, QStringLiteral("Gimp"));
  EXPECT_EQ(running.appName, QStringLiteral("Gimp"));
  EXPECT_EQ(running.windowTitle, QStringLiteral("photo.xcf"));
  const CaptureSource gone = CaptureSourceProbe::nameSource(window, false);
  EXPECT_FALSE(gone.bundleIdentifier.has_value());
  EXPECT_EQ(gone.appName, QStringLiteral("Gimp"));
  const CaptureSource nameless = CaptureSourceProbe::nameSource({10, QString(), std::nullopt, QRect()}, true);
  EXPECT_FALSE(nameless.bundleIdentifier.has_value());
  EXPECT_EQ(nameless.appName, QString());
  EXPECT_FALSE(nameless.windowTitle.has_value());
}

class ProbeWithEnvironment : public testing::Test {
protected:
  CaptureSourceProbe::Environment environment() {
    CaptureSourceProbe::Environment e;
    e.windows = [this] {
      ++windowListReads;
      return QList<WindowList::Window>{listed(kProbeOwnPid, {0, 0, 800, 600}, "Glimmora", "Shelf"),
                                       listed(10, {100, 100, 400, 300}, "Editor", "notes"),
                                       listed(20, {2000, 100, 400, 300}, "Viewer", "photo")};
    };
    e.frontmostPid = [this] { return frontmost; };
    e.pointer = [this] { return pointer; };
    e.displayBounds = [](quint32 id) -> std::optional<QRect> {
      if (id == 1) return kFirstDisplay;
      if (id == 2) return kSecondDisplay;
      return std::nullopt;
    };
    e.isRunning = [](qint64 pid) { return pid == 10; };
    e.ownPid = kProbeOwnPid;
    return e;
  }

  int windowListReads = 0;
  std::optional<qint64> frontmost;
  std::optional<QPoint> pointer;
};

TEST_F(ProbeWithEnvironment, SnapshotsAtCreationAndLeavesItsOwnWindowsOut) {
  frontmost = kProbeOwnPid;
  CaptureSourceProbe probe(CaptureSourceProbe::PointerTracking::off, environment());
  EXPECT_EQ(windowListReads, 1);
  EXPECT_FALSE(probe.frontmostPid().has_value());
  EXPECT_FALSE(probe.isTracking());
  ASSERT_EQ(probe.windows().size(), 2);
  // The application itself is frontmost, so the first window on the display names the capture.
  const auto source = probe.finish(Target::fullscreen(1));
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(*source, (CaptureSource{QStringLiteral("Editor"), QStringLiteral("Editor"), QStringLiteral("notes")}));
  EXPECT_EQ(windowListReads, 1);
}

TEST_F(ProbeWithEnvironment, NamesAWindowWhoseApplicationEndedWithoutBundleIdentifier) {
  frontmost = 20;
  CaptureSourceProbe probe(CaptureSourceProbe::PointerTracking::off, environment());
  EXPECT_EQ(probe.frontmostPid(), 20);
  const auto source = probe.finish(Target::fullscreen(std::nullopt));
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(*source, (CaptureSource{std::nullopt, QStringLiteral("Viewer"), QStringLiteral("photo")}));
}

TEST_F(ProbeWithEnvironment, ADisplayThatIsGoneHasNoSource) {
  CaptureSourceProbe probe(CaptureSourceProbe::PointerTracking::off, environment());
  EXPECT_FALSE(probe.finish(Target::fullscreen(7)).has_value());
}

TEST_F(ProbeWithEnvironment, AWindowCaptureWithoutAClickIsNamedFromThePointerAtTheEnd) {
  CaptureSourceProbe probe(CaptureSourceProbe::PointerTracking::off, environment());
  pointer = QPoint(2100, 150);
  const auto source = probe.finish(Target::window());
  ASSERT_TRUE(source.has_value());
  EXPECT_EQ(source->appName, QStringLiteral("Viewer"));
}

}  // namespace
