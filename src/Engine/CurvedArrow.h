#pragma once

#include "Engine/ArrowInfo.h"

namespace Engine {

class AnnoDocument;

// The layout of a bent arrow on the circle through its terminals and its bend
// point, shortened where the circle meets the shapes its ends are glued to.
// Falls back to the straight layout when the arc would be degenerate.
namespace CurvedArrow {

[[nodiscard]] ArrowInfo info(AnnoDocument &document, const AnnoShape &arrow, const ArrowBindings &bindings);

// The arc from a to b through c. Collinear points centre it between a and b;
// a degenerate triangle gives a size that is not finite.
[[nodiscard]] ArcInfo threePointArc(Vec a, Vec b, Vec c);

}  // namespace CurvedArrow
}  // namespace Engine
