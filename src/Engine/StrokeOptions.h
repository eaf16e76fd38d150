#pragma once

#include <functional>
#include <optional>

namespace Engine {

// Settings of the variable-width freehand stroke.
struct StrokeOptions {
  struct End {
    bool cap = true;
    std::optional<double> taper;  // a length in canvas points; infinity means the whole stroke
    std::function<double(double)> easing;  // empty: the default ease of that end
  };

  double size = 0;       // nominal width
  double thinning = 0;   // how strongly pressure changes the width; 0 gives size / 2 everywhere
  double smoothing = 0;  // minimum spacing of outline points, as a fraction of size
  double streamline = 0; // pull of each input point towards the previous stroke point, 0...1
  std::function<double(double)> easing;
  bool simulatePressure = false;  // pressure from speed instead of the input z
  End start;
  End end;
  bool last = false;  // the input is complete; its last point is used unsmoothed
};

// The presets of freehand shapes.
namespace FreehandSettings {
// sin(x·π/2)·0.35 + 0.65·x: the pen preset's ease.
[[nodiscard]] double penEasing(double x);
// max(0.64, min(0.74, (size − 9) / 7 × 0.1 + 0.64)): streamline grows with the width.
[[nodiscard]] double streamline(double size);
// Drawing shapes drawn with a pen (pressure from the input).
[[nodiscard]] StrokeOptions penOutline(double strokeWidth, bool isComplete);
// Drawing other freehand shapes (pressure simulated from speed).
[[nodiscard]] StrokeOptions outline(double strokeWidth, bool isComplete);
// The centre line used for hit testing.
[[nodiscard]] StrokeOptions geometry(double strokeWidth, bool isPen);
}  // namespace FreehandSettings

}  // namespace Engine
