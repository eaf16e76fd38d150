#pragma once

#include "Engine/Box.h"
#include "Engine/Mat.h"

namespace Engine {

// A handle of the selection: one of four rotation handles, the eight resize
// handles of the selection box, or the three handles of a selected arrow.
struct AnnoSelectionHandle {
  enum class Kind {
    rotate,
    topLeft,
    top,
    topRight,
    right,
    bottomRight,
    bottom,
    bottomLeft,
    left,
    arrowStart,
    arrowMiddle,
    arrowEnd,
  };
  Kind kind = Kind::topLeft;
  int corner = 0;  // rotate only: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left

  [[nodiscard]] static AnnoSelectionHandle rotate(int corner) { return {Kind::rotate, corner}; }
  [[nodiscard]] bool isResize() const { return kind >= Kind::topLeft && kind <= Kind::left; }
  bool operator==(const AnnoSelectionHandle &o) const {
    return kind == o.kind && (kind != Kind::rotate || corner == o.corner);
  }
};

// The selection box in the space of `transform`'s input, and the transform to
// page space: a single shape's own space, or the page itself for several.
struct AnnoSelectionBounds {
  Box box;
  Mat transform;
  bool operator==(const AnnoSelectionBounds &) const = default;
};

}  // namespace Engine
