#include "Arc2d.h"

#include "Engine/Intersections.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

Arc2d::Arc2d(Vec center, Vec start, Vec end, int sweepFlag, int largeArcFlag)
    : Geometry2d(false, false), m_center(center), m_start(start), m_end(end) {
  m_angleStart = std::atan2(start.y - center.y, start.x - center.x);
  m_angleEnd = std::atan2(end.y - center.y, end.x - center.x);
  m_radius = std::sqrt((center.y - start.y) * (center.y - start.y) + (center.x - start.x) * (center.x - start.x));
  const double shortTurn = shortAngleDist(m_angleStart, m_angleEnd);
  if (largeArcFlag == 0)
    m_measure = shortTurn;
  else
    m_measure = sweepFlag != 0 ? 2 * std::numbers::pi - std::abs(shortTurn) : -(2 * std::numbers::pi - std::abs(shortTurn));
}

std::vector<Vec> Arc2d::computeVertices() const {
  double count = std::ceil(std::abs(m_measure * m_radius) / 20);
  if (!(count >= 8)) count = 8;
  const int n = int(std::min(count, 100000.0));
  std::vector<Vec> vertices;
  vertices.reserve(std::size_t(n) + 1);
  for (int i = 0; i <= n; ++i) {
    const double angle = double(i) / n * m_measure + m_angleStart;
    vertices.push_back({m_center.x + m_radius * std::cos(angle), m_center.y + m_radius * std::sin(angle), m_center.z});
  }
  return vertices;
}

Vec Arc2d::nearestPoint(Vec p) const {
  const Vec d = p - m_center;
  const double t = getPointInArcT(m_measure, m_angleStart, m_angleEnd, std::atan2(d.y, d.x));
  if (t <= 0) return m_start;
  if (t >= 1) return m_end;
  const double length = d.length();
  if (length == 0) return m_start;
  return m_center + d * (m_radius / length);
}

}  // namespace Engine
