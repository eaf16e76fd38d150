#include "Group2d.h"

namespace Engine {

std::vector<Vec> Group2d::computeVertices() const {
  std::vector<Vec> all;
  for (const auto &child : m_children) all.insert(all.end(), child->vertices().begin(), child->vertices().end());
  return all;
}

Box Group2d::computeBounds() const {
  std::vector<Box> boxes;
  boxes.reserve(m_children.size());
  for (const auto &child : m_children) boxes.push_back(child->bounds());
  return Box::common(boxes);
}

Vec Group2d::nearestPoint(Vec p) const {
  if (m_children.empty()) return p;
  Vec best = m_children.front()->nearestPoint(p);
  double bestDistance = Vec::distanceSquared(best, p);
  for (std::size_t i = 1; i < m_children.size(); ++i) {
    const Vec candidate = m_children[i]->nearestPoint(p);
    const double distance = Vec::distanceSquared(candidate, p);
    if (distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  return best;
}

bool Group2d::hitTestPoint(Vec p, double margin, bool hitInside) const {
  for (const auto &child : m_children)
    if (child->hitTestPoint(p, margin, hitInside)) return true;
  return false;
}

std::vector<Vec> Group2d::intersectLineSegment(Vec a, Vec b) const {
  std::vector<Vec> all;
  for (const auto &child : m_children) {
    const auto points = child->intersectLineSegment(a, b);
    all.insert(all.end(), points.begin(), points.end());
  }
  return all;
}

std::vector<Vec> Group2d::intersectCircle(Vec center, double radius) const {
  std::vector<Vec> all;
  for (const auto &child : m_children) {
    const auto points = child->intersectCircle(center, radius);
    all.insert(all.end(), points.begin(), points.end());
  }
  return all;
}

bool Group2d::overlapsPolygon(std::span<const Vec> polygon) const {
  for (const auto &child : m_children)
    if (child->overlapsPolygon(polygon)) return true;
  return false;
}

}  // namespace Engine
