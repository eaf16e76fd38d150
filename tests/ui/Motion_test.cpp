#include "ui/Motion.h"
#include "ui/SpringAnimator.h"

#include "platform/Appearance.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

TEST(Motion, NamedSpringsHaveTheirResponsesAndDamping) {
  EXPECT_EQ(Animation::morph(), (SpringAnimation{0.45, 0.62, 0}));
  EXPECT_EQ(Animation::morphQuick(), (SpringAnimation{0.25, 0.73, 0}));
  EXPECT_EQ(Animation::fold(), (SpringAnimation{0.26, 1.0, 0}));
}

TEST(SpringCurve, StartsAtZeroAndComesToRestAtOne) {
  for (const SpringAnimation *spring : {&Animation::morph(), &Animation::morphQuick(), &Animation::fold()}) {
    const SpringCurve curve(*spring);
    EXPECT_NEAR(curve.value(0), 0.0, 1e-12);
    EXPECT_NEAR(curve.velocity(0), 0.0, 1e-2);
    const double settle = curve.settlingTime();
    EXPECT_GT(settle, spring->response * 0.5);
    EXPECT_LT(settle, spring->response * 4);
    EXPECT_NEAR(curve.value(settle + 1), 1.0, 1e-3);
  }
}

TEST(SpringCurve, UnderdampedSpringsOvershootAndCriticalOnesNever) {
  double morphPeak = 0;
  double foldPeak = 0;
  for (double t = 0; t < 2; t += 0.001) {
    morphPeak = std::max(morphPeak, SpringCurve(Animation::morph()).value(t));
    foldPeak = std::max(foldPeak, SpringCurve(Animation::fold()).value(t));
  }
  EXPECT_GT(morphPeak, 1.05);
  EXPECT_LE(foldPeak, 1.0 + 1e-9);
}

TEST(SpringCurve, InitialVelocityCarriesTheMotionForward) {
  const SpringCurve still(Animation::fold());
  const SpringCurve moving(Animation::fold(), 8.0);
  EXPECT_GT(moving.value(0.05), still.value(0.05));
  EXPECT_NEAR(moving.velocity(0), 8.0, 0.05);
}

TEST(SpringAnimator, ReducedMotionJumpsAtOnce) {
  Appearance::shared().forceReducedMotion(true);
  SpringAnimator animator(0.0);
  QSignalSpy values(&animator, &SpringAnimator::valueChanged);
  animator.animateTo(1.0, Animation::morphQuick());
  EXPECT_FALSE(animator.isRunning());
  EXPECT_EQ(animator.value(), 1.0);
  ASSERT_EQ(values.count(), 1);
  EXPECT_EQ(values.at(0).at(0).toDouble(), 1.0);
  Appearance::shared().forceReducedMotion(std::nullopt);
}

TEST(SpringAnimator, FullMotionPassesThroughIntermediateValuesToTheTarget) {
  Appearance::shared().forceReducedMotion(false);
  SpringAnimator animator(0.0);
  QSignalSpy finished(&animator, &SpringAnimator::finished);
  std::vector<double> seen;
  QObject::connect(&animator, &SpringAnimator::valueChanged, [&](double v) { seen.push_back(v); });
  animator.animateTo(10.0, Animation::morphQuick());
  EXPECT_TRUE(animator.isRunning());
  EXPECT_EQ(animator.value(), 0.0);
  ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count() == 1; }, 3000));
  EXPECT_EQ(animator.value(), 10.0);
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](double v) { return v > 0.5 && v < 9.5; }));
}

TEST(SpringAnimator, RetargetingMidFlightStartsFromTheCurrentValue) {
  Appearance::shared().forceReducedMotion(false);
  SpringAnimator animator(0.0);
  animator.animateTo(1.0, Animation::morph());
  ASSERT_TRUE(testsupport::waitUntil([&] { return animator.value() > 0.3; }, 2000));
  const double reached = animator.value();
  std::vector<double> seen;
  QObject::connect(&animator, &SpringAnimator::valueChanged, [&](double v) { seen.push_back(v); });
  animator.animateTo(0.0, Animation::morph());
  ASSERT_TRUE(testsupport::waitUntil([&] { return !animator.isRunning(); }, 3000));
  ASSERT_FALSE(seen.empty());
  // No jump back to an end: the first new value continues from where it was.
  EXPECT_NEAR(seen.front(), reached, 0.25);
  EXPECT_EQ(animator.value(), 0.0);
}

TEST(SpringAnimator, AFrameHeldUpSlowsTheMotionRatherThanEndingIt) {
  Appearance::shared().forceReducedMotion(false);
  SpringAnimator animator(0.0);
  animator.animateTo(1.0, Animation::morph());
  // The change that started it keeps the event loop busy past the spring's settling time.
  QThread::msleep(1200);
  ASSERT_TRUE(testsupport::waitUntil([&] { return animator.value() > 0; }, 1000));
  EXPECT_LT(animator.value(), 0.5) << "the first frame drawn is near the start";
  EXPECT_TRUE(animator.isRunning());
  ASSERT_TRUE(testsupport::waitUntil([&] { return !animator.isRunning(); }, 3000));
  EXPECT_EQ(animator.value(), 1.0);
  Appearance::shared().forceReducedMotion(std::nullopt);
}

TEST(MotionTransaction, AnActionCarriesItsSpringUnlessMotionIsReducedThen) {
  MotionTransaction motion;
  std::optional<SpringAnimation> inside;
  Appearance::shared().forceReducedMotion(false);
  motion.run(Animation::morph(), [&] {
    inside = motion.current();
    // An action inside another keeps its own spring and gives the outer one back.
    motion.run(Animation::morphQuick(), [&] { EXPECT_EQ(motion.current(), Animation::morphQuick()); });
    EXPECT_EQ(motion.current(), Animation::morph());
  });
  EXPECT_EQ(inside, Animation::morph());
  EXPECT_FALSE(motion.current());
  Appearance::shared().forceReducedMotion(true);
  motion.run(Animation::morph(), [&] { inside = motion.current(); });
  EXPECT_FALSE(inside) << "reduced at the moment of the action: no spring";
  Appearance::shared().forceReducedMotion(std::nullopt);
}
