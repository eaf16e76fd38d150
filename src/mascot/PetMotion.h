#pragma once

#include <QList>

// The mascot's animations as pure functions of the time since they started.
// Lengths are points; a positive lift raises the mascot; a positive tilt turns
// it counter-clockwise as seen on the screen.
namespace PetMotion {

struct Keyframe {
  double ms = 0;
  double value = 0;
};

// A cubic Bézier timing curve from (0, 0) to (1, 1) through two control
// points: the progress at time fraction `x` (0 to 1).
[[nodiscard]] double bezierTiming(double x, double x1, double y1, double x2, double y2);

// The value of keyframes at `ms`, each gap eased with the curve (0.3, 0.7),
// (0.4, 1.0); the first value before the first frame and the last after the last.
[[nodiscard]] double keyframes(const QList<Keyframe> &frames, double ms);

struct Squash {
  double scaleX = 1;
  double scaleY = 1;
  double lift = 0;

  bool operator==(const Squash &) const = default;
};

inline constexpr double kHopMs = 750;
inline constexpr double kLandMs = 450;

// Crouch (120 ms), air (340 ms), smaller squat (560 ms), settled (750 ms);
// the mascot rises by `rise` only with `withLift`.
[[nodiscard]] Squash hop(double ms, double rise, bool withLift);
// Flattened to 84 % high and 114 % wide, springing back within 450 ms.
[[nodiscard]] Squash land(double ms);

// Breathing: 1.2 % wider while 1.5 % lower, eased in and out over `period`
// seconds and back, forever.
[[nodiscard]] Squash breath(double seconds, double period);

struct Jog {
  double lift = 0;
  double tiltDegrees = 0;
};
inline constexpr double kJogSeconds = 0.21;
// The run while recording: a bounce up to `lift` and a sway of ±1.5°,
// eased in and out over 0.21 s and back, forever.
[[nodiscard]] Jog jog(double seconds, double lift);

// The slide's ease-out that overshoots slightly and settles: 1 + 2.2 u³ + 1.2 u²
// with u = t - 1, for t from 0 to 1.
[[nodiscard]] double slideEase(double t);

// The capped frame rates of the animations (frames per second).
inline constexpr int kBreathFps = 15;
inline constexpr int kJogFps = 20;
inline constexpr int kHopFps = 30;
inline constexpr int kSlideFps = 60;

}  // namespace PetMotion
