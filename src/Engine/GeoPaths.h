#pragma once

#include "Engine/PathBuilder.h"

namespace Engine {

struct GeoProps;

// The closed outline of a geo shape in its own space (width and height each
// at least 1): an inscribed ellipse, or a rectangle whose corners are rounded
// when the radius (at most half the shorter side) exceeds 0.5. Drawing and
// hit testing share it, so what is drawn is what arrows clip against.
namespace GeoPaths {
[[nodiscard]] PathBuilder path(const GeoProps &props);
}

}  // namespace Engine
