#pragma once

#include "Engine/AnnoShape.h"
#include "Engine/ArrowInfo.h"
#include "Engine/Geometry2d.h"
#include "Engine/Mat.h"

#include <optional>
#include <utility>

namespace Engine {

class AnnoDocument;

// The common ground of the straight and curved arrow layouts: where bound
// terminals are, what a layout needs of a bound shape, and how two bound
// shapes relate. A binding whose target is an arrow counts as no binding.
namespace ArrowShared {

enum class Relationship { unrelated, sameShape, startEnclosesEnd, endEnclosesStart };

// The shape one end is glued to, for one layout computation.
struct BoundShapeInfo {
  AnnoShape shape;
  Mat transform;  // the bound shape's page transform
  GeometryPtr geometry;
  bool isClosed = false;
  bool isExact = false;
  bool didIntersect = false;  // set by the layout when it clipped the end against this shape
};

[[nodiscard]] std::optional<BoundShapeInfo> boundShapeInfo(AnnoDocument &document, const AnnoShape &arrow,
                                                           ArrowTerminal terminal);
// Compares the page bounds of the two shapes (equal bounds count as the start enclosing the end).
[[nodiscard]] Relationship boundShapeRelationship(AnnoDocument &document, const std::optional<AnnoShapeID> &startShape,
                                                  const std::optional<AnnoShapeID> &endShape);
// The anchor of one binding in the arrow's space: its normalised anchor
// (clamped to 0.001...0.999) when precise, else the centre of the target's bounds.
[[nodiscard]] Vec terminalInArrowSpace(AnnoDocument &document, const Mat &arrowPageTransform,
                                       const ArrowBinding &binding, bool forcePrecise);
// Both terminals in the arrow's space: free ends as stored, bound ends resolved.
[[nodiscard]] std::pair<Vec, Vec> terminalsInArrowSpace(AnnoDocument &document, const AnnoShape &arrow,
                                                        const ArrowBindings &bindings);

}  // namespace ArrowShared
}  // namespace Engine
