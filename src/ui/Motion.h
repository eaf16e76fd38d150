#pragma once

#include <functional>
#include <optional>

// A spring given by its response (seconds per undamped oscillation) and its
// damping fraction (1 = critically damped, no overshoot), as the kit's
// animations are stated.
struct SpringAnimation {
  double response = 0.5;
  double dampingFraction = 0.825;
  double blendDuration = 0.0;

  bool operator==(const SpringAnimation &) const = default;
};

// The kit's named springs, each made once.
namespace Animation {
[[nodiscard]] const SpringAnimation &morph();       // 0.45 s, 0.62
[[nodiscard]] const SpringAnimation &morphQuick();  // 0.25 s, 0.73
[[nodiscard]] const SpringAnimation &fold();        // 0.26 s, 1.0
}  // namespace Animation

// The motion of a unit step (from 0 to 1) under a spring of unit mass with
// stiffness (2π / response)² and damping 4π · dampingFraction / response.
// Times in seconds; velocities in units per second.
class SpringCurve {
public:
  explicit SpringCurve(const SpringAnimation &spring, double initialVelocity = 0.0);

  [[nodiscard]] double value(double seconds) const;
  [[nodiscard]] double velocity(double seconds) const;
  // When the step has come to rest: within 0.001 of 1 and slower than 0.01 per second from then on.
  [[nodiscard]] double settlingTime() const;

private:
  double m_omega;  // undamped angular frequency
  double m_zeta;   // damping fraction
  double m_v0;
};

namespace Motion {
// Whether the desktop asks to reduce motion: animations then jump to their end.
[[nodiscard]] bool reduced();
}  // namespace Motion

// An action whose visible results animate, as a whole, along one spring:
// views that show what the action changes ask for the spring while it runs.
// Whether motion is reduced is read at the moment of the action; reduced,
// the action runs without a spring and its results show at once. GUI thread.
class MotionTransaction {
public:
  void run(const SpringAnimation &spring, const std::function<void()> &change);
  // The spring of the action running now; none outside one or under reduced motion.
  [[nodiscard]] const std::optional<SpringAnimation> &current() const { return m_current; }

private:
  std::optional<SpringAnimation> m_current;
};
