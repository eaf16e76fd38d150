#pragma once

#include "Engine/Vec.h"

#include <optional>
#include <vector>

namespace Engine {

struct StrokeOptions;
struct TrackSource;

// The left and right edges of a stroke's ink around its centre line.
namespace StrokeOutline {

struct Tracks {
  std::vector<double> leftX, leftY, rightX, rightY;
  int leftCount = 0;
  int rightCount = 0;
};

// Each point offset by its radius to both sides across the local direction,
// sharp turns filled with 14-point half-turn fans, each side thinned by a
// minimum spacing of size × smoothing and simplified with a tolerance of
// 0.05 × size. The anchor stands in for the first point when the direction at
// the start is taken (with three or more entries). Empty for an empty source
// or a size that is not positive.
[[nodiscard]] Tracks buildTracks(const TrackSource &source, const StrokeOptions &options,
                                 std::optional<Vec> anchor = std::nullopt);

// Keeps the first point and the last one and drops the points that stay
// within `tolerance` of a chord, looking at most 8 points ahead; works in
// place and returns the new count.
[[nodiscard]] int simplifyTrack(std::vector<double> &xs, std::vector<double> &ys, int count, double tolerance);

}  // namespace StrokeOutline
}  // namespace Engine
