#pragma once

#include "Engine/ArrowInfo.h"

namespace Engine {

class AnnoDocument;

// The layout of an arrow drawn as a straight segment: bound ends stop at the
// outline of their shapes, arrowheads keep a gap from a bound shape, and
// between two bound shapes the arrow falls back to a 10-unit stub when the
// line misses an outline or comes out reversed. It never fails; a degenerate
// arrow is invalid.
namespace StraightArrow {
[[nodiscard]] ArrowInfo info(AnnoDocument &document, const AnnoShape &shape, const ArrowBindings &bindings);
}

}  // namespace Engine
