#include "Motion.h"

#include "platform/Appearance.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace Animation {

const SpringAnimation &morph() {
  static const SpringAnimation spring{0.45, 0.62, 0.0};
  return spring;
}

const SpringAnimation &morphQuick() {
  static const SpringAnimation spring{0.25, 0.73, 0.0};
  return spring;
}

const SpringAnimation &fold() {
  static const SpringAnimation spring{0.26, 1.0, 0.0};
  return spring;
}

}  // namespace Animation

SpringCurve::SpringCurve(const SpringAnimation &spring, double initialVelocity)
    : m_omega(2.0 * std::numbers::pi / std::max(spring.response, 1e-3)),
      m_zeta(std::max(spring.dampingFraction, 0.0)),
      m_v0(initialVelocity) {}

// The displacement e = x - 1 starts at -1 with velocity v0 and decays to 0.
double SpringCurve::value(double t) const {
  const double e0 = -1.0;
  const double w = m_omega;
  const double z = m_zeta;
  double e = 0.0;
  if (z < 1.0) {
    const double wd = w * std::sqrt(1.0 - z * z);
    e = std::exp(-z * w * t) * (e0 * std::cos(wd * t) + (m_v0 + z * w * e0) / wd * std::sin(wd * t));
  } else if (z == 1.0) {
    e = std::exp(-w * t) * (e0 + (m_v0 + w * e0) * t);
  } else {
    const double root = w * std::sqrt(z * z - 1.0);
    const double r1 = -z * w + root;
    const double r2 = -z * w - root;
    const double c2 = (m_v0 - r1 * e0) / (r2 - r1);
    const double c1 = e0 - c2;
    e = c1 * std::exp(r1 * t) + c2 * std::exp(r2 * t);
  }
  return 1.0 + e;
}

double SpringCurve::velocity(double t) const {
  const double h = 1e-5;
  return (value(t + h) - value(std::max(0.0, t - h))) / (t > h ? 2 * h : h + t);
}

double SpringCurve::settlingTime() const {
  // Step through time until the motion stays small; springs of the kit settle well within 5 s.
  const double step = 1.0 / 240.0;
  double lastMoving = 0.0;
  for (double t = 0.0; t < 10.0; t += step) {
    if (std::abs(value(t) - 1.0) > 0.001 || std::abs(velocity(t)) > 0.01) lastMoving = t;
    else if (t - lastMoving > 0.25) break;
  }
  return lastMoving + step;
}

namespace Motion {
bool reduced() { return Appearance::shared().reducesMotion(); }
}  // namespace Motion

void MotionTransaction::run(const SpringAnimation &spring, const std::function<void()> &change) {
  // An action inside another takes the outer one's spring no more than its own.
  const std::optional<SpringAnimation> outer = std::exchange(m_current, Motion::reduced() ? std::nullopt : std::optional(spring));
  change();
  m_current = outer;
}
