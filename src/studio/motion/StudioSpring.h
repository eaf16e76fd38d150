#pragma once

#include <initializer_list>

// The spring that eases the zoom viewport and the canvas motion: mass 1.5,
// stiffness 125, damping 12, integrated in sub-steps of at most 1 ms. A value
// already rushing at its target faster than the spring's natural rate gets
// critical damping so that it does not overshoot.
namespace StudioSpring {

inline constexpr double kMass = 1.5;
inline constexpr double kStiffness = 125;
inline constexpr double kDamping = 12;
inline constexpr double kCriticalDamping = 27.386127875258307;  // 2 × sqrt(125 × 1.5)
inline constexpr double kNaturalRate = 9.128709291752768;       // sqrt(125 / 1.5)
inline constexpr double kSampleInterval = 1.0 / 120.0;

// Advances `value` with `velocity` toward `target` over `interval` seconds.
void advance(double &value, double &velocity, double target, double interval = kSampleInterval);

// A spring's value and velocity, and where it goes.
struct Motion {
  double &value;
  double &velocity;
  double target;
};

// Advances each spring (at most 32) as the call above would, their sub-steps interleaved.
void advance(std::initializer_list<Motion> motions, double interval = kSampleInterval);

}  // namespace StudioSpring
