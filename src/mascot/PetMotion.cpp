#include "PetMotion.h"

#include <algorithm>
#include <cmath>

namespace PetMotion {

namespace {

double bezierCoordinate(double u, double p1, double p2) {
  const double v = 1 - u;
  return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
}

double bezierSlope(double u, double p1, double p2) {
  const double v = 1 - u;
  return 3 * v * v * p1 + 6 * v * u * (p2 - p1) + 3 * u * u * (1 - p2);
}

// Ease in and out: the timing curve (0.42, 0) to (0.58, 1).
double easeInOut(double x) { return bezierTiming(x, 0.42, 0, 0.58, 1); }

// 0 to 1 and back over 2 * period, eased each way.
double autoreversed(double seconds, double period) {
  if (period <= 0) return 0;
  const double phase = std::fmod(std::max(seconds, 0.0), 2 * period) / period;
  return phase <= 1 ? easeInOut(phase) : easeInOut(2 - phase);
}

}  // namespace

double bezierTiming(double x, double x1, double y1, double x2, double y2) {
  x = std::clamp(x, 0.0, 1.0);
  // Newton steps from x itself, then bisection when the slope is too flat.
  double u = x;
  for (int i = 0; i < 8; ++i) {
    const double error = bezierCoordinate(u, x1, x2) - x;
    if (std::abs(error) < 1e-7) return bezierCoordinate(u, y1, y2);
    const double slope = bezierSlope(u, x1, x2);
    if (std::abs(slope) < 1e-6) break;
    u = std::clamp(u - error / slope, 0.0, 1.0);
  }
  double low = 0, high = 1;
  u = x;
  for (int i = 0; i < 40; ++i) {
    const double value = bezierCoordinate(u, x1, x2);
    if (std::abs(value - x) < 1e-7) break;
    if (value < x)
      low = u;
    else
      high = u;
    u = (low + high) / 2;
  }
  return bezierCoordinate(u, y1, y2);
}

double keyframes(const QList<Keyframe> &frames, double ms) {
  if (frames.isEmpty()) return 0;
  if (ms <= frames.first().ms) return frames.first().value;
  for (qsizetype i = 1; i < frames.size(); ++i) {
    const Keyframe &from = frames[i - 1];
    const Keyframe &to = frames[i];
    if (ms > to.ms) continue;
    const double span = to.ms - from.ms;
    const double x = span > 0 ? (ms - from.ms) / span : 1;
    return from.value + (to.value - from.value) * bezierTiming(x, 0.3, 0.7, 0.4, 1.0);
  }
  return frames.last().value;
}

Squash hop(double ms, double rise, bool withLift) {
  static const QList<Keyframe> scaleY{{0, 1.0}, {120, 0.9}, {340, 1.06}, {560, 0.93}, {750, 1.0}};
  static const QList<Keyframe> scaleX{{0, 1.0}, {120, 1.07}, {340, 0.97}, {560, 1.06}, {750, 1.0}};
  Squash squash{keyframes(scaleX, ms), keyframes(scaleY, ms), 0};
  if (withLift) squash.lift = keyframes({{0, 0}, {120, 0}, {340, rise}, {560, 0}, {750, 0}}, ms);
  return squash;
}

Squash land(double ms) {
  static const QList<Keyframe> scaleY{{0, 0.84}, {250, 1.06}, {450, 1.0}};
  static const QList<Keyframe> scaleX{{0, 1.14}, {250, 0.96}, {450, 1.0}};
  return {keyframes(scaleX, ms), keyframes(scaleY, ms), 0};
}

Squash breath(double seconds, double period) {
  const double progress = autoreversed(seconds, period);
  return {1.0 + 0.012 * progress, 1.0 - 0.015 * progress, 0};
}

Jog jog(double seconds, double lift) {
  const double progress = autoreversed(seconds, kJogSeconds);
  return {lift * progress, -1.5 + 3.0 * progress};
}

double slideEase(double t) {
  const double u = std::clamp(t, 0.0, 1.0) - 1;
  return 1 + 2.2 * u * u * u + 1.2 * u * u;
}

}  // namespace PetMotion
