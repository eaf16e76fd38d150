#pragma once

#include "Engine/AnnoShapeEnums.h"
#include "Engine/PathBuilder.h"
#include "Engine/Vec.h"

#include <optional>

namespace Engine {

struct ArrowInfo;

// The heads at the ends of an arrow.
namespace Arrowheads {

// The terminal's own point and where the head meets the body, one head length
// (between the stroke width and three times it) back along the body.
struct Points {
  Vec tip;
  Vec base;
};

struct Head {
  PathBuilder path;
  bool isFilled = false;  // arrow and bar are open strokes; the others are filled
};

[[nodiscard]] Points arrowPoints(const ArrowInfo &info, ArrowTerminal terminal, double strokeWidth);
// Nothing for the arrowhead none.
[[nodiscard]] std::optional<Head> path(const ArrowInfo &info, ArrowTerminal terminal, double strokeWidth);

[[nodiscard]] PathBuilder openArrow(const Points &points);
[[nodiscard]] PathBuilder triangle(const Points &points);
[[nodiscard]] PathBuilder invertedTriangle(const Points &points);
[[nodiscard]] PathBuilder diamond(const Points &points);
[[nodiscard]] PathBuilder square(const Points &points);

}  // namespace Arrowheads
}  // namespace Engine
