#include "Rectangle2d.h"

namespace Engine {

Rectangle2d::Rectangle2d(double x, double y, double width, double height, bool isFilled)
    : Polygon2d({Vec{x, y}, Vec{x + width, y}, Vec{x + width, y + height}, Vec{x, y + height}}, isFilled), m_x(x),
      m_y(y), m_w(width), m_h(height) {}

}  // namespace Engine
