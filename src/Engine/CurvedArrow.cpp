#include "CurvedArrow.h"

#include "Engine/AnnoDocument.h"
#include "Engine/ArrowShared.h"
#include "Engine/Intersections.h"
#include "Engine/StraightArrow.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine::CurvedArrow {

namespace {

constexpr double kTau = 2 * std::numbers::pi;
constexpr double kUnusable = 9007199254740991.0;

using ArrowShared::BoundShapeInfo;
using ArrowShared::Relationship;

double angleAbout(Vec p, Vec q) { return std::atan2(p.y - q.y, p.x - q.x); }
Vec onCircle(Vec center, double radius, double angle) {
  return {center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
}

Vec applyInverse(const Mat &m, Vec p) {
  if (const auto inverse = m.inverse()) return inverse->apply(p);
  return Vec{p.x - m.e, p.y - m.f, p.z};
}

double boundStrokeWidth(const AnnoShape &shape) {
  if (const auto *geo = shape.as<GeoProps>()) return geo->strokeWidth;
  if (const auto *draw = shape.as<DrawProps>()) return draw->strokeWidth;
  if (const auto *arrow = shape.as<ArrowProps>()) return arrow->strokeWidth;
  return 0;
}

struct Layout {
  AnnoDocument &document;
  const AnnoShape &arrow;
  const ArrowProps &props;
  Mat transform;
  double bend;

  double dist(double a, double b) const {
    return bend < 0 ? clockwiseAngleDist(a, b) : kTau - clockwiseAngleDist(a, b);
  }

  // Where the circle (centre, radius, in arrow space) leaves the bound shape,
  // measured from `from` towards `towards`; in the bound shape's space.
  std::optional<Vec> clip(BoundShapeInfo &info, Vec from, Vec center, double radius, Vec towards,
                          double targetFraction, Vec fallback) const {
    const auto toShape = [&](Vec p) { return applyInverse(info.transform, transform.apply(p)); };
    const Vec lFrom = toShape(from), lCenter = toShape(center), lTowards = toShape(towards), lFallback = toShape(fallback);
    const auto candidates = info.geometry->intersectCircle(lCenter, radius);
    if (!candidates.empty()) {
      const double a0 = angleAbout(lFrom, lCenter);
      const double dAB = dist(a0, angleAbout(lTowards, lCenter));
      std::vector<Vec> kept;
      for (const Vec &p : candidates)
        if (dist(a0, angleAbout(p, lCenter)) <= dAB) kept.push_back(p);
      const auto key = [&](Vec p) {
        const double along = dist(a0, angleAbout(p, lCenter));
        return info.isClosed ? std::abs(along - targetFraction * dAB) : along;
      };
      std::stable_sort(kept.begin(), kept.end(), [&](Vec x, Vec y) { return key(x) < key(y); });
      if (!kept.empty()) return kept.front();
    }
    if (info.isClosed) {
      const Vec nearest = info.geometry->nearestPoint(lFallback);
      if (Vec::distance(nearest, lFallback) < 1) return nearest;
      return std::nullopt;
    }
    return lFallback;
  }
};

}  // namespace

ArcInfo threePointArc(Vec a, Vec b, Vec c) {
  const auto norm2 = [](Vec p) { return p.x * p.x + p.y * p.y; };
  const double u = -2 * (a.x * (b.y - c.y) - a.y * (b.x - c.x) + b.x * c.y - c.x * b.y);
  double cx = (norm2(a) * (c.y - b.y) + norm2(b) * (a.y - c.y) + norm2(c) * (b.y - a.y)) / u;
  double cy = (norm2(a) * (b.x - c.x) + norm2(b) * (c.x - a.x) + norm2(c) * (a.x - b.x)) / u;
  if (!std::isfinite(cx) || !std::isfinite(cy)) {
    cx = (a.x + b.x) / 2;
    cy = (a.y + b.y) / 2;
  }
  ArcInfo arc;
  arc.center = {cx, cy, 1};
  arc.radius = Vec::distance(arc.center, a);
  const double bc = Vec::distance(b, c), ca = Vec::distance(c, a);
  // Rounding can push the cosine just past ±1, where acos has no value.
  const double cosine = (bc * bc + ca * ca - Vec::distanceSquared(a, b)) / (2 * bc * ca);
  const double theta = 2 * std::acos(std::clamp(cosine, -1.0, 1.0));
  arc.sweepFlag = (b.x - a.x) * (c.y - a.y) < (b.y - a.y) * (c.x - a.x) ? 1 : 0;
  arc.largeArcFlag = theta < std::numbers::pi ? 1 : 0;
  arc.size = arc.sweepFlag == 1 ? kTau - theta : -(kTau - theta);
  arc.length = arc.size * arc.radius;
  return arc;
}

ArrowInfo info(AnnoDocument &document, const AnnoShape &arrow, const ArrowBindings &bindings) {
  const auto *props = arrow.as<ArrowProps>();
  ArrowInfo result;
  result.bindings = bindings;
  if (!props) {
    const Vec origin{0, 0, 1};
    result.start = {origin, origin, Arrowhead::none};
    result.end = {origin, origin, Arrowhead::none};
    result.middle = origin;
    result.body = StraightBody{origin, origin};
    return result;
  }

  const auto [S, E] = ArrowShared::terminalsInArrowSpace(document, arrow, bindings);
  const double bend = props->bend;
  const Vec M = Vec::midpoint(S, E);
  const Vec u = (E - S).unit();
  const Vec B = (M + Vec{-u.y, u.x} * bend).withZ(1);
  auto startInfo = ArrowShared::boundShapeInfo(document, arrow, ArrowTerminal::start);
  auto endInfo = ArrowShared::boundShapeInfo(document, arrow, ArrowTerminal::end);

  if (Vec::coincide(S, E, 0.0001)) {
    result.start = {S, S, props->arrowheadStart};
    result.end = {E, E, props->arrowheadEnd};
    result.middle = B;
    result.body = StraightBody{S, E};
    return result;
  }

  Layout layout{document, arrow, *props, pageTransform(arrow), bend};
  const ArcInfo handleArc = threePointArc(S, E, B);
  const Vec C = handleArc.center;
  const double r = handleArc.radius;
  const double handleStartAngle = angleAbout(S, C);
  const double handleEndAngle = angleAbout(E, C);
  const double handleDistance = layout.dist(handleStartAngle, handleEndAngle);

  const auto unusable = [](double v) { return !std::isfinite(v) || std::abs(v) >= kUnusable; };
  if (handleArc.size == 0 || handleArc.length == 0 || unusable(handleArc.size) || unusable(handleArc.length))
    return StraightArrow::info(document, arrow, bindings);

  Vec tempA = S, tempB = E;
  double offsetA = 0, offsetB = 0, minLength = 10;

  if (startInfo && !startInfo->isExact) {
    if (const auto point = layout.clip(*startInfo, S, C, r, E, 0.25, S)) {
      tempA = AnnoDocument::pointInShapeSpace(arrow, startInfo->transform.apply(*point));
      startInfo->didIntersect = true;
      if (props->arrowheadStart != Arrowhead::none) {
        const double strokeOffset = 0.5 * props->strokeWidth + 0.5 * boundStrokeWidth(startInfo->shape);
        offsetA = 10 + strokeOffset;
        minLength = 10 + strokeOffset;
      }
    }
  }
  if (endInfo && !endInfo->isExact) {
    if (const auto point = layout.clip(*endInfo, tempA, C, r, E, 0.75, E)) {
      tempB = AnnoDocument::pointInShapeSpace(arrow, endInfo->transform.apply(*point));
      endInfo->didIntersect = true;
      if (props->arrowheadEnd != Arrowhead::none) {
        const double strokeOffset = 0.5 * props->strokeWidth + 0.5 * boundStrokeWidth(endInfo->shape);
        offsetB = 10 + strokeOffset;
        minLength += strokeOffset;
      }
    }
  }

  // Arrowhead offsets move an end along the circle by that arc length.
  const double aCA = angleAbout(tempA, C), aCB = angleAbout(tempB, C);
  const double dAB = layout.dist(aCA, aCB);
  const double lAB = dAB * r;
  const auto turn = [&](double offset) { return lAB != 0 ? dAB * (offset / lAB) : offset / r; };
  const auto movedStart = [&](double offset) { return onCircle(C, r, bend < 0 ? aCA + turn(offset) : aCA - turn(offset)); };
  const auto movedEnd = [&](double offset) { return onCircle(C, r, bend < 0 ? aCB - turn(offset) : aCB + turn(offset)); };
  const Vec trialA = offsetA != 0 ? movedStart(offsetA) : tempA;
  const Vec trialB = offsetB != 0 ? movedEnd(offsetB) : tempB;
  if (Vec::distance(trialA, trialB) < minLength) {
    if (offsetA != 0 && offsetB != 0) {
      offsetA *= -1.5;
      offsetB *= -1.5;
    } else if (offsetA != 0) {
      offsetA *= -2;
    } else if (offsetB != 0) {
      offsetB *= -2;
    }
    offsetA = std::max(offsetA, 0.1 - r * layout.dist(handleStartAngle, aCA));
    offsetB = std::max(offsetB, 0.1 - r * layout.dist(aCB, handleEndAngle));
  }
  if (offsetA != 0) tempA = movedStart(offsetA);
  if (offsetB != 0) tempB = movedEnd(offsetB);

  if (startInfo && endInfo && !startInfo->isExact && !endInfo->isExact) {
    const double a1 = angleAbout(tempA, C), a2 = angleAbout(tempB, C);
    const double d = layout.dist(a1, a2);
    const double length = d * r;
    const Relationship relationship =
        ArrowShared::boundShapeRelationship(document, startInfo->shape.id, endInfo->shape.id);
    if (relationship == Relationship::sameShape && length < 30) {
      tempA = S;
      tempB = E;
    } else if (relationship == Relationship::unrelated) {
      if (!startInfo->didIntersect) tempA = S;
      if (!endInfo->didIntersect || layout.dist(handleStartAngle, a1) > layout.dist(handleStartAngle, a2)) {
        const double step = d * std::min(10 / length, 0.9);
        tempB = onCircle(C, r, bend < 0 ? a1 + step : a1 - step);
      }
    }
  }

  const double aA = angleAbout(tempA, C), aB = angleAbout(tempB, C);
  const double arcDistance = layout.dist(aA, aB);
  Vec mid = onCircle(C, r, bend < 0 ? aA + 0.5 * arcDistance : aA - 0.5 * arcDistance);
  Vec first = tempA, second = tempB;
  if (arcDistance > handleDistance) {
    mid = (C * 2 - mid).withZ(1);
    first = tempB;
    second = tempA;
  }
  if (Vec::coincide(first, second, 0.0001)) {
    first = mid + Vec{1, 1};
    second = mid - Vec{1, 1};
  }
  const ArcInfo bodyArc = threePointArc(first, second, mid);

  result.start = {S, first, props->arrowheadStart};
  result.end = {E, second, props->arrowheadEnd};
  result.middle = mid;
  result.body = bodyArc;
  result.handleArc = handleArc;
  result.isValid = bodyArc.center.isFinite() && bodyArc.length != 0 && std::isfinite(bodyArc.length);
  return result;
}

}  // namespace Engine::CurvedArrow
