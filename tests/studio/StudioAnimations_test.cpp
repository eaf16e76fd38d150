// The Studio window's springs, through the real window: what each action or
// state change animates, where it starts, that it passes through the values
// in between and comes to rest at its target; that an animation interrupted
// mid-flight starts again from where it stood; that only what moves is
// painted again; and that with motion reduced every change lands at once.
#include "studio/timeline/RecordingClipTimelineControl.h"
#include "studio/RecordingStudioWindow.h"
#include "studio/canvas/StudioCanvas.h"
#include "studio/StudioModelTestSupport.h"
#include "studio/inspector/StudioInspector.h"
#include "studio/lanes/RecordingTimelineThumbnailStore.h"
#include "studio/timeline/StudioGlideRow.h"
#include "studio/timeline/StudioTimelineDock.h"
#include "studio/timeline/StudioTimelineLane.h"
#include "platform/Appearance.h"
#include "ui/GlassCapsuleButton.h"
#include "ui/GlassCropBar.h"
#include "ui/GlassIconButton.h"
#include "ui/MotionTransition.h"
#include "ui/SpringAnimator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTest>

#include <cctype>
#include <cmath>
#include <functional>
#include <set>

using namespace studiotest;

namespace {

// An opened Studio window with full motion, and what a case keeps between
// its steps: an item's id, a place it started from.
struct Scene {
  Services services;
  ProjectFolder project;
  std::unique_ptr<RecordingStudioWindow> window;
  QUuid id;
  double start = 0;

  Scene() { Appearance::shared().forceReducedMotion(false); }
  ~Scene() {
    window.reset();
    Appearance::shared().forceReducedMotion(std::nullopt);
  }

  // The window opens at rest: its rows would first glide from where they
  // stood before its first layout, for most of a second, which no case looks at.
  [[nodiscard]] bool open() {
    Appearance::shared().forceReducedMotion(true);
    window = std::make_unique<RecordingStudioWindow>(project.url(), services.bundle(), services.policy);
    window->resize(1360, 860);
    window->show();
    const bool opened = testsupport::waitUntil([&] { return window->model().isLoaded(); }, 10000) && settle();
    Appearance::shared().forceReducedMotion(false);
    return opened;
  }

  RecordingStudioModel &model() const { return window->model(); }
  StudioTimelineDock &dock() const { return *window->dock(); }
  StudioTimelineLane &lane(StudioTrack track) const { return *dock().lane(track); }

  // No spring of the window is moving.
  [[nodiscard]] bool isAtRest() const {
    const QList<SpringAnimator *> springs = window->findChildren<SpringAnimator *>();
    return std::none_of(springs.begin(), springs.end(), [](const SpringAnimator *spring) { return spring->isRunning(); });
  }
  [[nodiscard]] bool settle() const { return testsupport::waitUntil([&] { return isAtRest(); }, 10000); }

  static void click(QWidget *button) {
    ASSERT_TRUE(button);
    static_cast<QAbstractButton *>(button)->click();
  }

  static void drag(QWidget &widget, QPointF from, QPointF to) {
    QTest::mousePress(&widget, Qt::LeftButton, {}, from.toPoint());
    for (int i = 1; i <= 6; ++i) {
      const QPointF at = from + (to - from) * (i / 6.0);
      QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(&widget, &move);
    }
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, to.toPoint());
  }

  // The spring that swaps a glass button's symbol.
  static double symbolSwap(QWidget *button) {
    const auto *spring = button ? button->findChild<SpringAnimator *>() : nullptr;
    return spring ? spring->value() : -1;
  }

  static double presence(const StudioTimelineLane &lane, const QUuid &id) {
    const auto shown = lane.shownBlock(id);
    return shown ? shown->presence : 0.0;
  }

  // A clip's presence in the clip lane, 0 once it has gone.
  double clipPresence(const QUuid &id) const {
    const auto shown = dock().clipControl()->shownClip(id);
    return shown ? shown->presence : 0.0;
  }
  const RecordingClipSegment &clip(std::size_t index) const { return model().clipTimeline().segments.at(index); }

  // A control of the inspector's page, found by name.
  QWidget *inspectorControl(const char *name) const {
    return window->inspector()->findChild<QWidget *>(QLatin1String(name));
  }
};

struct AnimatedCase {
  const char *name;
  // Brings the window to where the animation starts (then left to come to rest).
  std::function<void(Scene &)> prepare;
  std::function<void(Scene &)> act;
  std::function<double(Scene &)> value;
  double from;
  double to;
};

// The undo button's way from where it stood to where it ends, 0…1.
double undoGlide(QWidget *undo, StudioGlideRow *row, double startX) {
  const double end = row->finalGeometry(undo).x();
  return std::abs(end - startX) < 1 ? -1 : (undo->x() - startX) / (end - startX);
}

// A clip's way from where it stood to where it ends, 0…1.
double clipGlide(const Scene &t, const QUuid &id, double startX) {
  const auto shown = t.dock().clipControl()->shownClip(id);
  const auto end = t.dock().clipControl()->clipRect(id);
  if (!shown || !end || std::abs(end->left() - startX) < 1) return -1;
  return (shown->rect.left() - startX) / (end->left() - startX);
}

using T = Scene;

// Named in a failure's message by what it animates.
[[maybe_unused]] void PrintTo(const AnimatedCase &each, std::ostream *out) { *out << each.name; }

const std::vector<AnimatedCase> &animatedCases() {
  static const std::vector<AnimatedCase> cases{
      {"the inspector slides out", [](T &) {},
       [](T &t) { T::click(t.window->findChild<QWidget *>(QStringLiteral("StudioInspectorToggle"))); },
       [](T &t) { return t.window->inspectorReveal(); }, 1, 0},
      {"the column widens as the inspector goes", [](T &) {},
       [](T &t) { t.window->setInspectorPresented(false); },
       [](T &t) { return double(t.dock().width()); }, 1360 - 328, 1360},
      {"the canvas rises over the floating footer", [](T &) {},
       [](T &t) { t.window->setInspectorPresented(false); },
       [](T &t) { return t.window->canvas()->bottomReserve(); }, 0, 72},
      {"the floating footer comes up", [](T &) {},
       [](T &t) { t.window->setInspectorPresented(false); },
       [](T &t) { return t.window->floatingFooterPresence(); }, 0, 1},
      {"the crop makes room for its bar", [](T &) {},
       [](T &t) { T::click(t.window->cropButton()); },
       [](T &t) { return t.window->canvas()->bottomReserve(); }, 0, 72},
      {"the crop bar comes up", [](T &) {},
       [](T &t) { T::click(t.window->cropButton()); },
       [](T &t) { return t.window->cropBarPresence(); }, 0, 1},
      {"the crop bar sinks away on cancel", [](T &t) { t.model().beginVideoCrop(); },
       [](T &t) { t.model().cancelVideoCrop(); },
       [](T &t) { return t.window->cropBarPresence(); }, 1, 0},
      {"the add menu's tools push the undo button along",
       [](T &t) { t.start = t.dock().button(QStringLiteral("undo"))->x(); },
       [](T &t) { T::click(t.dock().button(QStringLiteral("add"))); },
       [](T &t) { return undoGlide(t.dock().button(QStringLiteral("undo")), t.dock().editControls(), t.start); }, 0,
       1},
      {"the add toggle's symbol swaps", [](T &) {},
       [](T &t) { T::click(t.dock().button(QStringLiteral("add"))); },
       [](T &t) { return T::symbolSwap(t.dock().button(QStringLiteral("add"))); }, 0, 1},
      {"a zoom dragged out on its lane comes in", [](T &) {},
       [](T &t) {
         const StudioTimelineScale scale = t.dock().scale();
         T::drag(t.lane(StudioTrack::zooms), QPointF(scale.x(2), 14), QPointF(scale.x(5), 14));
         t.id = t.model().zoomCues().at(0).id;
       },
       [](T &t) { return T::presence(t.lane(StudioTrack::zooms), t.id); }, 0, 1},
      {"a text from the add menu comes in", [](T &t) { t.dock().setAddOpen(true); },
       [](T &t) {
         T::click(t.dock().editControls()->findChild<QWidget *>(QStringLiteral("StudioTimeline.text")));
         t.id = t.model().textOverlays().at(0).id;
       },
       [](T &t) { return T::presence(t.lane(StudioTrack::text), t.id); }, 0, 1},
      {"a deleted zoom leaves",
       [](T &t) {
         t.model().addZoomCue(2, 4);
         t.id = t.model().zoomCues().at(0).id;
         t.model().selectZoomCue(t.id);
       },
       [](T &t) { t.window->deleteSelection(); },
       [](T &t) { return T::presence(t.lane(StudioTrack::zooms), t.id); }, 1, 0},
      {"a pixelate box removed as an animated action leaves",
       [](T &t) {
         t.model().addRedaction(2, RecordingRedaction::Style::pixelate);
         t.id = t.model().redactions().at(0).id;
       },
       [](T &t) { t.dock().animated([&] { t.model().removeRedaction(t.id); }); },
       [](T &t) { return T::presence(t.lane(StudioTrack::overlay), t.id); }, 1, 0},
      {"a selected zoom takes the selected colour",
       [](T &t) {
         t.model().addZoomCue(2, 4);
         t.id = t.model().zoomCues().at(0).id;
         t.model().clearTimelineSelection();
       },
       [](T &t) { t.model().selectZoomCue(t.id); },
       [](T &t) { return t.lane(StudioTrack::zooms).selectionAmount(t.id); }, 0, 1},
      {"a selected text shows its handles",
       [](T &t) {
         t.model().addText(2);
         t.id = t.model().textOverlays().at(0).id;
         t.model().clearTimelineSelection();
       },
       [](T &t) { t.model().selectText(t.id); },
       [](T &t) { return t.lane(StudioTrack::text).handlesAmount(t.id); }, 0, 1},
      {"the selection ring moves to another clip",
       [](T &t) {
         t.model().splitClip(5);
         t.id = t.model().clipTimeline().segments.at(1).id;
       },
       [](T &t) { t.model().selectClip(t.id); },
       [](T &t) { return t.dock().clipControl()->selectionAmount(); }, 0, 1},
      {"the skim badge comes in", [](T &) {},
       [](T &t) { t.model().setHoverPreviewTime(5); },
       [](T &t) { return t.window->canvas()->skimBadgePresence(); }, 0, 1},
      {"the skim badge goes", [](T &t) { t.model().setHoverPreviewTime(5); },
       [](T &t) { t.model().setHoverPreviewTime(std::nullopt); },
       [](T &t) { return t.window->canvas()->skimBadgePresence(); }, 1, 0},
      {"the playback flash springs in", [](T &) {},
       [](T &t) { t.window->canvas()->togglePlayback(); },
       [](T &t) { return t.window->canvas()->playbackFlashAmount(); }, 0, 1},
      {"the play button's symbol swaps", [](T &) {},
       [](T &t) { T::click(t.dock().button(QStringLiteral("play"))); },
       [](T &t) { return T::symbolSwap(t.dock().button(QStringLiteral("play"))); }, 0, 1},
      {"the save button flashes its check", [](T &t) { t.model().addZoomCue(2, 4); },
       [](T &t) { t.window->save(); },
       [](T &t) { return T::symbolSwap(t.window->saveButton()); }, 0, 1},
      {"the inspector fades as it slides out", [](T &) {},
       [](T &t) { t.window->setInspectorPresented(false); },
       [](T &t) { return t.window->inspectorOpacity(); }, 1, 0},
      {"the crop bar comes up scaled out of a blur", [](T &) {},
       [](T &t) { T::click(t.window->cropButton()); },
       [](T &t) { return t.window->cropBar() ? MotionTransition::appliedPresence(*t.window->cropBar()) : -1; }, 0, 1},
      {"a split at the playhead brings the new clip in", [](T &t) { t.model().seek(5); },
       [](T &t) {
         T::click(t.dock().button(QStringLiteral("split")));
         t.id = t.clip(1).id;
       },
       [](T &t) { return t.clipPresence(t.id); }, 0, 1},
      {"the clip split off gives way", [](T &t) { t.model().seek(5); },
       [](T &t) {
         t.id = t.clip(0).id;
         t.start = t.dock().clipControl()->clipRect(t.id)->width();
         T::click(t.dock().button(QStringLiteral("split")));
       },
       [](T &t) {
         const double end = t.dock().clipControl()->clipRect(t.id)->width();
         return (t.dock().clipControl()->shownClip(t.id)->rect.width() - t.start) / (end - t.start);
       },
       0, 1},
      {"a deleted clip leaves",
       [](T &t) {
         t.model().splitClip(5);
         t.id = t.clip(1).id;
         t.model().selectClip(t.id);
       },
       [](T &t) { t.window->deleteSelection(); },
       [](T &t) { return t.clipPresence(t.id); }, 1, 0},
      {"the clips after a deleted one glide over",
       [](T &t) {
         t.model().splitClip(3);
         t.model().splitClip(6);
         t.id = t.clip(2).id;
         t.start = t.dock().clipControl()->clipRect(t.id)->left();
         t.model().selectClip(t.clip(1).id);
       },
       [](T &t) { t.window->deleteSelection(); },
       [](T &t) { return clipGlide(t, t.id, t.start); }, 0, 1},
      {"the inspector's trash takes a clip away",
       [](T &t) {
         t.model().splitClip(5);
         t.id = t.clip(0).id;
         t.model().selectClip(t.id);
       },
       [](T &t) { T::click(t.inspectorControl("StudioDeleteClip")); },
       [](T &t) { return t.clipPresence(t.id); }, 1, 0},
      {"a text page's trash takes the text off its lane",
       [](T &t) {
         t.model().addText(2);
         t.id = t.model().textOverlays().at(0).id;
       },
       [](T &t) { T::click(t.inspectorControl("StudioInspectorRemove")); },
       [](T &t) { return T::presence(t.lane(StudioTrack::text), t.id); }, 1, 0},
      {"a zoom page's trash takes the zoom off its lane",
       [](T &t) {
         t.model().addZoomCue(2, 4);
         t.id = t.model().zoomCues().at(0).id;
         t.model().selectZoomCue(t.id);
       },
       [](T &t) { T::click(t.inspectorControl("StudioInspectorRemove")); },
       [](T &t) { return T::presence(t.lane(StudioTrack::zooms), t.id); }, 1, 0},
      {"the zoom lane's hint goes as a zoom comes in", [](T &) {},
       [](T &t) {
         const StudioTimelineScale scale = t.dock().scale();
         T::drag(t.lane(StudioTrack::zooms), QPointF(scale.x(2), 14), QPointF(scale.x(5), 14));
       },
       [](T &t) { return t.dock().hintPresence(StudioTrack::zooms); }, 1, 0},
      {"the text lane's hint comes back with its last text deleted",
       [](T &t) {
         t.model().addText(2);
         t.model().selectText(t.model().textOverlays().at(0).id);
       },
       [](T &t) { t.window->deleteSelection(); },
       [](T &t) { return t.dock().hintPresence(StudioTrack::text); }, 0, 1},
  };
  return cases;
}

// The values drawn strictly between the two ends (or past the target, a spring's
// overshoot), without repeats.
std::set<double> inFlight(const std::vector<double> &seen, double from, double to) {
  std::set<double> values;
  for (double v : seen)
    if (std::abs(v - from) > 1e-6 && std::abs(v - to) > 1e-6) values.insert(v);
  return values;
}

// Each case in a test of its own: every one opens a window of its own anyway,
// and so they run side by side.
class StudioAnimationsEachChange : public testing::TestWithParam<AnimatedCase> {};

TEST_P(StudioAnimationsEachChange, PassesThroughItsSpringToItsTarget) {
  const AnimatedCase &each = GetParam();
  T test;
  ASSERT_TRUE(test.open());
  each.prepare(test);
  ASSERT_TRUE(test.settle());
  each.act(test);
  EXPECT_NEAR(each.value(test), each.from, 1e-9) << "it starts where it stood";
  std::vector<double> seen;
  const bool rests = testsupport::waitUntil(
      [&] {
        seen.push_back(each.value(test));
        return test.isAtRest() && std::abs(seen.back() - each.to) < 1e-9;
      },
      10000);
  EXPECT_TRUE(rests) << "last value " << seen.back();
  EXPECT_GE(inFlight(seen, each.from, each.to).size(), 2u)
      << "it jumped: no values in flight among " << seen.size() << ": " << ::testing::PrintToString(std::vector<double>(seen.begin(), seen.begin() + std::min<std::size_t>(seen.size(), 12)));
}

TEST_P(StudioAnimationsEachChange, LandsAtOnceWithMotionReduced) {
  const AnimatedCase &each = GetParam();
  T test;
  ASSERT_TRUE(test.open());
  each.prepare(test);
  ASSERT_TRUE(test.settle());
  Appearance::shared().forceReducedMotion(true);
  each.act(test);
  EXPECT_NEAR(each.value(test), each.to, 1e-9);
  EXPECT_TRUE(test.isAtRest());
}

// "the add toggle's symbol swaps" is named the_add_toggle_s_symbol_swaps.
std::string caseName(const testing::TestParamInfo<AnimatedCase> &info) {
  std::string name = info.param.name;
  for (char &c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Studio, StudioAnimationsEachChange, testing::ValuesIn(animatedCases()), caseName);

class StudioAnimationsTest : public testing::Test, protected Scene {
protected:
  void SetUp() override { ASSERT_TRUE(open()); }
};

TEST_F(StudioAnimationsTest, AnInspectorToggledBackMidFlightTurnsFromWhereItStood) {
  window->setInspectorPresented(false);
  ASSERT_TRUE(testsupport::waitUntil([&] { return window->inspectorReveal() < 0.6; }, 2000));
  const double reached = window->inspectorReveal();
  const int column = dock().width();
  window->setInspectorPresented(true);
  EXPECT_NEAR(window->inspectorReveal(), reached, 1e-9) << "no jump back to either end";
  EXPECT_EQ(dock().width(), column);
  ASSERT_TRUE(settle());
  EXPECT_EQ(window->inspectorReveal(), 1.0);
  EXPECT_EQ(dock().width(), 1360 - 328);
  EXPECT_EQ(window->canvas()->bottomReserve(), 0);
  EXPECT_EQ(window->floatingFooterPresence(), 0.0);
}

TEST_F(StudioAnimationsTest, ABlockRemovedWhileComingInLeavesFromWhereItHadCome) {
  const StudioTimelineScale scale = dock().scale();
  drag(lane(StudioTrack::zooms), QPointF(scale.x(2), 14), QPointF(scale.x(5), 14));
  const QUuid zoom = model().zoomCues().at(0).id;
  ASSERT_TRUE(testsupport::waitUntil([&] { return presence(lane(StudioTrack::zooms), zoom) > 0.3; }, 2000));
  ASSERT_LT(presence(lane(StudioTrack::zooms), zoom), 0.999);
  const double reached = presence(lane(StudioTrack::zooms), zoom);
  dock().animated([&] { model().removeZoomCue(zoom); });
  EXPECT_TRUE(model().zoomCues().empty());
  ASSERT_EQ(lane(StudioTrack::zooms).leavingBlocks().size(), 1u);
  EXPECT_NEAR(presence(lane(StudioTrack::zooms), zoom), reached, 1e-9);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(lane(StudioTrack::zooms).leavingBlocks().empty());
  EXPECT_FALSE(lane(StudioTrack::zooms).shownBlock(zoom));
}

TEST_F(StudioAnimationsTest, AMovedBlockGlidesAndAnUnanimatedUndoPutsItBackAtOnce) {
  model().addZoomCue(2, 4);
  const QUuid zoom = model().zoomCues().at(0).id;
  const QRectF before = *lane(StudioTrack::zooms).blockRect(zoom);
  // A change from a menu is an animated action: the block glides to its new place.
  dock().animated([&] {
    ZoomCue moved = model().zoomCues().at(0);
    moved.start += 3;
    moved.end += 3;
    model().zoomLane().beginEdit();
    model().updateZoomCue(moved);
    model().zoomLane().commitEdit(QStringLiteral("Move Zoom"));
  });
  const QRectF after = *lane(StudioTrack::zooms).blockRect(zoom);
  ASSERT_GT(after.left(), before.left() + 50);
  EXPECT_DOUBLE_EQ(lane(StudioTrack::zooms).shownBlock(zoom)->rect.left(), before.left());
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        const double x = lane(StudioTrack::zooms).shownBlock(zoom)->rect.left();
        return x > before.left() + 10 && x < after.left() - 10;
      }, 2000));
  // Undo is not animated: the block stands where it was at once.
  model().undo();
  EXPECT_DOUBLE_EQ(lane(StudioTrack::zooms).shownBlock(zoom)->rect.left(), before.left());
}

TEST_F(StudioAnimationsTest, TheCropBarGoesOnceItHasSunkAndTakesNoClicksOnItsWay) {
  model().beginVideoCrop();
  ASSERT_TRUE(settle());
  GlassCropBar *bar = window->cropBar();
  ASSERT_TRUE(bar);
  model().cancelVideoCrop();
  EXPECT_EQ(window->cropBar(), bar) << "still sinking";
  EXPECT_TRUE(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
  ASSERT_TRUE(settle());
  EXPECT_EQ(window->cropBar(), nullptr);
  // Cropping again while a bar sinks brings that bar back up.
  model().beginVideoCrop();
  ASSERT_TRUE(settle());
  bar = window->cropBar();
  model().cancelVideoCrop();
  model().beginVideoCrop();
  EXPECT_EQ(window->cropBar(), bar);
  EXPECT_FALSE(bar->testAttribute(Qt::WA_TransparentForMouseEvents));
  ASSERT_TRUE(settle());
  EXPECT_EQ(window->cropBarPresence(), 1.0);
}

TEST_F(StudioAnimationsTest, AnUnanimatedUndoOfASplitMidFlightShowsTheWholeClipAtOnce) {
  model().seek(5);
  const QUuid whole = model().clipTimeline().segments.at(0).id;
  const QRectF before = *dock().clipControl()->clipRect(whole);
  dock().animated([&] { model().splitClip(5); });
  const QUuid added = model().clipTimeline().segments.at(1).id;
  ASSERT_TRUE(testsupport::waitUntil([&] { return clipPresence(added) > 0.3; }, 2000));
  ASSERT_TRUE(dock().clipControl()->isTransitioning());
  model().undo();
  EXPECT_FALSE(dock().clipControl()->isTransitioning());
  EXPECT_FALSE(dock().clipControl()->shownClip(added));
  EXPECT_EQ(dock().clipControl()->shownClip(whole)->rect, before);
  EXPECT_EQ(dock().clipControl()->shownClip(whole)->presence, 1.0);
}

TEST_F(StudioAnimationsTest, AClipDeletedWhileArrivingLeavesFromWhereItHadCome) {
  model().seek(5);
  dock().animated([&] { model().splitClip(5); });
  const QUuid added = model().clipTimeline().segments.at(1).id;
  ASSERT_TRUE(testsupport::waitUntil([&] { return clipPresence(added) > 0.3; }, 2000));
  ASSERT_LT(clipPresence(added), 0.999);
  const double reached = clipPresence(added);
  model().selectClip(added);
  window->deleteSelection();
  ASSERT_EQ(dock().clipControl()->leavingClips().size(), 1u);
  EXPECT_NEAR(clipPresence(added), reached, 0.05) << "no jump back to either end";
  ASSERT_TRUE(settle());
  EXPECT_TRUE(dock().clipControl()->leavingClips().empty());
  EXPECT_FALSE(dock().clipControl()->shownClip(added));
}

TEST_F(StudioAnimationsTest, OnlyTheClipsThatMoveArePaintedAgainWhileTheyMove) {
  model().splitClip(3);
  model().splitClip(6);
  model().selectClip(model().clipTimeline().segments.at(2).id);
  model().seek(8);
  // The filmstrip's pictures, as they arrive, are painted everywhere.
  ASSERT_TRUE(testsupport::waitUntil([&] { return model().timelineThumbnails().pendingCount() == 0; }, 30000));
  ASSERT_TRUE(settle());
  const QRectF untouched = *dock().clipControl()->clipRect(model().clipTimeline().segments.at(0).id);
  // Every region painted while the last clip is split and the new part comes in.
  struct Painted final : QObject {
    QRegion region;
    bool eventFilter(QObject *, QEvent *event) override {
      if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent *>(event)->region();
      return false;
    }
  } painted;
  QApplication::processEvents();
  dock().clipControl()->installEventFilter(&painted);
  dock().animated([&] { model().splitClip(8); });
  ASSERT_TRUE(settle());
  QApplication::processEvents();
  dock().clipControl()->removeEventFilter(&painted);
  ASSERT_EQ(model().timelineThumbnails().pendingCount(), 0u) << "no new pictures were asked for";
  EXPECT_FALSE(painted.region.isEmpty());
  EXPECT_FALSE(painted.region.intersects(untouched.adjusted(4, 4, -4, -4).toAlignedRect()))
      << "the first clip stands still; painted " << painted.region.boundingRect().x() << "…"
      << painted.region.boundingRect().right();
}

TEST_F(StudioAnimationsTest, TheFlashFadesOutEvenWithMotionReduced) {
  Appearance::shared().forceReducedMotion(true);
  window->canvas()->togglePlayback();
  EXPECT_EQ(window->canvas()->playbackFlashAmount(), 1.0) << "shown at once";
  std::vector<double> seen;
  ASSERT_TRUE(testsupport::waitUntil(
      [&] {
        seen.push_back(window->canvas()->playbackFlashAmount());
        return !window->canvas()->playbackFlash();
      }, 3000));
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](double v) { return v > 0.05 && v < 0.95; }))
      << "it faded rather than vanished";
}

}  // namespace
