// The select tool's drags of existing shapes: moving, resizing, rotating and
// dragging arrow handles. Resize and rotate start from the press's snapshot at
// every sample, so rounding never piles up over a long drag.
#include "Engine/AnnoEditor.h"
#include "Engine/ArrowShared.h"
#include "Engine/Overloaded.h"
#include "Engine/TextMeasure.h"

#include <cmath>
#include <numbers>

namespace Engine {

void AnnoEditor::translate(Vec origin, const QHash<AnnoShapeID, Vec> &initial, const PointerInfo &pointer) {
  Vec delta{pointer.point.x - origin.x, pointer.point.y - origin.y};
  if (pointer.shiftKey) delta = std::abs(delta.y) < std::abs(delta.x) ? Vec{delta.x, 0} : Vec{0, delta.y};

  if (pageLimits && !initial.isEmpty()) {
    const AnnoShape *reference = nullptr;
    Vec referenceStart;
    for (auto it = initial.cbegin(); it != initial.cend() && !reference; ++it) {
      reference = m_document.shape(it.key());
      referenceStart = it.value();
    }
    if (reference) {
      const Vec applied{reference->x - referenceStart.x, reference->y - referenceStart.y};
      std::vector<Box> boxes;
      for (auto it = initial.cbegin(); it != initial.cend(); ++it)
        if (const auto bounds = m_document.pageBounds(it.key())) boxes.push_back(*bounds);
      if (!boxes.empty()) {
        const Box U = Box::common(boxes);
        const Box &L = *pageLimits;
        const Vec G{U.x - applied.x, U.y - applied.y};
        const Vec upper{L.maxX() - G.x - U.w, L.maxY() - G.y - U.h};
        const Vec lower{L.x - G.x, L.y - G.y};
        delta = {std::max(lower.x, std::min(upper.x, delta.x)), std::max(lower.y, std::min(upper.y, delta.y))};
      }
    }
  }

  for (auto it = initial.cbegin(); it != initial.cend(); ++it) {
    m_document.update(it.key(), [&](AnnoShape &shape) {
      shape.x = it.value().x + delta.x;
      shape.y = it.value().y + delta.y;
    });
  }
}

namespace {

struct Anchor {
  AnnoSelectionHandle::Kind kind;
  double fx, fy;
};
constexpr Anchor kAnchors[] = {
    {AnnoSelectionHandle::Kind::topLeft, 1, 1},    {AnnoSelectionHandle::Kind::top, 0.5, 1},
    {AnnoSelectionHandle::Kind::topRight, 0, 1},   {AnnoSelectionHandle::Kind::right, 0, 0.5},
    {AnnoSelectionHandle::Kind::bottomRight, 0, 0}, {AnnoSelectionHandle::Kind::bottom, 0.5, 0},
    {AnnoSelectionHandle::Kind::bottomLeft, 1, 0}, {AnnoSelectionHandle::Kind::left, 1, 0.5},
};

double atLeastOnePercent(double factor) {
  if (std::abs(factor) >= 0.01) return factor;
  return factor < 0 ? -0.01 : 0.01;
}

}  // namespace

void AnnoEditor::resize(const AnnoSelectionHandle &handle, const AnnoSelectionBounds &bounds,
                        const AnnoDocument::Snapshot &initial, const PointerInfo &pointer) {
  if (!handle.isResize()) return;
  using Kind = AnnoSelectionHandle::Kind;
  double fx = 0, fy = 0;
  for (const Anchor &anchor : kAnchors)
    if (anchor.kind == handle.kind) {
      fx = anchor.fx;
      fy = anchor.fy;
    }
  const Box &B = bounds.box;
  const Vec A{B.x + fx * B.w, B.y + fy * B.h};
  m_document.replaceContents(initial.shapes, initial.bindings);

  const auto inverse = bounds.transform.inverse();
  if (!inverse) return;
  const Vec P = inverse->apply(pointer.point);

  double sx = 1, sy = 1;
  if (handle.kind != Kind::top && handle.kind != Kind::bottom && B.w != 0) {
    const double Hx = fx <= 0.5 ? B.x + B.w : B.x;
    if (Hx != A.x) sx = (P.x - A.x) / (Hx - A.x);
  }
  if (handle.kind != Kind::left && handle.kind != Kind::right && B.h != 0) {
    const double Hy = fy <= 0.5 ? B.y + B.h : B.y;
    if (Hy != A.y) sy = (P.y - A.y) / (Hy - A.y);
  }
  const bool corner = handle.kind == Kind::topLeft || handle.kind == Kind::topRight ||
                      handle.kind == Kind::bottomRight || handle.kind == Kind::bottomLeft;
  if (pointer.shiftKey && corner) {
    const double m = std::max(std::abs(sx), std::abs(sy));
    sx = std::copysign(m, sx);
    sy = std::copysign(m, sy);
  }
  sx = atLeastOnePercent(sx);
  sy = atLeastOnePercent(sy);
  const bool isWidthOnly = handle.kind == Kind::left || handle.kind == Kind::right;
  for (const AnnoShapeID &id : std::as_const(m_selectedIds))
    if (m_document.shape(id)) applyScale(id, sx, sy, A, bounds.transform, isWidthOnly);
}

void AnnoEditor::applyScale(const AnnoShapeID &id, double sx, double sy, Vec anchor, const Mat &M, bool isWidthOnly) {
  const auto inverse = M.inverse();
  if (!inverse) return;
  m_document.update(id, [&](AnnoShape &shape) {
    const Vec l = inverse->apply({shape.x, shape.y});
    const Vec moved{anchor.x + (l.x - anchor.x) * sx, anchor.y + (l.y - anchor.y) * sy};
    const Vec position = M.apply(moved);
    shape.x = position.x;
    shape.y = position.y;

    const Vec axis = inverse->applyLinear({std::cos(shape.rotation), std::sin(shape.rotation)});
    const double theta = std::atan2(axis.y, axis.x);
    const double c = std::abs(std::cos(theta)), s = std::abs(std::sin(theta));
    const double ex = sx * c + sy * s;
    const double ey = sx * s + sy * c;

    const auto boxed = [ex, ey](auto &props) {
      props.w = std::max(std::abs(props.w * ex), 1.0);
      props.h = std::max(std::abs(props.h * ey), 1.0);
    };
    const double meanScale = (std::abs(ex) + std::abs(ey)) / 2;
    std::visit(Overloaded{
                   [&](OneOf<GeoProps, RedactionProps, HighlightProps> auto &props) { boxed(props); },
                   [&](DrawProps &draw) {
                     for (Vec &point : draw.points) {
                       point.x *= ex;
                       point.y *= ey;
                     }
                   },
                   [&](ArrowProps &arrow) {
                     arrow.start = Vec{arrow.start.x * ex, arrow.start.y * ey, 1};
                     arrow.end = Vec{arrow.end.x * ex, arrow.end.y * ey, 1};
                     arrow.bend = arrow.bend * meanScale;
                   },
                   [&](TextProps &text) {
                     if (isWidthOnly) {
                       const double base = text.autoSize ? TextMeasure::measure(text).width() : text.w;
                       text.w = std::max(16.0, std::abs(base * ex));
                       text.autoSize = false;
                     } else {
                       text.fontSize = std::max(4.0, text.fontSize * meanScale);
                       if (!text.autoSize) text.w = std::max(16.0, text.w * meanScale);
                     }
                   },
                   [&](NumberedProps &badge) {
                     badge.diameter = std::max(8.0, std::abs((std::abs(ex) + std::abs(ey)) * badge.diameter / 2));
                   },
               },
               shape.kind);
  });
}

void AnnoEditor::rotate(Vec center, double startAngle, const AnnoDocument::Snapshot &initial,
                        const PointerInfo &pointer) {
  m_document.replaceContents(initial.shapes, initial.bindings);
  double delta = std::atan2(pointer.point.y - center.y, pointer.point.x - center.x) - startAngle;
  if (pointer.shiftKey) {
    constexpr double kStep = std::numbers::pi / 12;
    delta = std::round(delta / kStep) * kStep;
  }
  const double cosine = std::cos(delta), sine = std::sin(delta);
  for (const AnnoShapeID &id : std::as_const(m_selectedIds)) {
    m_document.update(id, [&](AnnoShape &shape) {
      if (delta != 0) {
        const double u = shape.x - center.x, v = shape.y - center.y;
        shape.x = center.x + u * cosine - v * sine;
        shape.y = center.y + u * sine + v * cosine;
      }
      shape.rotation += delta;
    });
  }
}

void AnnoEditor::dragArrowHandle(const AnnoShapeID &id, const AnnoSelectionHandle &handle, const PointerInfo &pointer) {
  const AnnoShape *found = m_document.shape(id);
  if (!found || !found->is<ArrowProps>()) return;
  const AnnoShape arrow = *found;
  const Vec q = AnnoDocument::pointInShapeSpace(arrow, pointer.point);
  using Kind = AnnoSelectionHandle::Kind;
  if (handle.kind == Kind::arrowStart || handle.kind == Kind::arrowEnd) {
    const bool isStart = handle.kind == Kind::arrowStart;
    m_document.update(id, [&](AnnoShape &shape) { (isStart ? shape.as<ArrowProps>()->start : shape.as<ArrowProps>()->end) = q; });
    bindTerminal(id, isStart ? ArrowTerminal::start : ArrowTerminal::end, pointer.point, pointer.optionKey);
    return;
  }
  if (handle.kind != Kind::arrowMiddle) return;
  const auto [S, E] = ArrowShared::terminalsInArrowSpace(m_document, arrow, m_document.arrowBindings(id));
  const double length = Vec::distance(S, E);
  if (!(length > 0)) return;
  const Vec m = Vec::midpoint(S, E);
  double bend = ((q.y - m.y) * (E.x - S.x) - (q.x - m.x) * (E.y - S.y)) / length;
  if (std::abs(bend) < 4) bend = 0;
  m_document.update(id, [&](AnnoShape &shape) { shape.as<ArrowProps>()->bend = bend; });
}

}  // namespace Engine
