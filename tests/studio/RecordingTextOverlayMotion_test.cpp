#include "studio/motion/RecordingTextOverlayMotion.h"

#include <gtest/gtest.h>

namespace {

namespace Motion = RecordingTextOverlayMotion;
using Animation = RecordingTextAnimation;

RecordingTextOverlay animatedOverlay(Animation in, Animation out = {}) {
  RecordingTextOverlay overlay = RecordingTextOverlay::created(0, 3);
  overlay.animationIn = in;
  overlay.animationOut = out;
  return overlay;
}

TEST(RecordingTextOverlayMotion, RanksInEveryOrder) {
  EXPECT_EQ(Motion::hash("abc", 0), 0x9CFB59D1u);
  EXPECT_EQ(Motion::hash("abc", 1), 0x63F084B0u);
  struct RankRow {
    int count;
    Animation::Order order;
    std::vector<int> ranks;
  };
  const RankRow rows[] = {
      {3, Animation::Order::forward, {0, 1, 2}},   {3, Animation::Order::backward, {2, 1, 0}},
      {4, Animation::Order::center, {1, 0, 0, 1}}, {5, Animation::Order::center, {2, 1, 0, 1, 2}},
      {6, Animation::Order::center, {2, 1, 0, 0, 1, 2}}, {5, Animation::Order::random, {3, 4, 2, 0, 1}},
      {0, Animation::Order::random, {}},
  };
  for (const auto &row : rows)
    EXPECT_EQ(Motion::ranks(row.count, row.order, QUuid()), row.ranks) << row.count << " " << enumName(row.order).toStdString();
}

TEST(RecordingTextOverlayMotion, WordsFadeInOneAfterTheOther) {
  const auto overlay = animatedOverlay({Animation::Effect::fade, 0.5, Animation::Unit::words,
                                        Animation::Order::forward, 0.05, Animation::Ease::linear});
  struct WordRow {
    double local;
    double first;
    double second;
    std::optional<bool> isExit;
  };
  for (const auto &row : {WordRow{0, 0, 0, false}, WordRow{0.25, 0.5, 0.4, false}, WordRow{0.5, 1, 0.9, false},
                          WordRow{0.55, 1, 1, std::nullopt}}) {
    const auto first = Motion::unitState(overlay, 0, 2, 0, 1, row.local, 3);
    const auto second = Motion::unitState(overlay, 1, 2, 0, 1, row.local, 3);
    EXPECT_NEAR(first.value, row.first, 1e-9) << row.local;
    EXPECT_NEAR(second.value, row.second, 1e-9) << row.local;
    EXPECT_EQ(second.isExit, row.isExit) << row.local;
  }
}

TEST(RecordingTextOverlayMotion, AnimationsFitIntoHalfTheLength) {
  Animation letters{Animation::Effect::fade, 0.5, Animation::Unit::letters, Animation::Order::forward, 0.2,
                    Animation::Ease::linear};
  const auto fit = Motion::fitted(letters, 10, 2);
  EXPECT_NEAR(fit.span, 2.3, 1e-12);
  EXPECT_NEAR(fit.factor, 1 / 2.3, 1e-12);
  const auto overlay = animatedOverlay(letters);
  EXPECT_LT(Motion::unitState(overlay, 9, 10, 0, 1, 0.999, 2).value, 1);
  EXPECT_NEAR(Motion::unitState(overlay, 9, 10, 0, 1, 1.0, 2).value, 1, 1e-9) << "the last letter ends at 1 s";

  const Animation fade{Animation::Effect::fade, 0.5, Animation::Unit::all, Animation::Order::forward, 0.05,
                       Animation::Ease::linear};
  const auto both = animatedOverlay(fade, fade);
  EXPECT_NEAR(Motion::unitState(both, 0, 1, 0, 1, 0.15, 0.6).value, 0.5, 1e-9) << "in over 0 ... 0.3 s";
  EXPECT_NEAR(Motion::unitState(both, 0, 1, 0, 1, 0.45, 0.6).value, 0.5, 1e-9) << "out over 0.3 ... 0.6 s";
  EXPECT_EQ(Motion::unitState(both, 0, 1, 0, 1, 0.45, 0.6).isExit, true);

  const auto leaving = animatedOverlay({}, fade);
  EXPECT_NEAR(Motion::unitState(leaving, 0, 1, 0, 1, 2.75, 3).value, 0.5, 1e-9);
  EXPECT_EQ(Motion::unitState(leaving, 0, 1, 0, 1, 2.4, 3).value, 1);
}

TEST(RecordingTextOverlayMotion, AppearingAndVanishingWithoutAnEffect) {
  const Animation typewriter{Animation::Effect::none, 0.5, Animation::Unit::letters, Animation::Order::forward, 0.05,
                             Animation::Ease::spring};
  const auto typed = animatedOverlay(typewriter);
  EXPECT_EQ(Motion::unitState(typed, 3, 10, 0, 1, 0.149, 3).value, 0);
  EXPECT_EQ(Motion::unitState(typed, 3, 10, 0, 1, 0.151, 3).value, 1);

  const Animation vanish{Animation::Effect::none, 0.5, Animation::Unit::words, Animation::Order::forward, 0.05,
                         Animation::Ease::linear};
  const auto words = animatedOverlay({}, vanish);
  // Exit span 0.1: it begins at 2.9 s; word 0 goes at once, word 2 at 3.0 s.
  EXPECT_EQ(Motion::unitState(words, 0, 1, 0, 3, 2.91, 3).value, 0);
  EXPECT_EQ(Motion::unitState(words, 0, 1, 2, 3, 2.99, 3).value, 1);
  EXPECT_EQ(Motion::unitState(animatedOverlay({}, {}), 0, 1, 0, 1, 2.999, 3).value, 1) << "no exit phase";
}

TEST(RecordingTextOverlayMotion, SpringsAndPoses) {
  double highest = 0;
  for (double x = 0; x <= 1; x += 0.001) highest = std::max(highest, Motion::entryCurve(Animation::Ease::spring, x));
  EXPECT_NEAR(highest, 1.216, 0.002);
  EXPECT_EQ(Motion::entryCurve(Animation::Ease::spring, 1), 1);
  EXPECT_LE(Motion::exitCurve(Animation::Ease::spring, 0.62), 0) << "winds up first";
  EXPECT_GT(Motion::exitCurve(Animation::Ease::spring, 0.64), 0);

  RecordingTextOverlay overlay = animatedOverlay({Animation::Effect::grow, 0.5, Animation::Unit::all,
                                                  Animation::Order::forward, 0, Animation::Ease::spring});
  EXPECT_NEAR(Motion::pose(overlay, {highest, false}, 10, 8).scale, 1.108, 0.002);

  struct PoseRow {
    Animation::Effect effect;
    Motion::UnitState state;
    QPointF offset;
    double opacity;
    bool clips;
  };
  const PoseRow rows[] = {
      {Animation::Effect::maskUp, {0, false}, {0, 11}, 1, true},
      {Animation::Effect::slideUp, {0.25, true}, {0, -9}, 0.5, false},
      {Animation::Effect::slideRight, {0.5, false}, {-6, 0}, 1, false},
      {Animation::Effect::blur, {0.5, false}, {0, 0}, 0.75, false},
  };
  for (const auto &row : rows) {
    overlay.animationIn.effect = row.effect;
    overlay.animationOut.effect = row.effect;
    const auto pose = Motion::pose(overlay, row.state, 10, 8);
    EXPECT_NEAR(pose.offset.x(), row.offset.x(), 1e-9) << enumName(row.effect).toStdString();
    EXPECT_NEAR(pose.offset.y(), row.offset.y(), 1e-9) << enumName(row.effect).toStdString();
    EXPECT_NEAR(pose.opacity, row.opacity, 1e-9) << enumName(row.effect).toStdString();
    EXPECT_EQ(pose.clipsToLine, row.clips);
  }
  overlay.animationIn.effect = Animation::Effect::blur;
  EXPECT_NEAR(Motion::pose(overlay, {0.5, false}, 10, 8).blurRadius, 1.6, 1e-9);
}

}  // namespace
