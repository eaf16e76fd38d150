#include "StraightArrow.h"

#include "Engine/AnnoDocument.h"
#include "Engine/ArrowShared.h"

#include <cmath>

namespace Engine::StraightArrow {

namespace {

using ArrowShared::BoundShapeInfo;
using ArrowShared::Relationship;

Vec applyInverse(const Mat &m, Vec p) {
  if (const auto inverse = m.inverse()) return inverse->apply(p);
  return Vec{p.x - m.e, p.y - m.f, p.z};
}

// Moves `point` onto the outline of its bound shape along the line from `opposite`.
void updateArrowheadPointWithBoundShape(Vec &point, Vec opposite, const Mat &arrowTransform,
                                        std::optional<BoundShapeInfo> &info) {
  if (!info || info->isExact) return;
  const Vec from = applyInverse(info->transform, arrowTransform.apply(opposite));
  const Vec to = applyInverse(info->transform, arrowTransform.apply(point));
  const auto hits = info->geometry->intersectLineSegment(from, to);
  Vec chosen;
  if (!hits.empty()) {
    chosen = hits.front();
    double best = Vec::distanceSquared(chosen, from);
    for (std::size_t i = 1; i < hits.size(); ++i) {
      const double distance = Vec::distanceSquared(hits[i], from);
      if (distance < best) {
        best = distance;
        chosen = hits[i];
      }
    }
  } else {
    const Vec nearest = info->geometry->nearestPoint(to);
    if (!(Vec::distanceSquared(nearest, to) < 1)) return;
    chosen = nearest;
  }
  point = applyInverse(arrowTransform, info->transform.apply(chosen)).withZ(chosen.z);
  info->didIntersect = true;
}

double boundStrokeWidth(const AnnoShape &shape) {
  if (const auto *geo = shape.as<GeoProps>()) return geo->strokeWidth;
  if (const auto *draw = shape.as<DrawProps>()) return draw->strokeWidth;
  if (const auto *arrow = shape.as<ArrowProps>()) return arrow->strokeWidth;
  return 0;
}

ArrowInfo invalid(const ArrowBindings &bindings) {
  const Vec origin{0, 0, 1};
  ArrowInfo result;
  result.bindings = bindings;
  result.start = {origin, origin, Arrowhead::none};
  result.end = {origin, origin, Arrowhead::none};
  result.middle = origin;
  result.body = StraightBody{origin, origin};
  result.isValid = false;
  return result;
}

}  // namespace

ArrowInfo info(AnnoDocument &document, const AnnoShape &shape, const ArrowBindings &bindings) {
  const auto *props = shape.as<ArrowProps>();
  if (!props) return invalid(bindings);
  const auto [S, E] = ArrowShared::terminalsInArrowSpace(document, shape, bindings);
  Vec middle = Vec::midpoint(S, E).withZ(1);

  ArrowInfo result;
  result.bindings = bindings;
  if (Vec::coincide(S, E, 1e-4)) {
    result.start = {S, S, props->arrowheadStart};
    result.end = {E, E, props->arrowheadEnd};
    result.middle = middle;
    result.body = StraightBody{S, E};
    result.isValid = false;
    return result;
  }

  const Vec uAB = (E - S).unit();
  auto startInfo = ArrowShared::boundShapeInfo(document, shape, ArrowTerminal::start);
  auto endInfo = ArrowShared::boundShapeInfo(document, shape, ArrowTerminal::end);
  const Mat T = pageTransform(shape);

  Vec b = E;
  updateArrowheadPointWithBoundShape(b, S, T, endInfo);
  Vec a = S;
  updateArrowheadPointWithBoundShape(a, E, T, startInfo);

  const bool isSelf = startInfo && endInfo && startInfo->shape.id == endInfo->shape.id;
  const Relationship relationship = ArrowShared::boundShapeRelationship(
      document, startInfo ? std::optional(startInfo->shape.id) : std::nullopt,
      endInfo ? std::optional(endInfo->shape.id) : std::nullopt);

  if (startInfo && endInfo && !isSelf && relationship == Relationship::unrelated && !startInfo->isExact &&
      !endInfo->isExact) {
    if (endInfo->didIntersect) {
      if (!startInfo->didIntersect && startInfo->isClosed) a = (b + uAB * 10).withZ(b.z);
    } else if (endInfo->isClosed) {
      b = (a - uAB * 10).withZ(a.z);
    }
  }

  const Vec u = (b - a).unit();
  const bool didFlip = !(std::abs(u.x - uAB.x) < 1e-4 && std::abs(u.y - uAB.y) < 1e-4);

  double minLength = 10, offsetA = 0, offsetB = 0;
  if (!isSelf) {
    if (relationship != Relationship::startEnclosesEnd && startInfo && props->arrowheadStart != Arrowhead::none &&
        !startInfo->isExact) {
      const double strokeOffset = props->strokeWidth * 0.5 + boundStrokeWidth(startInfo->shape) * 0.5;
      offsetA = 10 + strokeOffset;
      minLength += strokeOffset;
    }
    if (relationship != Relationship::endEnclosesStart && endInfo && props->arrowheadEnd != Arrowhead::none &&
        !endInfo->isExact) {
      const double strokeOffset = props->strokeWidth * 0.5 + boundStrokeWidth(endInfo->shape) * 0.5;
      offsetB = 10 + strokeOffset;
      minLength += strokeOffset;
    }
  }

  const double sign = didFlip ? -1 : 1;
  const Vec tA = a + u * (offsetA * sign);
  const Vec tB = b - u * (offsetB * sign);
  if (Vec::distanceSquared(tA, tB) < minLength * minLength) {
    if (offsetA != 0 && offsetB != 0) {
      offsetA *= -1.5;
      offsetB *= -1.5;
    } else if (offsetA != 0) {
      offsetA = -offsetA;
    } else if (offsetB != 0) {
      offsetB = -offsetB;
    }
  }
  a = (a + u * (offsetA * sign)).withZ(a.z);
  b = (b - u * (offsetB * sign)).withZ(b.z);

  if (!didFlip)
    middle = Vec::midpoint(a, b).withZ(1);
  else if (startInfo && endInfo)
    b = (a - u * 10).withZ(a.z);

  result.start = {S, a, props->arrowheadStart};
  result.end = {E, b, props->arrowheadEnd};
  result.middle = middle;
  result.body = StraightBody{a, b};
  result.isValid = Vec::distance(a, b) > 0;
  return result;
}

}  // namespace Engine::StraightArrow
