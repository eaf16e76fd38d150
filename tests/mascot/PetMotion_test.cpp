#include "mascot/PetMotion.h"

#include <gtest/gtest.h>

namespace {

TEST(PetMotion, KeyframesHitEveryFrameAndHoldTheEnds) {
  const QList<PetMotion::Keyframe> frames{{0, 1.0}, {120, 0.9}, {340, 1.06}};
  EXPECT_DOUBLE_EQ(PetMotion::keyframes(frames, -10), 1.0);
  EXPECT_NEAR(PetMotion::keyframes(frames, 120), 0.9, 1e-6);
  EXPECT_NEAR(PetMotion::keyframes(frames, 340), 1.06, 1e-6);
  EXPECT_DOUBLE_EQ(PetMotion::keyframes(frames, 1000), 1.06);
  // The ease of (0.3, 0.7), (0.4, 1.0) is past half way at half the time.
  const double middle = PetMotion::keyframes({{0, 0}, {100, 1}}, 50);
  EXPECT_GT(middle, 0.6);
  EXPECT_LT(middle, 1.0);
}

TEST(PetMotion, BezierTimingIsMonotonicWithFixedEnds) {
  double previous = 0;
  for (int i = 0; i <= 100; ++i) {
    const double value = PetMotion::bezierTiming(i / 100.0, 0.42, 0, 0.58, 1);
    EXPECT_GE(value, previous - 1e-9);
    previous = value;
  }
  EXPECT_NEAR(PetMotion::bezierTiming(0, 0.42, 0, 0.58, 1), 0, 1e-6);
  EXPECT_NEAR(PetMotion::bezierTiming(1, 0.42, 0, 0.58, 1), 1, 1e-6);
  EXPECT_NEAR(PetMotion::bezierTiming(0.5, 0.42, 0, 0.58, 1), 0.5, 1e-4);
}

TEST(PetMotion, HopCrouchesRisesAndSettles) {
  const PetMotion::Squash crouch = PetMotion::hop(120, 20, true);
  EXPECT_NEAR(crouch.scaleY, 0.9, 1e-6);
  EXPECT_NEAR(crouch.scaleX, 1.07, 1e-6);
  EXPECT_NEAR(crouch.lift, 0, 1e-9);
  EXPECT_NEAR(PetMotion::hop(340, 20, true).lift, 20, 1e-6);
  EXPECT_DOUBLE_EQ(PetMotion::hop(340, 20, false).lift, 0) << "without lift the feet stay down";
  EXPECT_EQ(PetMotion::hop(PetMotion::kHopMs, 20, true), (PetMotion::Squash{1, 1, 0}));
}

TEST(PetMotion, LandingSpringsBack) {
  EXPECT_EQ(PetMotion::land(0), (PetMotion::Squash{1.14, 0.84, 0}));
  EXPECT_EQ(PetMotion::land(PetMotion::kLandMs), (PetMotion::Squash{1, 1, 0}));
}

TEST(PetMotion, BreathAndJogSwingAndComeBack) {
  EXPECT_EQ(PetMotion::breath(0, 1.7), (PetMotion::Squash{1, 1, 0}));
  const PetMotion::Squash deepest = PetMotion::breath(1.7, 1.7);
  EXPECT_NEAR(deepest.scaleX, 1.012, 1e-9);
  EXPECT_NEAR(deepest.scaleY, 0.985, 1e-9);
  EXPECT_NEAR(PetMotion::breath(3.4, 1.7).scaleX, 1.0, 1e-9);
  EXPECT_NEAR(PetMotion::jog(0, 5).tiltDegrees, -1.5, 1e-9);
  EXPECT_NEAR(PetMotion::jog(PetMotion::kJogSeconds, 5).tiltDegrees, 1.5, 1e-9);
  EXPECT_NEAR(PetMotion::jog(PetMotion::kJogSeconds, 5).lift, 5, 1e-9);
}

TEST(PetMotion, SlideOvershootsSlightlyAndSettles) {
  EXPECT_NEAR(PetMotion::slideEase(0), 0, 1e-12);
  EXPECT_DOUBLE_EQ(PetMotion::slideEase(1), 1);
  double largest = 0;
  for (int i = 0; i <= 100; ++i) largest = std::max(largest, PetMotion::slideEase(i / 100.0));
  EXPECT_GT(largest, 1.0);
  EXPECT_LT(largest, 1.1);
}

}  // namespace
