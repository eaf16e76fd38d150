#include "Box.h"

#include <algorithm>

namespace Engine {

Box Box::fromPoints(std::span<const Vec> points) {
  if (points.empty()) return {};
  double minX = points[0].x, minY = points[0].y, maxX = points[0].x, maxY = points[0].y;
  for (const Vec &p : points.subspan(1)) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

Box Box::common(std::span<const Box> boxes) {
  if (boxes.empty()) return {};
  double minX = boxes[0].x, minY = boxes[0].y, maxX = boxes[0].maxX(), maxY = boxes[0].maxY();
  for (const Box &b : boxes.subspan(1)) {
    minX = std::min(minX, b.x);
    minY = std::min(minY, b.y);
    maxX = std::max(maxX, b.maxX());
    maxY = std::max(maxY, b.maxY());
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace Engine
