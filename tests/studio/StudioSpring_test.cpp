#include "studio/motion/StudioSpring.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

struct SpringCase {
  const char *name;
  double value;
  double velocity;
  double target;
};

// Bit for bit: the timelines built from these springs must not move when their stepping does.
bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(StudioSpring, SpringsAdvancedTogetherMoveExactlyAsEachOnItsOwn) {
  // One at rest that is then sent off, one rushing at its target, one heading away, one settling.
  const std::array<SpringCase, 4> cases{{{"at rest", 1, 0, 1},
                                         {"rushing", 0, 40, 2},
                                         {"heading away", 0.5, -3, 1.8},
                                         {"settling", 0.999999, 1e-7, 1}}};
  std::array<double, 4> alone{}, aloneVelocity{}, together{}, togetherVelocity{};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    alone[i] = together[i] = cases[i].value;
    aloneVelocity[i] = togetherVelocity[i] = cases[i].velocity;
  }
  for (int sample = 0; sample < 480; ++sample) {
    std::array<double, 4> targets{};
    for (std::size_t i = 0; i < cases.size(); ++i)
      targets[i] = cases[i].target + (i == 0 && sample >= 120 ? 0.75 : 0) + (i == 2 && sample >= 240 ? -1 : 0);
    // Last, an interval shorter than one sub-step.
    const double interval = sample == 479 ? 0.0004 : StudioSpring::kSampleInterval;
    for (std::size_t i = 0; i < cases.size(); ++i) StudioSpring::advance(alone[i], aloneVelocity[i], targets[i], interval);
    StudioSpring::advance({{together[0], togetherVelocity[0], targets[0]},
                           {together[1], togetherVelocity[1], targets[1]},
                           {together[2], togetherVelocity[2], targets[2]},
                           {together[3], togetherVelocity[3], targets[3]}},
                          interval);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      ASSERT_TRUE(same(alone[i], together[i])) << cases[i].name << " at sample " << sample;
      ASSERT_TRUE(same(aloneVelocity[i], togetherVelocity[i])) << cases[i].name << " at sample " << sample;
    }
  }
  EXPECT_NEAR(alone[0], 1.75, 1e-3) << "the spring at rest followed its new target";
  EXPECT_NEAR(alone[2], 0.8, 1e-3);
}

TEST(StudioSpring, ASpringAtRestOnItsTargetStaysThereAndOneBesideItStillMoves) {
  double value = 0.25, velocity = 0;
  StudioSpring::advance(value, velocity, 0.25);
  EXPECT_EQ(value, 0.25);
  EXPECT_EQ(velocity, 0);
  double moving = 0, movingVelocity = 0;
  StudioSpring::advance({{value, velocity, 0.25}, {moving, movingVelocity, 1}});
  EXPECT_EQ(value, 0.25);
  EXPECT_GT(moving, 0) << "a resting spring beside it does not hold it back";
  EXPECT_GT(movingVelocity, 0);
}
