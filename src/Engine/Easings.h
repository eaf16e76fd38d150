#pragma once

// Easing functions of the freehand stroke.
namespace Engine::Easings {

// sin(t·π/2): the outline preset.
[[nodiscard]] double easeOutSine(double t);
// t: the geometry preset.
[[nodiscard]] double linear(double t);
// (2 − t)·t: the default ease of a stroke's start.
[[nodiscard]] double easeOutQuad(double t);
// (t − 1)³ + 1: the default ease of a stroke's end.
[[nodiscard]] double easeOutCubic(double t);

}  // namespace Engine::Easings
