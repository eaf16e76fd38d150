#include "studio/motion/PointerTimeline.h"

#include "studio/lanes/RecordingClipTimeline.h"

#include <gtest/gtest.h>

namespace {

PointerTimeline pointerTimeline(const PointerCaptureFile &capture, double duration,
                                const RecordingClipTimeline *clips = nullptr,
                                std::optional<double> idle = std::nullopt) {
  PointerTimeline::Inputs inputs;
  inputs.capture = &capture;
  inputs.duration = duration;
  inputs.recordingSizeInPoints = QSizeF(1000, 1000);
  inputs.fallbackArtwork = PointerArtwork{"pointer-default", {}, {0.1, 0.1}, {1, 1}};
  inputs.hideAfterInactivity = idle;
  inputs.clipTimeline = clips;
  return PointerTimeline::build(inputs);
}

PointerCaptureFile stillPointer() {
  PointerCaptureFile capture;
  capture.travel = {{0, 0.5, 0.5}};
  return capture;
}

PointerPressEvent pointerPress(double time, double x, double y, PointerPressEvent::PressPhase phase, qint64 button = 0) {
  PointerPressEvent press;
  press.time = time;
  press.x = x;
  press.y = y;
  press.button = button;
  press.phase = phase;
  return press;
}

// The first frame time at which the cursor is smaller than at rest.
double firstShrunk(const PointerTimeline &timeline) {
  for (std::size_t i = 0; i < timeline.frames().size(); ++i)
    if (timeline.frames()[i].magnification < 1) return double(i) / 120;
  return -1;
}

TEST(PointerTimeline, EmptyWithoutAnEditedDuration) {
  RecordingClipTimeline nothing;
  nothing.segments = {{QUuid::createUuid(), 3, 3, 1}};
  for (const auto &timeline : {pointerTimeline(stillPointer(), 0), pointerTimeline(stillPointer(), 5, &nothing),
                               pointerTimeline(PointerCaptureFile{}, 5)}) {
    EXPECT_FALSE(timeline.frame(0));
    EXPECT_FALSE(timeline.artwork(QStringLiteral("pointer-default")));
  }
  struct FrameCountRow {
    double duration;
    std::size_t frames;
    double last;
  };
  for (const auto &row : {FrameCountRow{1.0 / 240, 2, 1.0 / 240}, FrameCountRow{1, 121, 1}, FrameCountRow{1.001, 122, 1.001}}) {
    const auto timeline = pointerTimeline(stillPointer(), row.duration);
    EXPECT_EQ(timeline.frames().size(), row.frames) << row.duration;
    EXPECT_EQ(timeline.frame(99), timeline.frames().back());
    EXPECT_EQ(timeline.frame(-1), timeline.frames().front());
  }
}

TEST(PointerTimeline, ButtonsHeldFromJustBeforeThePress) {
  using Phase = PointerPressEvent::PressPhase;
  PointerCaptureFile released = stillPointer();
  released.presses = {pointerPress(2.0, 0.5, 0.5, Phase::down), pointerPress(2.5, 0.5, 0.5, Phase::up)};
  EXPECT_DOUBLE_EQ(firstShrunk(pointerTimeline(released, 4)), 1.875) << "held from 1.87";
  PointerCaptureFile early = stillPointer();
  early.presses = {pointerPress(0.05, 0.5, 0.5, Phase::down)};
  EXPECT_DOUBLE_EQ(firstShrunk(pointerTimeline(early, 4)), 0) << "held from 0";
  PointerCaptureFile stray = stillPointer();
  stray.presses = {pointerPress(1.0, 0.5, 0.5, Phase::up)};
  EXPECT_EQ(firstShrunk(pointerTimeline(stray, 4)), -1) << "a release alone holds nothing";

  // Released at 2.5 the cursor grows again after 2.5; never released, after 2.15.
  PointerCaptureFile dangling = stillPointer();
  dangling.presses = {pointerPress(2.0, 0.5, 0.5, Phase::down)};
  for (const auto &[capture, release] : {std::pair{released, 2.5}, std::pair{dangling, 2.15}}) {
    const auto timeline = pointerTimeline(capture, 4);
    const auto smallest = std::min_element(timeline.frames().begin(), timeline.frames().end(),
                                           [](const auto &a, const auto &b) { return a.magnification < b.magnification; });
    const double at = double(smallest - timeline.frames().begin()) / 120;
    EXPECT_GE(at, release - 0.01);
    EXPECT_LT(at, release + 0.1);
  }

  const auto pressed = pointerTimeline(released, 4);
  ASSERT_TRUE(pressed.frame(2.2)->press);
  EXPECT_NEAR(pressed.frame(2.2)->press->progress, 0.5, 1e-9);
  EXPECT_FALSE(pressed.frame(2.45)->press);
}

TEST(PointerTimeline, TheCursorHeadsForAComingClick) {
  PointerCaptureFile capture;
  capture.travel = {{0, 0.1, 0.1}, {0.2, 0.1, 0.1}};
  capture.presses = {pointerPress(1.0, 0.9, 0.1, PointerPressEvent::PressPhase::down)};
  const auto timeline = pointerTimeline(capture, 2);
  EXPECT_NEAR(timeline.frame(0.49)->location.x(), 0.1, 1e-9) << "more than 0.5 s ahead";
  EXPECT_GT(timeline.frame(0.6)->location.x(), 0.2);
  EXPECT_NEAR(timeline.frame(1.0)->location.x(), 0.9, 0.02);
  EXPECT_GT(timeline.frame(0.9)->tiltDegrees, 0) << "leans toward larger x";
  EXPECT_LE(timeline.frame(0.9)->tiltDegrees, 20);
}

TEST(PointerTimeline, EveryClipStartsWhereThePointerWas) {
  PointerCaptureFile capture;
  capture.travel = {{0, 0.2, 0.2}, {1.5, 0.25, 0.2}, {4.5, 0.7, 0.2}};
  RecordingClipTimeline clips;
  clips.segments = {{QUuid::createUuid(), 2, 4, 1}, {QUuid::createUuid(), 5, 6, 1}};
  const auto timeline = pointerTimeline(capture, 10, &clips);
  EXPECT_DOUBLE_EQ(timeline.duration(), 3);
  EXPECT_NEAR(timeline.frame(1.9)->location.x(), 0.25, 1e-6) << "seeded from the sample before 2 s";
  EXPECT_NEAR(timeline.frame(2.9)->location.x(), 0.7, 0.01) << "seeded from the sample before 5 s";
}

TEST(PointerTimeline, AnIdleCursorFadesAndReturnsBeforeItMoves) {
  PointerCaptureFile capture;
  capture.travel = {{0, 0.3, 0.3}, {10, 0.31, 0.3}, {13, 0.32, 0.3}};
  const auto timeline = pointerTimeline(capture, 15, nullptr, 2.0);
  EXPECT_GT(timeline.frame(11.9)->opacity, 0.999);
  EXPECT_LT(timeline.frame(5)->opacity, 0.05) << "at rest from 2 s until just before the move at 10 s";
  EXPECT_LT(timeline.frame(12.7)->opacity, 0.05);
  EXPECT_GT(timeline.frame(12.7)->blurRadius, 4.5);
  EXPECT_NEAR(timeline.frame(12.7)->magnification, 0.8, 0.01);
  EXPECT_GT(timeline.frame(12.9)->opacity, timeline.frame(12.75)->opacity) << "back 0.25 s before the move";
  EXPECT_GT(timeline.frame(13.3)->opacity, 0.95);
  EXPECT_DOUBLE_EQ(pointerTimeline(capture, 15).frame(12.7)->opacity, 1) << "never hides without an idle time";
}

TEST(PointerTimeline, ArtworkByIdentifier) {
  PointerCaptureFile capture = stillPointer();
  capture.travel[0].artworkID = QStringLiteral("hand");
  capture.artwork = {{"hand", QByteArray("first"), {4, 2}, {16, 16}}, {"hand", QByteArray("second"), {0, 0}, {16, 16}}};
  const auto timeline = pointerTimeline(capture, 1);
  EXPECT_EQ(timeline.frame(0.5)->artworkID, QStringLiteral("hand"));
  EXPECT_EQ(timeline.artwork(QStringLiteral("hand"))->imageData, QByteArray("first"));
  EXPECT_EQ(timeline.artwork(QStringLiteral("unknown"))->artworkID, QStringLiteral("pointer-default"));
  EXPECT_EQ(timeline.artwork(std::nullopt)->artworkID, QStringLiteral("pointer-default"));
  EXPECT_EQ(PointerTimeline::normalizedAnchor({"x", {}, {0.3, 2.0}, {0, 0}}), QPointF(0.3, 1.0));
  EXPECT_EQ(PointerTimeline::normalizedAnchor({"x", {}, {4, 2}, {16, 16}}), QPointF(0.25, 0.125));
}

}  // namespace
