#pragma once

#include "Engine/Geometry2d.h"

namespace Engine {

class AnnoDocument;
struct AnnoShape;
struct DrawProps;

// The hit-test outline of a shape in its own space. It never fails: tiny ink
// becomes a dot, a degenerate arrow a short segment.
namespace AnnoShapeGeometry {
// The document is read only for arrows, whose layout depends on their glue.
[[nodiscard]] GeometryPtr build(const AnnoShape &shape, AnnoDocument &document);
// The smoothed centre line of a freehand stroke, or a dot of radius strokeWidth + 1.
[[nodiscard]] GeometryPtr drawGeometry(const DrawProps &props);
// The open outline of an arrow along its laid-out body.
[[nodiscard]] GeometryPtr arrowGeometry(const AnnoShape &shape, AnnoDocument &document);
}  // namespace AnnoShapeGeometry

}  // namespace Engine
