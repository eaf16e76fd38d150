#include "Edge2d.h"

namespace Engine {

Edge2d::Edge2d(Vec start, Vec end)
    : Geometry2d(false, false), m_start(start), m_end(end), m_dx(end.x - start.x), m_dy(end.y - start.y),
      m_len2(m_dy * m_dy + m_dx * m_dx) {}

Vec Edge2d::nearestPoint(Vec p) const {
  if (m_len2 == 0) return m_start;
  const double t = ((p.x - m_start.x) * m_dx + (p.y - m_start.y) * m_dy) / m_len2;
  if (t <= 0) return m_start;
  if (t >= 1) return m_end;
  return {m_start.x + m_dx * t, m_start.y + m_dy * t};
}

Vec Edge2d::nearestPointOnSegment(Vec start, Vec end, Vec p) {
  const double dx = end.x - start.x, dy = end.y - start.y;
  const double len2 = dy * dy + dx * dx;
  if (len2 == 0) return start;
  const double t = ((p.x - start.x) * dx + (p.y - start.y) * dy) / len2;
  if (t <= 0) return start;
  if (t >= 1) return end;
  return {start.x + dx * t, start.y + dy * t};
}

}  // namespace Engine
