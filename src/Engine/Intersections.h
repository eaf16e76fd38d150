#pragma once

#include "Engine/Vec.h"

#include <span>
#include <vector>

// Free functions on point lists. A polygon is closed (its last point connects
// to its first); a polyline is open. Intersection results are empty when
// nothing is found; every point they create carries z = 1.
namespace Engine {

// Winding-number test; a point equal to a vertex counts as inside; an empty
// list contains nothing.
[[nodiscard]] bool pointInPolygon(Vec point, std::span<const Vec> polygon);
// Whether any edge of a crosses any edge of b (touching or collinear edges do not count).
[[nodiscard]] bool polygonsIntersect(std::span<const Vec> a, std::span<const Vec> b);
[[nodiscard]] bool polygonIntersectsPolyline(std::span<const Vec> polygon, std::span<const Vec> polyline);

[[nodiscard]] std::vector<Vec> intersectLineSegmentPolygon(Vec a, Vec b, std::span<const Vec> polygon);
[[nodiscard]] std::vector<Vec> intersectLineSegmentPolyline(Vec a, Vec b, std::span<const Vec> polyline);
[[nodiscard]] std::vector<Vec> intersectCirclePolygon(Vec center, double radius, std::span<const Vec> polygon);
[[nodiscard]] std::vector<Vec> intersectCirclePolyline(Vec center, double radius, std::span<const Vec> polyline);

// The signed short turn from a0 to a1, between -π and π.
[[nodiscard]] double shortAngleDist(double a0, double a1);
// The turn from a0 to a1 in the direction of increasing angle (clockwise on a
// y-down screen), in [0, 2π).
[[nodiscard]] double clockwiseAngleDist(double a0, double a1);
// The fraction of an arc (from startAngle sweeping the signed measure to
// endAngle) at which `angle` lies: within [0, 1] on the arc, ≤ 0 before its
// start, ≥ 1 past its end. A zero measure gives 0.
[[nodiscard]] double getPointInArcT(double measure, double startAngle, double endAngle, double angle);

}  // namespace Engine
