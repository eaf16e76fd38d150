#include "StudioSpring.h"

#include <algorithm>
#include <cmath>

namespace StudioSpring {

namespace {

// One sub-step of `step` seconds.
inline void stepOnce(double &value, double &velocity, double target, double step) {
  const double distance = target - value;
  const bool rushing = velocity * distance > 0 && std::abs(velocity) > std::abs(distance) * kNaturalRate;
  const double damping = rushing ? kCriticalDamping : kDamping;
  velocity += (kStiffness * distance - damping * velocity) / kMass * step;
  value += step * velocity;
}

// At rest on its target a spring stays there: most of a recording's samples.
inline bool resting(double value, double velocity, double target) { return value == target && velocity == 0; }

}  // namespace

void advance(double &value, double &velocity, double target, double interval) {
  if (resting(value, velocity, target)) return;
  double remaining = interval;
  while (remaining > 0) {
    const double step = std::min(0.001, remaining);
    stepOnce(value, velocity, target, step);
    remaining -= step;
  }
}

void advance(std::initializer_list<Motion> motions, double interval) {
  // The springs' sub-steps side by side: each waits only on its own last one.
  unsigned moving = 0;
  unsigned bit = 1;
  for (const Motion &motion : motions) {
    if (!resting(motion.value, motion.velocity, motion.target)) moving |= bit;
    bit <<= 1;
  }
  double remaining = interval;
  while (moving && remaining > 0) {
    const double step = std::min(0.001, remaining);
    bit = 1;
    for (const Motion &motion : motions) {
      if (moving & bit) stepOnce(motion.value, motion.velocity, motion.target, step);
      bit <<= 1;
    }
    remaining -= step;
  }
}

}  // namespace StudioSpring
