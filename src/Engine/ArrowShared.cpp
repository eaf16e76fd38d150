#include "ArrowShared.h"

#include "Engine/AnnoDocument.h"
#include "Engine/AnnoShapeGeometry.h"
#include "Engine/Overloaded.h"

#include <algorithm>

namespace Engine::ArrowShared {

namespace {

// The target of a binding when it may be bound to at all.
const AnnoShape *boundTarget(const AnnoDocument &document, const AnnoShapeID &id) {
  const AnnoShape *target = document.shape(id);
  return target && !target->is<ArrowProps>() ? target : nullptr;
}

GeometryPtr geometryOf(AnnoDocument &document, const AnnoShape &shape) {
  if (GeometryPtr cached = document.geometry(shape.id)) return cached;
  return AnnoShapeGeometry::build(shape, document);
}

// The bound id of an end; a binding to an arrow counts as none.
std::optional<AnnoShapeID> boundId(const AnnoDocument &document, const std::optional<ArrowBinding> &binding) {
  if (!binding) return std::nullopt;
  if (const AnnoShape *target = document.shape(binding->toId); target && target->is<ArrowProps>()) return std::nullopt;
  return binding->toId;
}

}  // namespace

double boundStrokeWidth(const AnnoShape &shape) {
  return std::visit(Overloaded{[](const OneOf<GeoProps, DrawProps, ArrowProps> auto &p) { return p.strokeWidth; },
                               [](const OneOf<TextProps, RedactionProps, HighlightProps, NumberedProps> auto &) {
                                 return 0.0;
                               }},
                    shape.kind);
}

std::optional<BoundShapeInfo> boundShapeInfo(AnnoDocument &document, const AnnoShape &arrow, ArrowTerminal terminal) {
  const ArrowBindings bindings = document.arrowBindings(arrow.id);
  const auto &binding = terminal == ArrowTerminal::start ? bindings.start : bindings.end;
  if (!binding) return std::nullopt;
  const AnnoShape *target = boundTarget(document, binding->toId);
  if (!target) return std::nullopt;
  const AnnoShape shape = *target;
  GeometryPtr geometry = geometryOf(document, shape);
  const bool closed = geometry->isClosed();
  return BoundShapeInfo{shape, pageTransform(shape), std::move(geometry), closed, binding->isExact, false};
}

Relationship boundShapeRelationship(AnnoDocument &document, const std::optional<AnnoShapeID> &a,
                                    const std::optional<AnnoShapeID> &b) {
  if (!a || !b) return Relationship::unrelated;
  if (*a == *b) return Relationship::sameShape;
  const auto A = document.pageBounds(*a);
  if (!A) return Relationship::unrelated;
  const auto B = document.pageBounds(*b);
  if (!B) return Relationship::unrelated;
  if (B->x >= A->x && B->y >= A->y && A->maxX() >= B->maxX() && A->maxY() >= B->maxY())
    return Relationship::startEnclosesEnd;
  if (A->x >= B->x && A->y >= B->y && B->maxX() >= A->maxX() && B->maxY() >= A->maxY())
    return Relationship::endEnclosesStart;
  return Relationship::unrelated;
}

Vec terminalInArrowSpace(AnnoDocument &document, const Mat &arrowPageTransform, const ArrowBinding &binding,
                         bool forcePrecise) {
  const AnnoShape *found = boundTarget(document, binding.toId);
  if (!found) return {0, 0, 1};
  const AnnoShape shape = *found;
  const Box box = geometryOf(document, shape)->bounds();
  Vec anchor{0.5, 0.5};
  if (forcePrecise || binding.isPrecise)
    anchor = {std::clamp(binding.normalizedAnchor.x, 0.001, 0.999), std::clamp(binding.normalizedAnchor.y, 0.001, 0.999)};
  const Vec local{box.x + box.w * anchor.x, box.y + box.h * anchor.y};
  const Vec page = pageTransform(shape).apply(local);
  return arrowPageTransform.applyInverse(page).withZ(1);
}

std::pair<Vec, Vec> terminalsInArrowSpace(AnnoDocument &document, const AnnoShape &arrow, const ArrowBindings &bindings) {
  const auto *props = arrow.as<ArrowProps>();
  if (!props) return {Vec{0, 0, 1}, Vec{0, 0, 1}};
  Vec start = props->start, end = props->end;
  const Mat transform = pageTransform(arrow);
  const auto startId = boundId(document, bindings.start);
  const auto endId = boundId(document, bindings.end);
  const Relationship relationship = boundShapeRelationship(document, startId, endId);
  if (startId)
    start = terminalInArrowSpace(document, transform, *bindings.start,
                                 relationship == Relationship::sameShape || relationship == Relationship::startEnclosesEnd);
  if (endId)
    end = terminalInArrowSpace(document, transform, *bindings.end,
                               relationship == Relationship::sameShape || relationship == Relationship::endEnclosesStart);
  return {start, end};
}

}  // namespace Engine::ArrowShared
