#pragma once

#include "Engine/StrokeOptions.h"
#include "Engine/Vec.h"

#include <span>
#include <vector>

namespace Engine {

struct StrokePoint {
  Vec point;  // smoothed position; z is the input pressure
  Vec input;  // the input point that produced it
  double pressure = 0;
  double distance = 0;       // from the previous stroke point
  double runningLength = 0;  // up to and including this point
  double radius = 0;
};

// Turns recorded pointer points into smoothed stroke points with running
// lengths and radii. The same input and options always give the same points.
// Per-point data live in parallel arrays that grow but never shrink; only the
// first pointCount entries are meaningful. Owned by one caller, never shared.
class StrokePipeline {
public:
  // Replaces the stroke points with those made from `input` (radii all 1).
  void ingest(std::span<const Vec> input, const StrokeOptions &options);
  // Rewrites the radii (and, for short strokes with real pressure, the pressures).
  void computeRadii(const StrokeOptions &options);
  [[nodiscard]] std::vector<StrokePoint> strokePoints() const;

  std::vector<double> pointX, pointY;
  std::vector<double> inputX, inputY, inputZ;
  std::vector<double> pressures, distances, runningLengths, radii;
  int pointCount = 0;

private:
  void reserve(std::size_t n);
};

}  // namespace Engine
