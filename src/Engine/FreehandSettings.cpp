#include "Engine/Easings.h"
#include "Engine/StrokeOptions.h"

#include <algorithm>
#include <cmath>

namespace Engine::FreehandSettings {

double penEasing(double x) {
  double result = 0.65 * x;
  result += std::sin(x * 3.141592653589793 * 0.5) * 0.35;
  return result;
}

double streamline(double size) {
  return std::max(0.64, std::min(0.74, (-9 + size) / 7 * 0.09999999999999998 + 0.64));
}

StrokeOptions penOutline(double strokeWidth, bool isComplete) {
  StrokeOptions o;
  o.size = strokeWidth * 1.2 + 1;
  o.thinning = 0.62;
  o.smoothing = 0.62;
  o.streamline = 0.62;
  o.easing = penEasing;
  o.simulatePressure = false;
  o.last = isComplete;
  return o;
}

StrokeOptions outline(double strokeWidth, bool isComplete) {
  StrokeOptions o;
  o.size = strokeWidth;
  o.thinning = 0.5;
  o.smoothing = 0.62;
  o.streamline = streamline(o.size);
  o.easing = Easings::easeOutSine;
  o.simulatePressure = true;
  o.last = isComplete;
  return o;
}

StrokeOptions geometry(double strokeWidth, bool isPen) {
  StrokeOptions o;
  o.size = strokeWidth + 1;
  o.thinning = 0;
  o.smoothing = 0.62;
  o.streamline = isPen ? 0.62 : streamline(o.size);
  o.easing = Easings::linear;
  o.simulatePressure = false;
  o.last = true;
  return o;
}

}  // namespace Engine::FreehandSettings
