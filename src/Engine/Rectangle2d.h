#pragma once

#include "Engine/Polygon2d.h"

namespace Engine {

// The closed four-point polygon (x, y), (x + w, y), (x + w, y + h), (x, y + h).
class Rectangle2d final : public Polygon2d {
public:
  Rectangle2d(double x, double y, double width, double height, bool isFilled);

protected:
  [[nodiscard]] Box computeBounds() const override { return {m_x, m_y, m_w, m_h}; }

private:
  double m_x, m_y, m_w, m_h;
};

}  // namespace Engine
