#include "studio/motion/ViewportTimeline.h"

#include "recording/PointerCaptureFile.h"
#include "studio/lanes/RecordingClipTimeline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

RecordingClipTimeline viewportClips(std::initializer_list<std::pair<double, double>> ranges) {
  RecordingClipTimeline clips;
  for (const auto &[start, end] : ranges) clips.segments.push_back({QUuid::createUuid(), start, end, 1});
  return clips;
}

ZoomCue viewportCue(double start, double end, double zoom, ZoomAnchorMode mode, QPointF pinned = {0.5, 0.5}) {
  ZoomCue cue;
  cue.id = QUuid::createUuid();
  cue.start = start;
  cue.end = end;
  cue.zoom = zoom;
  cue.anchorMode = mode;
  cue.pinnedPoint = pinned;
  cue.boundsBias = 0;
  return cue;
}

ViewportTimeline buildViewport(std::vector<ZoomCue> cues, const RecordingClipTimeline &clips, bool smooth,
                               const PointerCaptureFile &capture = {}) {
  ViewportTimeline::Inputs inputs;
  inputs.cues = std::move(cues);
  inputs.capture = &capture;
  inputs.clipTimeline = &clips;
  inputs.smoothsMotion = smooth;
  return ViewportTimeline::build(inputs);
}

TEST(ViewportTimeline, WithoutADurationItIsTheIdentity) {
  const auto empty = viewportClips({});
  const auto zero = viewportClips({{3, 3}});
  for (const auto *clips : {&empty, &zero}) {
    const auto timeline = buildViewport({viewportCue(0, 10, 2, ZoomAnchorMode::pinnedAnchor)}, *clips, true);
    EXPECT_EQ(timeline.frame(0), ViewportFrame{});
    EXPECT_EQ(timeline.frame(5), ViewportFrame{});
    EXPECT_EQ(timeline.zoomProgress(5), 0);
    EXPECT_EQ(timeline.duration(), 0);
  }
  EXPECT_EQ(ViewportTimeline::sampleCount(1), 121);
  EXPECT_EQ(ViewportTimeline::sampleCount(0.001), 2);
  const auto shortOne = buildViewport({}, viewportClips({{0, 0.001}}), true);
  EXPECT_EQ(shortOne.frames().size(), 2u);
}

TEST(ViewportTimeline, NoCuesRestsOnTheCentreOfTheBounds) {
  ViewportTimeline::Inputs inputs;
  const auto clips = viewportClips({{0, 2}});
  inputs.clipTimeline = &clips;
  inputs.sourceBounds = QRectF(0.2, 0.1, 0.6, 0.4);
  inputs.visibleFraction = QSizeF(0.6, 0.4);
  const auto timeline = ViewportTimeline::build(inputs);
  for (const auto &frame : timeline.frames()) {
    EXPECT_DOUBLE_EQ(frame.magnification, 1);
    EXPECT_NEAR(frame.anchor.x(), 0.5, 1e-12);
    EXPECT_NEAR(frame.anchor.y(), 0.3, 1e-12);
  }
  EXPECT_EQ(timeline.zoomProgress(1), 0);
  EXPECT_FALSE(timeline.snaps(1));
}

TEST(ViewportTimeline, PinnedZoomIsPulledInsideTheBoundsAndEasedBySprings) {
  const auto clips = viewportClips({{0, 2}});
  const auto cue = viewportCue(0, 2, 2, ZoomAnchorMode::pinnedAnchor, {0.9, 0.5});
  const auto aimed = buildViewport({cue}, clips, false);
  for (const auto &frame : aimed.frames()) {
    EXPECT_DOUBLE_EQ(frame.magnification, 2);
    EXPECT_NEAR(frame.anchor.x(), 0.75, 1e-12);
    EXPECT_NEAR(frame.anchor.y(), 0.5, 1e-12);
  }
  ASSERT_TRUE(aimed.target(1));
  EXPECT_EQ(aimed.target(1)->point, QPointF(0.9, 0.5));

  const auto eased = buildViewport({cue}, clips, true);
  const auto &frames = eased.frames();
  EXPECT_EQ(frames[0], ViewportFrame{});
  EXPECT_FALSE(eased.target(1)) << "targets are kept only without smoothing";
  struct EasedSample {
    std::size_t index;
    double magnification;
    double tolerance;
  };
  for (const auto &row : {EasedSample{20, 1.615, 0.001}, EasedSample{60, 1.982, 0.001},
                          EasedSample{120, 1.9998, 0.0001}})
    EXPECT_NEAR(frames[row.index].magnification, row.magnification, row.tolerance) << "sample " << row.index;
  for (std::size_t i = 1; i < frames.size(); ++i) {
    EXPECT_GE(frames[i].magnification, frames[i - 1].magnification);
    EXPECT_LT(frames[i].magnification, 2.0);
  }
}

TEST(ViewportTimeline, ACueThatSkipsEasingJumpsInAndOut) {
  auto cue = viewportCue(1, 2, 2, ZoomAnchorMode::pinnedAnchor);
  cue.skipsEasing = true;
  const auto timeline = buildViewport({cue}, viewportClips({{0, 3}}), true);
  EXPECT_TRUE(timeline.snaps(1.0));
  EXPECT_DOUBLE_EQ(timeline.frame(1.0).magnification, 2);
  EXPECT_FALSE(timeline.snaps(1.5));
  EXPECT_TRUE(timeline.snaps(2.0 + 1.0 / 120));
  EXPECT_DOUBLE_EQ(timeline.frame(2.0 + 1.0 / 120).magnification, 1);
  EXPECT_FALSE(timeline.snaps(0.5));
}

TEST(ViewportTimeline, TheStrongestCueWins) {
  auto implicitPinned = viewportCue(0, 4, 3, ZoomAnchorMode::pinnedAnchor);
  implicitPinned.isImplicit = true;
  const auto pointer = viewportCue(1, 2, 2, ZoomAnchorMode::pointerAnchor);
  const auto laterPointer = viewportCue(1.5, 3, 4, ZoomAnchorMode::pointerAnchor);
  const auto pinned = viewportCue(1.2, 1.4, 5, ZoomAnchorMode::pinnedAnchor);
  auto disabled = viewportCue(0, 4, 6, ZoomAnchorMode::pinnedAnchor);
  disabled.isEnabled = false;
  const auto timeline =
      buildViewport({laterPointer, implicitPinned, pinned, pointer, disabled}, viewportClips({{0, 4}}), false);
  struct StrongestRow {
    double time;
    double magnification;
  };
  for (const auto &row : {StrongestRow{0.5, 3}, StrongestRow{1.1, 2}, StrongestRow{1.3, 5}, StrongestRow{1.45, 2},
                          StrongestRow{1.7, 4}, StrongestRow{3.5, 3}}) {
    ASSERT_TRUE(timeline.target(row.time));
    EXPECT_DOUBLE_EQ(timeline.target(row.time)->magnification, row.magnification) << "at " << row.time;
  }
}

TEST(ViewportTimeline, PointerCuesLeadToAClickHalfASecondAhead) {
  PointerCaptureFile capture;
  capture.travel = {{0, 0.2, 0.2}, {0.1, 0.25, 0.2}, {std::nan(""), 0.9, 0.9}, {0.2, 1.5, 0.5}};
  capture.presses = {{1.0, 0.8, 0.7, 0, PointerPressEvent::PressPhase::down}};
  const auto timeline =
      buildViewport({viewportCue(0, 3, 2, ZoomAnchorMode::pointerAnchor)}, viewportClips({{0, 3}}), false, capture);
  EXPECT_EQ(timeline.target(0.4)->point, QPointF(0.25, 0.2)) << "0.6 s before the click";
  EXPECT_EQ(timeline.target(0.6)->point, QPointF(0.8, 0.7)) << "0.4 s before the click";
  EXPECT_EQ(timeline.target(2)->point, QPointF(0.8, 0.7));
}

TEST(ViewportTimeline, SmartCueHoldsTheLastActivityBeforeIt) {
  PointerCaptureFile before;
  before.travel = {{0.5, 0.3, 0.6}};
  PointerCaptureFile after;
  after.travel = {{2.5, 0.3, 0.6}};
  const auto cue = viewportCue(1, 2, 2, ZoomAnchorMode::smartAnchor, {0.9, 0.1});
  const auto clips = viewportClips({{0, 3}});
  EXPECT_EQ(buildViewport({cue}, clips, false, before).target(1.5)->point, QPointF(0.3, 0.6));
  const auto waiting = buildViewport({cue}, clips, false, after);
  EXPECT_EQ(waiting.target(1.5)->point, QPointF(0.9, 0.1)) << "pinned point until the first activity";
}

TEST(ViewportTimeline, CuesInACutAreNeverSeen) {
  const auto timeline = buildViewport({viewportCue(2.5, 3.5, 2, ZoomAnchorMode::pinnedAnchor)},
                                      viewportClips({{0, 2}, {4, 6}}), true);
  EXPECT_DOUBLE_EQ(timeline.duration(), 4);
  for (const auto &frame : timeline.frames()) EXPECT_DOUBLE_EQ(frame.magnification, 1);
}

TEST(ViewportTimeline, ProgressAndLookupsBetweenSamples) {
  const auto timeline = buildViewport({viewportCue(0, 2, 2, ZoomAnchorMode::pinnedAnchor, {0.3, 0.3})},
                                      viewportClips({{0, 4}}), true);
  EXPECT_EQ(timeline.zoomProgress(1.9), 1);
  EXPECT_EQ(timeline.zoomProgress(3.9), 0);
  // Zooming out from 2, the progress is measured against 2 still.
  bool sawHalfway = false;
  for (double t = 2; t < 3; t += 1.0 / 120) {
    const double m = timeline.frame(t).magnification;
    if (std::abs(m - 1.5) < 0.05) {
      EXPECT_NEAR(timeline.zoomProgress(t), m - 1, 1e-9);
      sawHalfway = true;
    }
  }
  EXPECT_TRUE(sawHalfway);

  const auto &frames = timeline.frames();
  const auto halfway = timeline.frame(10.5 / 120);
  EXPECT_NEAR(halfway.magnification, (frames[10].magnification + frames[11].magnification) / 2, 1e-12);
  EXPECT_NEAR(halfway.anchor.x(), (frames[10].anchor.x() + frames[11].anchor.x()) / 2, 1e-12);
  EXPECT_EQ(timeline.frame(-1), frames.front());
  EXPECT_EQ(timeline.frame(99), frames.back());
}

// Starting an export copied 7 MB of a 30-minute recording's samples on the
// GUI thread, twice: a copy shares them, and still answers as the original.
TEST(ViewportTimeline, ACopySharesTheSamplesAndAnswersTheSame) {
  const auto original = buildViewport({viewportCue(1, 3, 2, ZoomAnchorMode::pinnedAnchor, {0.3, 0.3})},
                                      viewportClips({{0, 4}}), false);
  const ViewportTimeline copy = original;
  EXPECT_EQ(&copy.frames(), &original.frames());
  EXPECT_EQ(&copy.snapFrames(), &original.snapFrames());
  for (const double t : {0.0, 1.5, 2.01, 3.5}) {
    EXPECT_EQ(copy.frame(t), original.frame(t)) << t;
    EXPECT_EQ(copy.zoomProgress(t), original.zoomProgress(t)) << t;
    EXPECT_EQ(copy.target(t), original.target(t)) << t;
  }
  EXPECT_EQ(copy.target(2)->magnification, 2);
  ViewportTimeline moved = original;
  const ViewportTimeline taken = std::move(moved);
  EXPECT_EQ(moved.frame(2), taken.frame(2)) << "a timeline moved from answers as before";
}

}  // namespace
