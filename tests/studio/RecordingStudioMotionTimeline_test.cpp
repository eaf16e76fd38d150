#include "studio/look/RecordingStudioMotionTimeline.h"

#include "recording/PointerCaptureFile.h"
#include "studio/lanes/RecordingClipTimeline.h"
#include "studio/document/RecordingStudioStyle.h"

#include <gtest/gtest.h>

namespace {

RecordingClipTimeline motionClips(double duration) {
  RecordingClipTimeline clips;
  if (duration > 0) clips.segments.push_back({QUuid::createUuid(), 0, duration, 1});
  return clips;
}

ZoomCue motionZoom(double start, double end, QPointF pinned) {
  ZoomCue cue;
  cue.id = QUuid::createUuid();
  cue.start = start;
  cue.end = end;
  cue.zoom = 2;
  cue.anchorMode = ZoomAnchorMode::pinnedAnchor;
  cue.pinnedPoint = pinned;
  return cue;
}

struct MotionFixture {
  RecordingStudioStyle style;
  RecordingClipTimeline clips;
  RecordingCameraLayoutTimeline layouts;
  PointerCaptureFile capture;
  RecordingStudioMotionTimeline::Inputs inputs;

  explicit MotionFixture(double duration, QSizeF canvas = {1920, 1080}) : clips(motionClips(duration)) {
    inputs.canvasSize = canvas;
    inputs.style = &style;
    inputs.contentAspect = 16.0 / 9;
    inputs.clipTimeline = &clips;
    inputs.layoutTimeline = &layouts;
    inputs.capture = &capture;
  }
  RecordingStudioMotionTimeline build() const { return RecordingStudioMotionTimeline::build(inputs); }
};

TEST(RecordingStudioMotionTimeline, NothingToMoveWithoutDurationOrCanvas) {
  EXPECT_FALSE(MotionFixture(0).build().sample(0));
  MotionFixture flat(2, {0, 1080});
  EXPECT_FALSE(flat.build().sample(0));
  EXPECT_FALSE(flat.build().layoutFrame(0, {100, 100}));
}

TEST(RecordingStudioMotionTimeline, AStillEditStaysStill) {
  const auto timeline = MotionFixture(1).build();
  ASSERT_EQ(timeline.samples().size(), 121u);
  for (const auto &sample : timeline.samples()) {
    EXPECT_EQ(sample, timeline.samples().front());
    EXPECT_TRUE(sample.isLayoutSettled);
    EXPECT_FALSE(sample.isZoomed);
  }
  EXPECT_EQ(timeline.sample(-1), timeline.samples().front());
  EXPECT_EQ(timeline.sample(5), timeline.samples().back());
  const QRectF draw = timeline.samples().front().drawRect;
  EXPECT_EQ(draw.size(), timeline.base()->contentFillSize) << "the video covers its card";
  EXPECT_NEAR(draw.center().x(), timeline.base()->cardRect.center().x(), 1e-9);
  EXPECT_NEAR(draw.center().y(), timeline.base()->cardRect.center().y(), 1e-9);

  const auto half = timeline.layoutFrame(0.5, {960, 540});
  ASSERT_TRUE(half);
  EXPECT_EQ(half->screenRect.width(), timeline.samples().front().frame.screenRect.width() / 2);
}

TEST(RecordingStudioMotionTimeline, ZoomsKeepTheVideoOverTheCardAndShrinkTheBubble) {
  for (const bool shrinks : {true, false}) {
    MotionFixture fixture(5);
    fixture.inputs.showsCamera = true;
    fixture.style.camera.shrinksDuringZoom = shrinks;
    fixture.style.camera.zoomShrinkAmount = 0.1;
    fixture.inputs.cues = {motionZoom(1, 3.5, {0.98, 0.02})};
    const auto timeline = fixture.build();
    const double before = timeline.sample(0.9)->frame.cameraRect.width();
    const auto during = *timeline.sample(3.4);
    EXPECT_TRUE(during.isZoomed);
    EXPECT_NEAR(during.frame.cameraRect.width() / before, shrinks ? 0.9 : 1.0, 0.002) << shrinks;
    EXPECT_NEAR(timeline.sample(4.9)->frame.cameraRect.width(), before, 0.5) << "back after the zoom";
    EXPECT_FALSE(timeline.sample(4.9)->isZoomed);
    for (double t = 0; t < 5; t += 0.05) {
      const auto sample = *timeline.sample(t);
      const QRectF card = sample.frame.screenRect;
      EXPECT_LE(sample.drawRect.left(), card.left() + 1e-6) << t;
      EXPECT_LE(sample.drawRect.top(), card.top() + 1e-6) << t;
      EXPECT_GE(sample.drawRect.right(), card.right() - 1e-6) << t;
      EXPECT_GE(sample.drawRect.bottom(), card.bottom() - 1e-6) << t;
    }
    EXPECT_NEAR(during.drawRect.width() / timeline.base()->contentFillSize.width(), 2, 0.01);
  }
}

TEST(RecordingStudioMotionTimeline, ALayoutChangeIsSettledOnlyWhenEveryValueArrived) {
  MotionFixture fixture(4);
  fixture.inputs.showsCamera = true;
  const auto split = RecordingCameraLayout::ofKind(RecordingCameraLayout::Kind::split);
  fixture.layouts.changes = {{1, fixture.layouts.initial, split, 0.6}};
  const auto timeline = fixture.build();
  EXPECT_TRUE(timeline.sample(0.9)->isLayoutSettled);
  EXPECT_FALSE(timeline.sample(1.1)->isLayoutSettled);
  EXPECT_TRUE(timeline.samples().back().isLayoutSettled);
  EXPECT_LT(timeline.sample(1.1)->frame.screenRect.width(), timeline.sample(0.9)->frame.screenRect.width() - 1)
      << "the card is on its way to its half";
}

TEST(RecordingStudioMotionTimeline, ContainedCoversTheContainer) {
  const QRectF card(100, 100, 400, 200);
  const QRectF whole(0, 0, 1, 1);
  struct ContainRow {
    QRectF r;
    QRectF crop;
    QRectF expected;
  };
  const ContainRow rows[] = {
      {{50, 80, 800, 400}, whole, {50, 80, 800, 400}},
      {{300, 100, 400, 200}, whole, {100, 100, 400, 200}},
      {{100, 100, 200, 100}, whole, {100, 100, 400, 200}},
      {{0, 0, 400, 200}, {0.5, 0.5, 0.5, 0.5}, {-300, -100, 800, 400}},
  };
  for (const auto &row : rows) EXPECT_EQ(RecordingStudioMotionTimeline::contained(row.r, card, row.crop), row.expected);
}

TEST(RecordingStudioMotionTimeline, TheFocusAvoidsTheCamera) {
  RecordingCameraLayoutFrame frame;
  frame.screenRect = QRectF(0, 0, 1000, 500);
  frame.cameraRect = QRectF(400, 0, 600, 500);
  frame.cameraOpacity = 1;
  EXPECT_EQ(RecordingStudioMotionTimeline::focusCenter(frame), QPointF(200, 250));
  frame.cameraCutout = 1;  // a cut-out person is narrower than its frame: 520...880 blocks
  EXPECT_EQ(RecordingStudioMotionTimeline::focusCenter(frame), QPointF(260, 250));
  frame.cameraOpacity = 0.001;
  EXPECT_EQ(RecordingStudioMotionTimeline::focusCenter(frame), QPointF(500, 250));
  frame.cameraOpacity = 1;
  frame.cameraRect = QRectF(900, 400, 100, 100);
  EXPECT_EQ(RecordingStudioMotionTimeline::focusCenter(frame), QPointF(500, 250)) << "the centre is free";
}

}  // namespace
