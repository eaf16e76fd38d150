#include "AnnoEditor.h"

#include "Engine/AnnoShapeGeometry.h"
#include "Engine/Intersections.h"
#include "Engine/Overloaded.h"

#include <algorithm>
#include <cmath>

namespace Engine {

AnnoEditor::AnnoEditor(std::size_t undoByteLimit)
    : m_undo(UndoStack::Limits{.steps = kUndoCountLimit, .cost = undoByteLimit}) {}

void AnnoEditor::notify() {
  if (onChange) onChange();
}

void AnnoEditor::setTool(AnnotationTool tool) {
  if (tool == m_tool) return;
  stopEditingText();
  if (tool != AnnotationTool::select) m_selectedIds.clear();
  m_tool = tool;
}

QList<AnnoShape> AnnoEditor::selectedShapes() const {
  QList<AnnoShape> result;
  for (const AnnoShape &shape : m_document.shapes())
    if (m_selectedIds.contains(shape.id)) result.append(shape);
  return result;
}

GeometryPtr AnnoEditor::outlineOf(const AnnoShape &shape) {
  if (m_document.shape(shape.id)) {
    if (GeometryPtr cached = m_document.geometry(shape.id)) return cached;
  }
  return AnnoShapeGeometry::build(shape, m_document);
}

std::optional<AnnoSelectionBounds> AnnoEditor::selectionBounds() {
  const QList<AnnoShape> shapes = selectedShapes();
  if (shapes.isEmpty()) return std::nullopt;
  if (shapes.size() == 1) return AnnoSelectionBounds{outlineOf(shapes.front())->bounds(), pageTransform(shapes.front())};
  std::vector<Box> boxes;
  for (const AnnoShape &shape : shapes)
    if (const auto bounds = m_document.pageBounds(shape.id)) boxes.push_back(*bounds);
  if (boxes.empty()) return std::nullopt;
  return AnnoSelectionBounds{Box::common(boxes), Mat::identity()};
}

double AnnoEditor::hitMargin() const {
  const double s = viewport.scale();
  const double margin = s == 0 ? 8 : 8 / s;
  return std::max(margin, 4.0);
}

namespace {
// Whether a press inside the outline hits the shape, or only one on its line.
bool countsInside(const AnnoShape &shape) {
  return std::visit(
      Overloaded{[](const GeoProps &p) { return p.fill != AnnoFillStyle::none; },
                 [](const DrawProps &p) { return p.isClosed; }, [](const ArrowProps &) { return false; },
                 [](const OneOf<TextProps, RedactionProps, HighlightProps, NumberedProps> auto &) { return true; }},
      shape.kind);
}
}  // namespace

std::optional<AnnoShape> AnnoEditor::hitShape(Vec point) {
  const double margin = hitMargin();
  const QList<AnnoShape> shapes = m_document.shapes();
  for (auto it = shapes.crbegin(); it != shapes.crend(); ++it) {
    const Vec local = AnnoDocument::pointInShapeSpace(*it, point);
    if (outlineOf(*it)->hitTestPoint(local, margin, countsInside(*it))) return *it;
  }
  return std::nullopt;
}

QList<AnnoShape> AnnoEditor::shapesIn(const Box &box) {
  QList<AnnoShape> result;
  const QList<AnnoShape> shapes = m_document.shapes();
  for (const AnnoShape &shape : shapes) {
    std::vector<Vec> corners;
    for (const Vec &corner : box.corners()) corners.push_back(AnnoDocument::pointInShapeSpace(shape, corner).withZ(1));
    if (outlineOf(shape)->overlapsPolygon(corners)) result.append(shape);
  }
  return result;
}

namespace {

using Kind = AnnoSelectionHandle::Kind;

struct ResizeHandle {
  Kind kind;
  double fx, fy;
};
constexpr ResizeHandle kResizeHandles[] = {
    {Kind::topLeft, 0, 0},    {Kind::top, 0.5, 0},   {Kind::topRight, 1, 0},  {Kind::right, 1, 0.5},
    {Kind::bottomRight, 1, 1}, {Kind::bottom, 0.5, 1}, {Kind::bottomLeft, 0, 1}, {Kind::left, 0, 0.5},
};
constexpr double kCornerFractions[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

}  // namespace

std::optional<Vec> AnnoEditor::handlePosition(const AnnoSelectionHandle &handle) {
  const auto bounds = selectionBounds();
  if (!bounds) return std::nullopt;
  const QList<AnnoShape> shapes = selectedShapes();
  if (handle.kind == Kind::arrowStart || handle.kind == Kind::arrowMiddle || handle.kind == Kind::arrowEnd) {
    if (shapes.size() != 1 || !shapes.front().is<ArrowProps>()) return std::nullopt;
    const auto info = m_document.arrowInfo(shapes.front().id);
    if (!info) return std::nullopt;
    const Vec local = handle.kind == Kind::arrowStart ? info->start.handle
                      : handle.kind == Kind::arrowMiddle ? info->middle
                                                         : info->end.handle;
    return viewport.pageToView(pageTransform(shapes.front()).apply(local));
  }
  const auto toView = [&](double fx, double fy) { return viewport.pageToView(bounds->transform.apply(bounds->box.at(fx, fy))); };
  if (handle.kind == Kind::rotate) {
    const int corner = std::clamp(handle.corner, 0, 3);
    const Vec center = toView(0.5, 0.5);
    const Vec k = toView(kCornerFractions[corner][0], kCornerFractions[corner][1]);
    return k + (k - center).unit() * 14;
  }
  for (const ResizeHandle &candidate : kResizeHandles)
    if (candidate.kind == handle.kind) return toView(candidate.fx, candidate.fy);
  return std::nullopt;
}

std::optional<AnnoSelectionHandle> AnnoEditor::handleAt(Vec viewPoint) {
  if (!selectionBounds()) return std::nullopt;
  const auto near = [&](const AnnoSelectionHandle &handle) {
    const auto position = handlePosition(handle);
    return position && Vec::distance(*position, viewPoint) <= 9;
  };
  const QList<AnnoShape> shapes = selectedShapes();
  if (shapes.size() == 1 && shapes.front().is<ArrowProps>() && m_document.arrowInfo(shapes.front().id)) {
    for (const Kind kind : {Kind::arrowStart, Kind::arrowMiddle, Kind::arrowEnd})
      if (near({kind, 0})) return AnnoSelectionHandle{kind, 0};
    return std::nullopt;
  }
  for (const ResizeHandle &candidate : kResizeHandles)
    if (near({candidate.kind, 0})) return AnnoSelectionHandle{candidate.kind, 0};
  for (int corner = 0; corner < 4; ++corner)
    if (near(AnnoSelectionHandle::rotate(corner))) return AnnoSelectionHandle::rotate(corner);
  return std::nullopt;
}

void AnnoEditor::selectAll() {
  QSet<AnnoShapeID> all;
  for (const AnnoShape &shape : m_document.shapes()) all.insert(shape.id);
  m_selectedIds = all;
  setTool(AnnotationTool::select);
  notify();
}

void AnnoEditor::applyStyleToSelection(const std::function<void(AnnoShape &)> &change) {
  if (m_selectedIds.isEmpty()) return;
  markUndo();
  for (const AnnoShapeID &id : std::as_const(m_selectedIds)) m_document.update(id, change);
  notify();
}

void AnnoEditor::replaceDocument(QList<AnnoShape> shapes, QList<ArrowBinding> bindings) {
  m_document.replaceContents(std::move(shapes), std::move(bindings));
  m_selectedIds.clear();
  m_editingTextId.reset();
  m_interaction = Interaction::Idle{};
  m_brush.reset();
  m_hintedBindingId.reset();
  m_undo.removeAllActions();
  notify();
}

std::size_t AnnoEditor::historyBytes() const {
  const std::size_t all = m_undo.cost();
  const auto newest = m_lastRecorded.lock();
  if (!newest) return all;
  // What the newest snapshot shares with the document is kept alive by the document.
  const AnnoDocument::Snapshot live = m_document.snapshot();
  const std::size_t whole = newest->bytesBeyond(nullptr);
  const std::size_t unshared = newest->bytesBeyond(&live);
  const std::size_t shared = whole > unshared ? whole - unshared : 0;
  return all > shared ? all - shared : 0;
}

void AnnoEditor::record(std::shared_ptr<const AnnoDocument::Snapshot> snapshot) {
  const auto previous = m_lastRecorded.lock();
  const std::size_t cost = snapshot->bytesBeyond(previous.get());
  m_lastRecorded = snapshot;
  m_undo.registerUndo([this, snapshot = std::move(snapshot)] { restoreRecorded(*snapshot); }, cost);
}

void AnnoEditor::markUndo() { record(std::make_shared<const AnnoDocument::Snapshot>(m_document.snapshot())); }

void AnnoEditor::restoreRecorded(const AnnoDocument::Snapshot &snapshot) {
  markUndo();
  restore(snapshot);
}

void AnnoEditor::restore(AnnoDocument::Snapshot snapshot) {
  m_document.replaceContents(std::move(snapshot.shapes), std::move(snapshot.bindings));
  QSet<AnnoShapeID> kept;
  for (const AnnoShapeID &id : std::as_const(m_selectedIds))
    if (m_document.shape(id)) kept.insert(id);
  m_selectedIds = kept;
  stopEditingText();
  notify();
}

void AnnoEditor::undo() { m_undo.undo(); }

void AnnoEditor::redo() { m_undo.redo(); }

qint64 AnnoEditor::nextNumberedValue() const {
  std::optional<qint64> largest;
  for (const AnnoShape &shape : m_document.shapes())
    if (const auto *badge = shape.as<NumberedProps>()) largest = std::max(largest.value_or(badge->value), badge->value);
  if (!largest) return 1;
  // A stored number at the top of the range must not overflow.
  return *largest == std::numeric_limits<qint64>::max() ? *largest : *largest + 1;
}

double AnnoEditor::creationStrokeWidth() const {
  const double longer = viewport.longerSide();
  if (!(longer > 0)) return current.strokeWidth;
  return std::max(1.0, current.strokeWidth * longer / 900);
}

AnnoShapeID AnnoEditor::addShape(double x, double y, AnnoShapeKind kind) {
  const AnnoShapeID id = AnnoShapeID::make();
  m_document.add(AnnoShape{id, x, y, 0, 1, std::move(kind)});
  return id;
}

}  // namespace Engine
