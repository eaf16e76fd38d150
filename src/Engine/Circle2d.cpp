#include "Circle2d.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

Circle2d::Circle2d(double x, double y, double radius, bool isFilled)
    : Geometry2d(isFilled, true), m_center{x + radius, y + radius}, m_radius(radius), m_x(x), m_y(y) {}

std::vector<Vec> Circle2d::computeVertices() const {
  double count = std::ceil(2 * std::numbers::pi * m_radius / 20);
  if (!(count >= 8)) count = 8;
  const int n = int(std::min(count, 100000.0));
  std::vector<Vec> vertices;
  vertices.reserve(std::size_t(n));
  for (int k = 0; k < n; ++k) {
    const double angle = double(k) / n * 2 * std::numbers::pi;
    vertices.push_back({m_center.x + m_radius * std::cos(angle), m_center.y + m_radius * std::sin(angle), m_center.z});
  }
  return vertices;
}

Vec Circle2d::nearestPoint(Vec p) const {
  const Vec d = p - m_center;
  const double length = d.length();
  if (length == 0) return {m_center.x + m_radius, m_center.y};
  return m_center + d * (m_radius / length);
}

bool Circle2d::hitTestPoint(Vec p, double margin, bool hitInside) const {
  const double d2 = Vec::distanceSquared(p, m_center);
  if ((hitInside || isFilled()) && d2 <= m_radius * m_radius) return true;
  if (d2 > (m_radius + margin) * (m_radius + margin)) return false;
  if (m_radius - margin <= 0) return true;
  return d2 >= (m_radius - margin) * (m_radius - margin);
}

}  // namespace Engine
