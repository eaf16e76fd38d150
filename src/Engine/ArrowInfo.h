#pragma once

#include "Engine/AnnoShape.h"
#include "Engine/Vec.h"

#include <optional>
#include <variant>

namespace Engine {

// A circular arc as an elliptical-arc path command takes it.
struct ArcInfo {
  Vec center;
  double radius = 0;
  // Signed sweep in radians through the middle point: positive when sweepFlag is 1.
  double size = 0;
  double length = 0;  // size × radius
  int largeArcFlag = 0;
  int sweepFlag = 0;
  bool operator==(const ArcInfo &) const = default;
};

struct ArrowBindings {
  std::optional<ArrowBinding> start;
  std::optional<ArrowBinding> end;
  bool operator==(const ArrowBindings &) const = default;
};

struct ArrowPoint {
  // The terminal as stored or resolved from its binding, before clipping.
  Vec handle;
  // Where the body and head of that end sit after clipping and head offset.
  Vec point;
  Arrowhead arrowhead = Arrowhead::none;
  bool operator==(const ArrowPoint &) const = default;
};

struct StraightBody {
  Vec start;
  Vec end;
  bool operator==(const StraightBody &) const = default;
};

using ArrowBody = std::variant<StraightBody, ArcInfo>;

// The complete layout of one arrow, in the arrow's own space.
struct ArrowInfo {
  ArrowBindings bindings;
  ArrowPoint start;
  ArrowPoint end;
  Vec middle;
  ArrowBody body;
  // The arc through the two unclipped terminals and the bend point (arc layouts only).
  std::optional<ArcInfo> handleArc;
  bool isValid = false;
  bool operator==(const ArrowInfo &) const = default;

  [[nodiscard]] const ArcInfo *arc() const { return std::get_if<ArcInfo>(&body); }
  [[nodiscard]] const StraightBody *straight() const { return std::get_if<StraightBody>(&body); }
};

}  // namespace Engine
