#pragma once

#include "Engine/Edge2d.h"
#include "Engine/Geometry2d.h"

namespace Engine {

// The closed outline of the ellipse inscribed in (0, 0, w, h), sampled with
// about one vertex per 20 units of perimeter and never fewer than 8.
class Ellipse2d final : public Geometry2d {
public:
  Ellipse2d(double width, double height, bool isFilled) : Geometry2d(isFilled, true), m_w(width), m_h(height) {}

  [[nodiscard]] Vec nearestPoint(Vec p) const override;

protected:
  [[nodiscard]] std::vector<Vec> computeVertices() const override;
  [[nodiscard]] Box computeBounds() const override { return {0, 0, m_w, m_h}; }

private:
  [[nodiscard]] const std::vector<std::pair<Vec, Vec>> &edges() const;

  double m_w;
  double m_h;
  mutable std::optional<std::vector<std::pair<Vec, Vec>>> m_edges;
};

}  // namespace Engine
