#include "StudioSpring.h"

#include <algorithm>
#include <cmath>

namespace StudioSpring {

void advance(double &value, double &velocity, double target, double interval) {
  double remaining = interval;
  while (remaining > 0) {
    const double step = std::min(0.001, remaining);
    const double distance = target - value;
    const bool rushing = velocity * distance > 0 && std::abs(velocity) > std::abs(distance) * kNaturalRate;
    const double damping = rushing ? kCriticalDamping : kDamping;
    velocity += (kStiffness * distance - damping * velocity) / kMass * step;
    value += step * velocity;
    remaining -= step;
  }
}

}  // namespace StudioSpring
