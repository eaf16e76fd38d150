// The pointer state machine: presses, the drags that shape new shapes, arrow
// binding and the releases that finish every interaction.
#include "Engine/AnnoEditor.h"
#include "Engine/AnnoShapeGeometry.h"
#include "Engine/Intersections.h"
#include "Engine/Overloaded.h"

#include <cmath>
#include <numbers>

namespace Engine {

namespace {

// Arrows glue to outlines: never to other arrows, nor to redactions and highlights.
bool isBindable(const AnnoShape &shape) {
  return std::visit(Overloaded{[](const OneOf<GeoProps, DrawProps, TextProps, NumberedProps> auto &) { return true; },
                               [](const OneOf<ArrowProps, RedactionProps, HighlightProps> auto &) { return false; }},
                    shape.kind);
}

}  // namespace

void AnnoEditor::pointerDown(const PointerInfo &pointer) {
  if (m_editingTextId) {
    const auto hit = hitShape(pointer.point);
    if (!hit || hit->id != *m_editingTextId) stopEditingText();
  }
  switch (m_tool) {
  case AnnotationTool::select: beginSelectInteraction(pointer); break;
  case AnnotationTool::line:
  case AnnotationTool::arrow: beginArrow(pointer); break;
  case AnnotationTool::freehand: beginDrawing(pointer); break;
  case AnnotationTool::numberedCircle: createNumberedCircle(pointer.point); break;
  case AnnotationTool::text: {
    const auto hit = hitShape(pointer.point);
    if (hit && hit->is<TextProps>())
      startEditingText(hit->id);
    else
      createText(pointer.point);
    break;
  }
  case AnnotationTool::rectangle:
  case AnnotationTool::filledRectangle:
  case AnnotationTool::ellipse:
  case AnnotationTool::highlight:
  case AnnotationTool::pixelate:
  case AnnotationTool::blur: beginBoxShape(pointer); break;
  }
  notify();
}

void AnnoEditor::beginSelectInteraction(const PointerInfo &pointer) {
  const auto handle = handleAt(pointer.viewPoint);
  const auto bounds = selectionBounds();
  if (handle && bounds) {
    using Kind = AnnoSelectionHandle::Kind;
    if (handle->kind == Kind::rotate) {
      markUndo();
      const Vec center = bounds->transform.apply(bounds->box.center()).withZ(1);
      const double startAngle = std::atan2(pointer.point.y - center.y, pointer.point.x - center.x);
      m_interaction = Interaction::Rotating{center, startAngle, m_document.snapshot()};
      return;
    }
    if (handle->kind == Kind::arrowStart || handle->kind == Kind::arrowMiddle || handle->kind == Kind::arrowEnd) {
      const QList<AnnoShape> shapes = selectedShapes();
      if (shapes.isEmpty()) return;
      markUndo();
      m_interaction = Interaction::DraggingArrowHandle{shapes.front().id, *handle};
      return;
    }
    markUndo();
    m_interaction = Interaction::Resizing{*handle, *bounds, m_document.snapshot()};
    return;
  }

  if (const auto hit = hitShape(pointer.point)) {
    if (pointer.shiftKey) {
      if (m_selectedIds.contains(hit->id))
        m_selectedIds.remove(hit->id);
      else
        m_selectedIds.insert(hit->id);
    } else if (!m_selectedIds.contains(hit->id)) {
      m_selectedIds = {hit->id};
    }
    if (m_selectedIds.isEmpty()) return;
    markUndo();
    m_interaction = Interaction::Translating{pointer.point, initialPositions()};
    return;
  }

  if (canDragSelectionBackground() && bounds) {
    std::vector<Vec> corners;
    for (const Vec &corner : bounds->box.corners()) corners.push_back(bounds->transform.apply(corner));
    if (pointInPolygon(pointer.point, corners)) {
      markUndo();
      m_interaction = Interaction::Translating{pointer.point, initialPositions()};
      return;
    }
  }

  if (!pointer.shiftKey) m_selectedIds.clear();
  m_interaction = Interaction::Brushing{pointer.point};
  m_brush = Box{pointer.point.x, pointer.point.y, 0, 0};
}

bool AnnoEditor::canDragSelectionBackground() const {
  if (m_selectedIds.isEmpty()) return false;
  if (m_selectedIds.size() >= 2) return true;
  const AnnoShape *only = m_document.shape(*m_selectedIds.cbegin());
  return !only || !only->is<ArrowProps>();
}

QHash<AnnoShapeID, Vec> AnnoEditor::initialPositions() const {
  QHash<AnnoShapeID, Vec> positions;
  for (const AnnoShapeID &id : m_selectedIds)
    if (const AnnoShape *shape = m_document.shape(id)) positions.insert(id, Vec{shape->x, shape->y, 1});
  return positions;
}

std::optional<AnnoShapeKind> AnnoEditor::newBoxKind() const {
  switch (m_tool) {
  case AnnotationTool::highlight: return HighlightProps{1, 1};
  case AnnotationTool::pixelate:
  case AnnotationTool::blur:
    return RedactionProps{m_tool == AnnotationTool::pixelate ? RedactionKind::pixelate : RedactionKind::blur, 1, 1,
                          current.redactionDensity};
  case AnnotationTool::rectangle:
  case AnnotationTool::filledRectangle:
  case AnnotationTool::ellipse: {
    GeoProps props;
    props.geo = m_tool == AnnotationTool::ellipse ? GeoKind::ellipse : GeoKind::rectangle;
    props.w = props.h = 1;
    props.swatch = current.swatch;
    props.strokeWidth = creationStrokeWidth();
    props.fill = m_tool == AnnotationTool::filledRectangle ? AnnoFillStyle::solid : AnnoFillStyle::none;
    props.dash = current.dash;
    props.cornerRadius = 0;
    return props;
  }
  case AnnotationTool::select:
  case AnnotationTool::line:
  case AnnotationTool::arrow:
  case AnnotationTool::freehand:
  case AnnotationTool::numberedCircle:
  case AnnotationTool::text: return std::nullopt;
  }
  return std::nullopt;
}

void AnnoEditor::beginBoxShape(const PointerInfo &pointer) {
  auto kind = newBoxKind();
  if (!kind) return;
  markUndo();
  const AnnoShapeID id = addShape(pointer.point.x, pointer.point.y, std::move(*kind));
  m_interaction = Interaction::CreatingGeo{id, pointer.point};
}

void AnnoEditor::beginDrawing(const PointerInfo &pointer) {
  markUndo();
  DrawProps props;
  props.points = {Vec{0, 0, pointer.isPen ? pointer.pressure : 0.5}};
  props.isComplete = false;
  props.isPen = pointer.isPen;
  props.isClosed = false;
  props.swatch = current.swatch;
  props.strokeWidth = creationStrokeWidth();
  const AnnoShapeID id = addShape(pointer.point.x, pointer.point.y, props);
  m_interaction = Interaction::Drawing{id, pointer.point};
}

void AnnoEditor::beginArrow(const PointerInfo &pointer) {
  markUndo();
  ArrowProps props;
  props.start = props.end = Vec{0, 0, 1};
  props.bend = 0;
  const bool isLine = m_tool == AnnotationTool::line;
  props.arrowheadStart = isLine ? Arrowhead::none : current.arrowheadStart;
  props.arrowheadEnd = isLine ? Arrowhead::none : current.arrowheadEnd;
  props.swatch = current.swatch;
  props.strokeWidth = creationStrokeWidth();
  props.dash = current.dash;
  const AnnoShapeID id = addShape(pointer.point.x, pointer.point.y, props);
  bindTerminal(id, ArrowTerminal::start, pointer.point, pointer.optionKey);
  m_interaction = Interaction::CreatingArrow{id};
}

void AnnoEditor::createNumberedCircle(Vec point) {
  markUndo();
  const qint64 value = nextNumberedValue();
  const double diameter = std::max(24.0, 0.039 * viewport.longerSide());
  const AnnoShapeID id =
      addShape(point.x - diameter / 2, point.y - diameter / 2, NumberedProps{value, diameter, current.swatch});
  m_selectedIds = {id};
  m_interaction = Interaction::Idle{};
}

void AnnoEditor::bindTerminal(const AnnoShapeID &arrowId, ArrowTerminal terminal, Vec point, bool precise) {
  const double margin = hitMargin();
  const QList<AnnoShape> shapes = m_document.shapes();
  for (auto it = shapes.crbegin(); it != shapes.crend(); ++it) {
    if (it->id == arrowId || !isBindable(*it)) continue;
    const Vec local = AnnoDocument::pointInShapeSpace(*it, point);
    const GeometryPtr outline = outlineOf(*it);
    if (!outline->hitTestPoint(local, margin, true)) continue;
    const Box b = outline->bounds();
    const Vec anchor{b.w == 0 ? 0.5 : (local.x - b.x) / b.w, b.h == 0 ? 0.5 : (local.y - b.y) / b.h, 1};
    // Only shapes that are no arrows are bindable, so the document takes it.
    (void)m_document.setBinding(ArrowBinding{arrowId, it->id, terminal, anchor, precise, false});
    m_hintedBindingId = it->id;
    return;
  }
  m_document.removeBinding(arrowId, terminal);
  m_hintedBindingId.reset();
}

void AnnoEditor::pointerMove(const PointerInfo &pointer) {
  if (std::holds_alternative<Interaction::Idle>(m_interaction)) return;
  PointerInfo clamped = pointer;
  if (pageLimits && (std::holds_alternative<Interaction::Resizing>(m_interaction) ||
                     std::holds_alternative<Interaction::DraggingArrowHandle>(m_interaction))) {
    const Box &L = *pageLimits;
    clamped.point = Vec{std::min(std::max(pointer.point.x, L.x), L.maxX()), std::min(std::max(pointer.point.y, L.y), L.maxY())};
  }
  // The payload is copied: a step may replace the interaction's document snapshot's owner.
  const AnnoInteraction state = m_interaction;
  std::visit(Overloaded{
                 [](const Interaction::Idle &) {},
                 [&](const Interaction::Drawing &s) { appendDrawPoint(s.id, s.origin, pointer); },
                 [&](const Interaction::CreatingGeo &s) { resizeBoxWhileCreating(s.id, s.origin, pointer); },
                 [&](const Interaction::CreatingArrow &s) { updateArrowEnd(s.id, pointer); },
                 [&](const Interaction::Brushing &s) {
                   const std::array<Vec, 2> corners{s.origin, pointer.point};
                   m_brush = Box::fromPoints(corners);
                 },
                 [&](const Interaction::Translating &s) { translate(s.origin, s.initial, pointer); },
                 [&](const Interaction::Resizing &s) { resize(s.handle, s.bounds, s.initial, clamped); },
                 [&](const Interaction::Rotating &s) { rotate(s.center, s.startAngle, s.initial, pointer); },
                 [&](const Interaction::DraggingArrowHandle &s) { dragArrowHandle(s.id, s.handle, clamped); },
             },
             state);
  notify();
}

void AnnoEditor::appendDrawPoint(const AnnoShapeID &id, Vec origin, const PointerInfo &pointer) {
  const Vec point{pointer.point.x - origin.x, pointer.point.y - origin.y, pointer.isPen ? pointer.pressure : 0.5};
  const AnnoShape *shape = m_document.shape(id);
  const auto *draw = shape ? shape->as<DrawProps>() : nullptr;
  if (!draw) return;
  if (!draw->points.isEmpty() && Vec::distanceSquared(point, draw->points.last()) < 0.25) return;
  m_document.update(id, [&](AnnoShape &s) { s.as<DrawProps>()->points.append(point); });
}

void AnnoEditor::resizeBoxWhileCreating(const AnnoShapeID &id, Vec origin, const PointerInfo &pointer) {
  const Vec page = pointer.point;
  const Vec d = page - origin;
  double width = std::abs(d.x), height = std::abs(d.y);
  double x = std::min(page.x, origin.x), y = std::min(page.y, origin.y);
  if (pointer.shiftKey) {
    const double side = std::max(width, height);
    width = height = side;
    x = page.x < origin.x ? origin.x - side : origin.x;
    y = page.y < origin.y ? origin.y - side : origin.y;
  }
  m_document.update(id, [&](AnnoShape &s) {
    s.x = x;
    s.y = y;
  });
  setBoxSize(id, width, height);
}

void AnnoEditor::setBoxSize(const AnnoShapeID &id, double width, double height) {
  m_document.update(id, [&](AnnoShape &s) { Engine::setBoxSize(s, std::max(width, 1.0), std::max(height, 1.0)); });
}

void AnnoEditor::updateArrowEnd(const AnnoShapeID &id, const PointerInfo &pointer) {
  const AnnoShape *shape = m_document.shape(id);
  if (!shape || !shape->is<ArrowProps>()) return;
  const Vec start = shape->as<ArrowProps>()->start;
  Vec q = AnnoDocument::pointInShapeSpace(*shape, pointer.point);
  if (pointer.shiftKey) {
    const double length = Vec::distance(start, q);
    if (length > 0) {
      constexpr double kStep = std::numbers::pi / 12;
      const double angle = std::round(std::atan2(q.y - start.y, q.x - start.x) / kStep) * kStep;
      q = Vec{start.x + length * std::cos(angle), start.y + length * std::sin(angle), start.z};
    }
  }
  m_document.update(id, [&](AnnoShape &s) { s.as<ArrowProps>()->end = q; });
  bindTerminal(id, ArrowTerminal::end, pointer.point, pointer.optionKey);
}

void AnnoEditor::normalizeDrawOrigin(const AnnoShapeID &id) {
  const AnnoShape *shape = m_document.shape(id);
  const auto *draw = shape ? shape->as<DrawProps>() : nullptr;
  if (!draw || draw->points.isEmpty()) return;
  const Vec first = draw->points.first();
  if (first.x == 0 && first.y == 0) return;
  m_document.update(id, [&](AnnoShape &s) {
    for (Vec &point : s.as<DrawProps>()->points) {
      point.x -= first.x;
      point.y -= first.y;
    }
    s.x += first.x;
    s.y += first.y;
  });
}

void AnnoEditor::pointerUp(const PointerInfo &pointer) {
  const AnnoInteraction state = m_interaction;
  std::visit(
      Overloaded{
          [&](const Interaction::CreatingGeo &s) {
            if (const AnnoShape *shape = m_document.shape(s.id)) {
              const auto size = boxSize(*shape);
              if (size && size->first <= 2 && size->second <= 2) {
                const double side = std::max(48.0, 0.08 * viewport.longerSide());
                setBoxSize(s.id, side, side);
              }
            }
            m_selectedIds = {s.id};
            setTool(AnnotationTool::select);
          },
          [&](const Interaction::CreatingArrow &s) {
            const AnnoShape *shape = m_document.shape(s.id);
            const auto *props = shape ? shape->as<ArrowProps>() : nullptr;
            if (props && Vec::distanceSquared(props->start, props->end) < 16) {
              m_document.deleteShapes({s.id});
              return;
            }
            m_selectedIds = {s.id};
            setTool(AnnotationTool::select);
          },
          [&](const Interaction::Brushing &s) {
            const std::array<Vec, 2> corners{s.origin, pointer.point};
            QSet<AnnoShapeID> touched;
            for (const AnnoShape &shape : shapesIn(Box::fromPoints(corners))) touched.insert(shape.id);
            if (pointer.shiftKey)
              m_selectedIds.unite(touched);
            else
              m_selectedIds = touched;
          },
          [&](const Interaction::Drawing &s) {
            m_document.update(s.id, [](AnnoShape &shape) {
              auto *draw = shape.as<DrawProps>();
              if (!draw) return;
              draw->isComplete = true;
              const double limit = 2 * draw->strokeWidth;
              if (draw->points.size() >= 4 &&
                  Vec::distanceSquared(draw->points.first(), draw->points.last()) < limit * limit)
                draw->isClosed = true;
            });
            normalizeDrawOrigin(s.id);
            const AnnoShape *shape = m_document.shape(s.id);
            const auto *draw = shape ? shape->as<DrawProps>() : nullptr;
            if (draw && draw->points.size() <= 1) m_document.deleteShapes({s.id});
          },
          [](const OneOf<Interaction::Idle, Interaction::Translating, Interaction::Resizing, Interaction::Rotating,
                         Interaction::DraggingArrowHandle> auto &) {},
      },
      state);
  m_interaction = Interaction::Idle{};
  m_brush.reset();
  m_hintedBindingId.reset();
  notify();
}

}  // namespace Engine
