#pragma once

#include "Engine/Geometry2d.h"

namespace Engine {

// A closed circle whose bounding square has its top-left corner at (x, y).
class Circle2d final : public Geometry2d {
public:
  Circle2d(double x, double y, double radius, bool isFilled);

  [[nodiscard]] Vec circleCenter() const { return m_center; }
  [[nodiscard]] double radius() const { return m_radius; }
  [[nodiscard]] Vec nearestPoint(Vec p) const override;
  // The disc counts when filled or hitInside; otherwise a ring of width
  // 2·margin around the circumference (the whole disc when radius ≤ margin).
  [[nodiscard]] bool hitTestPoint(Vec p, double margin, bool hitInside) const override;

protected:
  [[nodiscard]] std::vector<Vec> computeVertices() const override;
  [[nodiscard]] Box computeBounds() const override { return {m_x, m_y, 2 * m_radius, 2 * m_radius}; }

private:
  Vec m_center;
  double m_radius;
  double m_x;
  double m_y;
};

}  // namespace Engine
