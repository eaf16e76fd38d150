#include "Polyline2d.h"

#include "Engine/Edge2d.h"
#include "Engine/Intersections.h"

#include <limits>

namespace Engine {

Polyline2d::Polyline2d(std::vector<Vec> points, bool isClosed, bool isFilled)
    : Geometry2d(isFilled, isClosed), m_points(std::move(points)) {}

Polyline2d::~Polyline2d() = default;

const std::vector<std::pair<Vec, Vec>> &Polyline2d::segments() const {
  if (!m_segments) {
    std::vector<std::pair<Vec, Vec>> segments;
    const std::size_t n = m_points.size();
    if (n >= 2) {
      segments.reserve(n);
      for (std::size_t i = 1; i < n; ++i) segments.emplace_back(m_points[i - 1], m_points[i]);
      if (isClosed()) segments.emplace_back(m_points[n - 1], m_points[0]);
    }
    m_segments.emplace(std::move(segments));
  }
  return *m_segments;
}

double Polyline2d::distanceToPoint(Vec p, bool hitInside) const {
  double best = std::numeric_limits<double>::infinity();
  for (const auto &[a, b] : segments()) best = std::min(best, Vec::distance(p, Edge2d::nearestPointOnSegment(a, b, p)));
  if (isClosed() && (hitInside || isFilled()) && pointInPolygon(p, vertices())) return -best;
  return best;
}

bool Polyline2d::hitTestPoint(Vec p, double margin, bool hitInside) const {
  return distanceToPoint(p, hitInside) <= margin;
}

}  // namespace Engine
