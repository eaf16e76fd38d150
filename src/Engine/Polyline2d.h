#pragma once

#include "Engine/Geometry2d.h"

namespace Engine {

// An outline through the given points, hit-tested by its distance to them.
class Polyline2d : public Geometry2d {
public:
  Polyline2d(std::vector<Vec> points, bool isClosed, bool isFilled);
  ~Polyline2d() override;

  [[nodiscard]] const std::vector<Vec> &points() const { return m_points; }
  // The smallest distance to a segment, +∞ without segments; negative inside
  // a closed outline whose inside counts.
  [[nodiscard]] double distanceToPoint(Vec p, bool hitInside) const override;
  [[nodiscard]] bool hitTestPoint(Vec p, double margin, bool hitInside) const override;

protected:
  [[nodiscard]] std::vector<Vec> computeVertices() const override { return m_points; }
  // Pairs of consecutive points (and the closing pair when closed).
  [[nodiscard]] const std::vector<std::pair<Vec, Vec>> &segments() const;

private:
  std::vector<Vec> m_points;
  mutable std::optional<std::vector<std::pair<Vec, Vec>>> m_segments;
};

}  // namespace Engine
