#pragma once

#include "Engine/PathBuilder.h"

namespace Engine {

struct ArrowInfo;

// Outlines of a laid-out arrow.
namespace ArrowPath {
// The body: a line or the arc between the clipped ends. Every command carries
// zero offset and roundness, so the hand-drawn style neither jitters nor rounds it.
[[nodiscard]] PathBuilder body(const ArrowInfo &info);
// The line or arc through the unclipped terminals (the selection overlay).
[[nodiscard]] PathBuilder handles(const ArrowInfo &info);
}  // namespace ArrowPath

}  // namespace Engine
