#pragma once

#include "Engine/Vec.h"

#include <QRectF>

#include <array>
#include <span>

namespace Engine {

// The rectangle from (x, y) to (x + w, y + h), in page or shape units.
struct Box {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;

  bool operator==(const Box &) const = default;

  [[nodiscard]] constexpr double maxX() const { return x + w; }
  [[nodiscard]] constexpr double maxY() const { return y + h; }
  [[nodiscard]] constexpr Vec center() const { return {x + w / 2, y + h / 2}; }
  // The point at fractions (fx, fy) of the box.
  [[nodiscard]] constexpr Vec at(double fx, double fy) const { return {x + fx * w, y + fy * h}; }
  // (x, y), (x + w, y), (x + w, y + h), (x, y + h), each with z = 1.
  [[nodiscard]] std::array<Vec, 4> corners() const { return {Vec{x, y}, Vec{x + w, y}, Vec{x + w, y + h}, Vec{x, y + h}}; }
  [[nodiscard]] QRectF toRect() const { return {x, y, w, h}; }

  // The smallest box holding every point (x and y only); (0, 0, 0, 0) for none.
  [[nodiscard]] static Box fromPoints(std::span<const Vec> points);
  // The smallest box holding every box; (0, 0, 0, 0) for none.
  [[nodiscard]] static Box common(std::span<const Box> boxes);
};

}  // namespace Engine
