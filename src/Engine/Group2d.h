#pragma once

#include "Engine/Geometry2d.h"

namespace Engine {

// A composite outline; it answers from its children in order.
class Group2d final : public Geometry2d {
public:
  explicit Group2d(std::vector<GeometryPtr> children) : Geometry2d(false, false), m_children(std::move(children)) {}

  [[nodiscard]] const std::vector<GeometryPtr> &children() const { return m_children; }
  [[nodiscard]] Vec nearestPoint(Vec p) const override;
  [[nodiscard]] bool hitTestPoint(Vec p, double margin, bool hitInside) const override;
  [[nodiscard]] std::vector<Vec> intersectLineSegment(Vec a, Vec b) const override;
  [[nodiscard]] std::vector<Vec> intersectCircle(Vec center, double radius) const override;
  [[nodiscard]] bool overlapsPolygon(std::span<const Vec> polygon) const override;

protected:
  [[nodiscard]] std::vector<Vec> computeVertices() const override;
  [[nodiscard]] Box computeBounds() const override;

private:
  std::vector<GeometryPtr> m_children;
};

}  // namespace Engine
