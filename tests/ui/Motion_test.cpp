#include "ui/Motion.h"
#include "ui/MotionTransition.h"
#include "ui/SpringAnimator.h"

#include "platform/Appearance.h"
#include "support/TestEnvironment.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QThread>
#include <QWidget>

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

namespace {

// A 100 × 40 white element in the middle of a clear 200 × 120 picture, drawn
// through `transition` at `presence`.
QImage drawnElement(const MotionTransition &transition, double presence) {
  QImage picture(200, 120, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  const QRectF element(50, 40, 100, 40);
  transition.paint(painter, element, presence, [&](QPainter &inner) { inner.fillRect(element, Qt::white); });
  return picture;
}

// Along the picture's middle row: where the element is at least half shown,
// and how many pixels lie on its soft edges (neither clear nor as strong as its middle).
struct Row {
  int left = -1;
  int right = -1;
  int soft = 0;
  int middle = 0;
};
Row middleRow(const QImage &picture) {
  Row row;
  const int y = picture.height() / 2;
  row.middle = qAlpha(picture.pixel(picture.width() / 2, y));
  for (int x = 0; x < picture.width(); ++x) {
    const int alpha = qAlpha(picture.pixel(x, y));
    if (alpha * 2 >= row.middle && row.middle > 0) {
      if (row.left < 0) row.left = x;
      row.right = x;
    }
    if (alpha > 2 && alpha < row.middle - 2) ++row.soft;
  }
  return row;
}

}  // namespace

TEST(MotionTransition, InPlaceAnElementIsDrawnAsItselfAndGoneNotAtAll) {
  QImage direct(200, 120, QImage::Format_ARGB32_Premultiplied);
  direct.fill(Qt::transparent);
  {
    QPainter painter(&direct);
    painter.fillRect(QRectF(50, 40, 100, 40), Qt::white);
  }
  for (const MotionTransition &transition : {MotionTransition::fade(), MotionTransition::blurReplace(),
                                             MotionTransition::scaledBlurReplace(), MotionTransition::barBlurReplace()}) {
    EXPECT_EQ(drawnElement(transition, 1), direct);
    for (double gone : {0.0, -0.08}) {
      const QImage nothing = drawnElement(transition, gone);
      EXPECT_TRUE(std::all_of(reinterpret_cast<const QRgb *>(nothing.constBits()),
                              reinterpret_cast<const QRgb *>(nothing.constBits()) + nothing.width() * nothing.height(),
                              [](QRgb pixel) { return qAlpha(pixel) == 0; }))
          << "presence " << gone;
    }
  }
}

TEST(MotionTransition, OnItsWayAnElementIsSmallerFainterAndBlurred) {
  const Row in = middleRow(drawnElement(MotionTransition::fade(), 1));
  EXPECT_EQ(in.middle, 255);
  EXPECT_EQ(in.soft, 0);
  const Row halfway = middleRow(drawnElement(MotionTransition::scaledBlurReplace(), 0.5));
  EXPECT_NEAR(halfway.middle, 128, 3) << "half faded";
  // 0.85 of its width about the centre: about 85 points wide, with blurred edges.
  EXPECT_NEAR(halfway.right - halfway.left + 1, 85, 2);
  EXPECT_NEAR((halfway.left + halfway.right + 1) / 2.0, 100, 1);
  EXPECT_GE(halfway.soft, 6) << "sharp edges: no blur";
  // Nearly there it is nearly sharp; a plain fade only fades.
  EXPECT_LT(middleRow(drawnElement(MotionTransition::scaledBlurReplace(), 0.95)).soft, halfway.soft);
  const Row faded = middleRow(drawnElement(MotionTransition::fade(), 0.5));
  EXPECT_EQ(faded.right - faded.left + 1, 100);
  EXPECT_EQ(faded.soft, 0);
}

TEST(MotionTransition, EachTransitionKeepsItsAnchorInPlace) {
  const QRectF element(50, 40, 100, 40);
  const QRectF bar = MotionTransition::barBlurReplace().rectAt(element, 0);
  EXPECT_DOUBLE_EQ(bar.bottom(), element.bottom());
  EXPECT_DOUBLE_EQ(bar.center().x(), element.center().x());
  EXPECT_DOUBLE_EQ(bar.width(), 92);
  const QRectF badge = MotionTransition::scaledBlurReplace().rectAt(element, 0);
  EXPECT_EQ(badge.center(), element.center());
  EXPECT_DOUBLE_EQ(badge.width(), 70);
  // A spring's overshoot carries it a little past its size.
  EXPECT_GT(MotionTransition::scaledBlurReplace().rectAt(element, 1.08).width(), 100);
  EXPECT_EQ(MotionTransition::scaledBlurReplace().opacityAt(1.08), 1);
  EXPECT_EQ(MotionTransition::scaledBlurReplace().blurAt(1.08), 0);
}

TEST(MotionTransition, AWidgetOnItsWayIsDrawnThroughTheTransitionAndInPlaceWithoutIt) {
  QWidget stage;
  stage.resize(200, 120);
  stage.setAutoFillBackground(false);
  QWidget bar(&stage);
  bar.setGeometry(50, 40, 100, 40);
  bar.setAutoFillBackground(true);
  QPalette red = bar.palette();
  red.setColor(QPalette::Window, Qt::red);
  bar.setPalette(red);
  auto redColumns = [&] {
    const QImage picture = stage.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    int strongest = 0;
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb pixel = picture.pixel(x, 76);
      const int redness = qRed(pixel) - qGreen(pixel);
      strongest = std::max(strongest, redness);
      if (redness > 100) ++count;
    }
    return std::pair{count, strongest};
  };
  const auto [fullWidth, fullRed] = redColumns();
  EXPECT_EQ(fullWidth, 100);
  MotionTransition::barBlurReplace().apply(bar, 0.5);
  EXPECT_TRUE(bar.graphicsEffect());
  EXPECT_EQ(MotionTransition::appliedPresence(bar), 0.5);
  const auto [halfWidth, halfRed] = redColumns();
  EXPECT_LT(halfWidth, 100) << "shrunk towards its bottom centre";
  EXPECT_GT(halfWidth, 70);
  EXPECT_LT(halfRed, fullRed) << "faded";
  MotionTransition::barBlurReplace().apply(bar, 1);
  EXPECT_FALSE(bar.graphicsEffect());
  EXPECT_EQ(MotionTransition::appliedPresence(bar), 1);
  EXPECT_EQ(redColumns().first, 100);
}

TEST(MotionBlur, SpreadsASquareAndKeepsItsWeight) {
  QImage picture(60, 60, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter(&picture).fillRect(QRect(25, 25, 10, 10), Qt::white);
  QImage blurred = picture;
  MotionBlur::blur(blurred, 6);
  long weight = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) weight += qAlpha(blurred.pixel(x, y));
  EXPECT_LT(qAlpha(blurred.pixel(25, 30)), 255) << "the edge softened";
  EXPECT_GT(qAlpha(blurred.pixel(23, 30)), 0) << "and spread out";
  EXPECT_EQ(qAlpha(blurred.pixel(25 - 10, 30)), 0) << "no further than three passes of three pixels reach";
  EXPECT_NEAR(double(weight), 100 * 255, 100 * 255 * 0.03) << "rounding aside, nothing is lost or made";
  QImage untouched = picture;
  MotionBlur::blur(untouched, 0.8);
  EXPECT_EQ(untouched, picture) << "below a pixel's reach nothing changes";
}
