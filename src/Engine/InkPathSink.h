#pragma once

#include "Engine/Vec.h"

#include <QPainterPath>

#include <optional>

namespace Engine {

// The path a freehand outline is written into, with the current point and the
// last quadratic control point (for smooth quadratics).
class InkPathSink {
public:
  InkPathSink() { path.setFillRule(Qt::WindingFill); }

  // A quadratic to `to` whose control is the reflection of the last control
  // about the current point (the current point itself without one).
  void smoothQuad(Vec to);
  // A circular arc (radius scaled up when too small for the chord, small-arc,
  // towards growing angles) from the current point to `to`.
  void arc(double radius, Vec to);
  void moveTo(Vec to);
  void addCircle(Vec center, double radius);
  void closeSubpath();

  QPainterPath path;
  Vec current{0, 0, 1};
  std::optional<Vec> lastControl;
};

}  // namespace Engine
