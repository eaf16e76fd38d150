#include "Arrowheads.h"

#include "Engine/ArrowInfo.h"

#include <algorithm>
#include <cmath>

namespace Engine::Arrowheads {

namespace {

// Fixed cosines and sines, so that heads come out alike on every platform.
Vec rotate(Vec v, double cosine, double sine) { return {v.x * cosine - v.y * sine, v.x * sine + v.y * cosine}; }
Vec rotate30(Vec v) { return rotate(v, 0.8660254037844387, 0.49999999999999994); }
Vec rotateMinus30(Vec v) { return rotate(v, 0.8660254037844387, -0.49999999999999994); }
Vec rotate90(Vec v) { return {v.x * 6.123233995736766e-17 - v.y, v.x + v.y * 6.123233995736766e-17}; }
Vec rotate45(Vec v) { return rotate(v, 0.7071067811865476, 0.7071067811865475); }
Vec rotateMinus45(Vec v) { return rotate(v, 0.7071067811865476, -0.7071067811865475); }

}  // namespace

Points arrowPoints(const ArrowInfo &info, ArrowTerminal terminal, double w) {
  const bool isEnd = terminal == ArrowTerminal::end;
  const Vec tip = isEnd ? info.end.point : info.start.point;
  Vec base = tip;
  if (info.straight()) {
    const Vec other = isEnd ? info.start.point : info.end.point;
    const Vec d = other - tip;
    const double distance = d.length();
    const double head = std::max(w, std::min(3 * w, distance / 5));
    base = tip + (distance == 0 ? d : d / distance) * head;
  } else if (const ArcInfo *arc = info.arc(); arc && info.handleArc) {
    const double h = std::max(w, std::min(3 * w, std::abs(arc->length) / 5));
    const Vec C = info.handleArc->center;
    const double R = info.handleArc->radius;
    const double d = Vec::distance(C, tip);
    const Vec u = (C - tip) / d;
    const double a = (d * d - R * R + h * h) / (2 * d);
    const double k = std::sqrt(h * h - a * a);
    const Vec m = tip + u * a;
    const Vec x0{m.x - u.y * k, m.y + u.x * k};
    const Vec x1{m.x + u.y * k, m.y - u.x * k};
    const bool sweep = info.handleArc->sweepFlag != 0;
    base = isEnd ? (sweep ? x0 : x1) : (sweep ? x1 : x0);
  }
  if (!base.isFinite()) base = tip;  // the circles do not meet: a head of no size
  return {tip, base};
}

PathBuilder openArrow(const Points &p) {
  const Vec d = p.base - p.tip;
  PathBuilder builder;
  builder.move(p.tip + rotate30(d)).line(p.tip).line(p.tip + rotateMinus30(d));
  return builder;
}

PathBuilder triangle(const Points &p) {
  const Vec d = p.base - p.tip;
  PathBuilder builder;
  builder.move(p.tip + rotate30(d)).line(p.tip + rotateMinus30(d)).line(p.tip).close();
  return builder;
}

PathBuilder invertedTriangle(const Points &p) {
  const Vec half = (p.base - p.tip) / 2;
  PathBuilder builder;
  builder.move(p.tip + rotate90(half)).line(p.base).line(p.tip - rotate90(half)).close();
  return builder;
}

PathBuilder diamond(const Points &p) {
  const Vec B = p.tip + (p.base - p.tip) * 0.75;
  const Vec L = p.tip + rotate45(B - p.tip);
  const Vec R = p.tip + rotateMinus45(B - p.tip);
  const Vec M = (L + R) / 2;
  const Vec Q = M + (M - p.tip);
  PathBuilder builder;
  builder.move(Q).line(R).line(p.tip).line(L).close();
  return builder;
}

PathBuilder square(const Points &p) {
  const Vec B = p.tip + (p.base - p.tip) * 0.85;
  const Vec e = rotate90((B - p.tip) / 2);
  PathBuilder builder;
  builder.move(p.tip + e).line(B + e).line(B - e).line(p.tip - e).close();
  return builder;
}

std::optional<Head> path(const ArrowInfo &info, ArrowTerminal terminal, double strokeWidth) {
  const Arrowhead kind = terminal == ArrowTerminal::end ? info.end.arrowhead : info.start.arrowhead;
  if (kind == Arrowhead::none) return std::nullopt;
  const Points p = arrowPoints(info, terminal, strokeWidth);
  switch (kind) {
  case Arrowhead::arrow: return Head{openArrow(p), false};
  case Arrowhead::triangle: return Head{triangle(p), true};
  case Arrowhead::inverted: return Head{invertedTriangle(p), true};
  case Arrowhead::diamond: return Head{diamond(p), true};
  case Arrowhead::square: return Head{square(p), true};
  case Arrowhead::dot: {
    const Vec A = p.tip + (p.base - p.tip) * 0.45;
    const double r = Vec::distance(A, p.tip);
    PathBuilder builder;
    builder.move({A.x - r, A.y});
    builder.arc(r, r, true, false, 0, {A.x + r, A.y});
    builder.arc(r, r, true, false, 0, {A.x - r, A.y});
    return Head{builder, true};
  }
  case Arrowhead::bar: {
    const Vec half = (p.base - p.tip) / 2;
    PathBuilder builder;
    builder.move(p.tip + rotate90(half)).line(p.tip - rotate90(half));
    return Head{builder, false};
  }
  case Arrowhead::none: break;
  }
  return std::nullopt;
}

}  // namespace Engine::Arrowheads
