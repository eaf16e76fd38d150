#include "AnnoDocument.h"

#include "Engine/AnnoShapeGeometry.h"
#include "Engine/AnnoShapeRenderer.h"
#include "Engine/CurvedArrow.h"
#include "Engine/Overloaded.h"
#include "platform/JsonReader.h"
#include "Engine/StraightArrow.h"

#include <QJsonArray>

#include <cmath>
#include <typeinfo>

namespace Engine {

Mat pageTransform(const AnnoShape &shape) { return Mat::rotationThenTranslation(shape.rotation, shape.x, shape.y); }

// MARK: Snapshot

QJsonObject AnnoDocument::Snapshot::toJson() const {
  QJsonArray shapeArray, bindingArray;
  for (const AnnoShape &shape : shapes) shapeArray.append(shape.toJson());
  for (const ArrowBinding &binding : bindings) bindingArray.append(binding.toJson());
  return {{QStringLiteral("shapes"), shapeArray}, {QStringLiteral("bindings"), bindingArray}};
}

namespace {
std::optional<AnnoDocument::Snapshot> readSnapshot(const QJsonValue &value, JsonReader &reader) {
  const auto object = reader.object(value, {});
  if (!object) return std::nullopt;
  const auto shapeArray = reader.array(*object, QStringLiteral("shapes"), {});
  if (!shapeArray) return std::nullopt;
  const auto bindingArray = reader.array(*object, QStringLiteral("bindings"), {});
  if (!bindingArray) return std::nullopt;
  AnnoDocument::Snapshot snapshot;
  snapshot.shapes.reserve(shapeArray->size());
  for (qsizetype i = 0; i < shapeArray->size(); ++i) {
    const auto shape = AnnoShape::fromJson(shapeArray->at(i), reader, JsonReader::element(QStringLiteral("shapes"), i));
    if (!shape) return std::nullopt;
    snapshot.shapes.append(*shape);
  }
  for (qsizetype i = 0; i < bindingArray->size(); ++i) {
    const auto binding =
        ArrowBinding::fromJson(bindingArray->at(i), reader, JsonReader::element(QStringLiteral("bindings"), i));
    if (!binding) return std::nullopt;
    snapshot.bindings.append(*binding);
  }
  return snapshot;
}
}  // namespace

Result<AnnoDocument::Snapshot> AnnoDocument::Snapshot::fromJson(const QJsonValue &value) {
  JsonReader reader;
  return reader.result(readSnapshot(value, reader));
}

std::size_t AnnoDocument::Snapshot::estimatedBytes() const {
  std::size_t bytes = sizeof(Snapshot) + std::size_t(bindings.size()) * sizeof(ArrowBinding);
  for (const AnnoShape &shape : shapes) {
    bytes += sizeof(AnnoShape) + std::size_t(shape.id.raw.size()) * 2;
    bytes += std::visit(Overloaded{[](const DrawProps &draw) { return std::size_t(draw.points.size()) * sizeof(Vec); },
                                   [](const TextProps &text) { return std::size_t(text.text.size()) * 2; },
                                   [](const OneOf<GeoProps, ArrowProps, RedactionProps, HighlightProps,
                                                  NumberedProps> auto &) { return std::size_t(0); }},
                        shape.kind);
  }
  return bytes;
}

std::size_t AnnoDocument::Snapshot::bytesBeyond(const Snapshot *previous) const {
  if (previous && previous->shapes.constData() == shapes.constData() &&
      previous->bindings.constData() == bindings.constData())
    return sizeof(Snapshot);
  QHash<QString, const Vec *> previousInk;
  if (previous) {
    for (const AnnoShape &shape : previous->shapes)
      if (const auto *draw = shape.as<DrawProps>(); draw && !draw->points.isEmpty())
        previousInk.insert(shape.id.raw, draw->points.constData());
  }
  std::size_t bytes = sizeof(Snapshot) + std::size_t(bindings.size()) * sizeof(ArrowBinding);
  for (const AnnoShape &shape : shapes) {
    bytes += sizeof(AnnoShape);
    bytes += std::visit(
        Overloaded{[](const TextProps &text) { return std::size_t(text.text.size()) * sizeof(QChar); },
                   [&](const DrawProps &draw) {
                     const bool shared =
                         draw.points.isEmpty() || previousInk.value(shape.id.raw) == draw.points.constData();
                     return shared ? std::size_t(0) : std::size_t(draw.points.size()) * sizeof(Vec);
                   },
                   [](const OneOf<GeoProps, ArrowProps, RedactionProps, HighlightProps, NumberedProps> auto &) {
                     return std::size_t(0);
                   }},
        shape.kind);
  }
  return bytes;
}

// MARK: queries

const AnnoShape *AnnoDocument::shape(const AnnoShapeID &id) const {
  const auto it = m_indexById.constFind(id);
  if (it == m_indexById.constEnd()) return nullptr;
  return &m_shapes.at(*it);
}

std::optional<int> AnnoDocument::indexOf(const AnnoShapeID &id) const {
  const auto it = m_indexById.constFind(id);
  if (it == m_indexById.constEnd()) return std::nullopt;
  return *it;
}

AnnoShape *AnnoDocument::mutableShape(const AnnoShapeID &id) {
  const auto it = m_indexById.constFind(id);
  if (it == m_indexById.constEnd()) return nullptr;
  return &m_shapes[*it];
}

GeometryPtr AnnoDocument::geometry(const AnnoShapeID &id) {
  if (const auto it = m_geometryCache.constFind(id); it != m_geometryCache.constEnd()) return *it;
  const AnnoShape *found = shape(id);
  if (!found) return nullptr;
  const AnnoShape copy = *found;
  GeometryPtr built = AnnoShapeGeometry::build(copy, *this);
  m_geometryCache.insert(id, built);
  return built;
}

std::optional<ArrowInfo> AnnoDocument::arrowInfo(const AnnoShapeID &id) {
  if (const auto it = m_arrowInfoCache.constFind(id); it != m_arrowInfoCache.constEnd()) return *it;
  const AnnoShape *found = shape(id);
  if (!found || !found->is<ArrowProps>()) return std::nullopt;
  const AnnoShape copy = *found;
  const ArrowBindings bindings = arrowBindings(id);
  const ArrowInfo info = std::abs(copy.as<ArrowProps>()->bend) < 8 ? StraightArrow::info(*this, copy, bindings)
                                                                   : CurvedArrow::info(*this, copy, bindings);
  m_arrowInfoCache.insert(id, info);
  return info;
}

ArrowBindings AnnoDocument::arrowBindings(const AnnoShapeID &arrowId) const {
  ArrowBindings result;
  for (const ArrowBinding &binding : m_bindings) {
    if (binding.arrowId != arrowId) continue;
    if (binding.terminal == ArrowTerminal::start && !result.start) result.start = binding;
    if (binding.terminal == ArrowTerminal::end && !result.end) result.end = binding;
  }
  return result;
}

std::optional<std::array<Vec, 4>> AnnoDocument::pageCorners(const AnnoShapeID &id) {
  const AnnoShape *found = shape(id);
  if (!found) return std::nullopt;
  const Mat transform = pageTransform(*found);
  const GeometryPtr outline = geometry(id);
  if (!outline) return std::nullopt;
  auto corners = outline->bounds().corners();
  for (Vec &corner : corners) corner = transform.apply(corner).withZ(1);
  return corners;
}

std::optional<Box> AnnoDocument::pageBounds(const AnnoShapeID &id) {
  const AnnoShape *found = shape(id);
  if (!found) return std::nullopt;
  const Mat transform = pageTransform(*found);
  const GeometryPtr outline = geometry(id);
  if (!outline) return std::nullopt;
  return Box::fromPoints(transform.applyToPoints(outline->vertices()));
}

Vec AnnoDocument::pointInShapeSpace(const AnnoShape &shape, Vec point) {
  return pageTransform(shape).applyInverse(point);
}

// MARK: mutations

void AnnoDocument::add(const AnnoShape &shape) {
  m_shapes.append(shape);
  reindex();
  invalidate({shape.id});
}

void AnnoDocument::update(const AnnoShapeID &id, const std::function<void(AnnoShape &)> &change) {
  AnnoShape *stored = mutableShape(id);
  if (!stored) return;
  change(*stored);
  invalidate({id});
}

void AnnoDocument::deleteShapes(const QSet<AnnoShapeID> &ids) {
  m_shapes.removeIf([&](const AnnoShape &shape) { return ids.contains(shape.id); });
  QSet<AnnoShapeID> affected = ids;
  for (const ArrowBinding &binding : std::as_const(m_bindings))
    if (ids.contains(binding.toId)) affected.insert(binding.arrowId);
  m_bindings.removeIf(
      [&](const ArrowBinding &binding) { return ids.contains(binding.arrowId) || ids.contains(binding.toId); });
  reindex();
  invalidate(affected);
}

Result<void> AnnoDocument::setBinding(const ArrowBinding &binding) {
  if (const AnnoShape *target = shape(binding.toId); target && target->is<ArrowProps>())
    return Result<void>::failure(QStringLiteral("An arrow cannot be glued to another arrow."));
  m_bindings.removeIf([&](const ArrowBinding &existing) {
    return existing.arrowId == binding.arrowId && existing.terminal == binding.terminal;
  });
  m_bindings.append(binding);
  invalidate({binding.arrowId});
  return Result<void>::success();
}

void AnnoDocument::removeBinding(const AnnoShapeID &arrowId, ArrowTerminal terminal) {
  m_bindings.removeIf(
      [&](const ArrowBinding &existing) { return existing.arrowId == arrowId && existing.terminal == terminal; });
  invalidate({arrowId});
}

void AnnoDocument::replaceContents(QList<AnnoShape> shapes, QList<ArrowBinding> bindings) {
  m_shapes = std::move(shapes);
  reindex();
  bindings.removeIf([this](const ArrowBinding &binding) {
    const AnnoShape *target = shape(binding.toId);
    return target && target->is<ArrowProps>();
  });
  m_bindings = std::move(bindings);
  invalidateAll();
}

void AnnoDocument::reindex() {
  m_indexById.clear();
  m_indexById.reserve(m_shapes.size());
  for (int i = 0; i < m_shapes.size(); ++i) m_indexById.insert(m_shapes.at(i).id, i);
}

void AnnoDocument::invalidate(const QSet<AnnoShapeID> &ids) {
  QSet<AnnoShapeID> working = ids;
  for (const ArrowBinding &binding : std::as_const(m_bindings))
    if (ids.contains(binding.toId)) working.insert(binding.arrowId);
  for (const AnnoShapeID &id : std::as_const(working)) {
    m_geometryCache.remove(id);
    m_arrowInfoCache.remove(id);
    m_renderCache.remove(id);
  }
}

void AnnoDocument::invalidateAll() {
  m_geometryCache.clear();
  m_arrowInfoCache.clear();
  m_renderCache.clear();
}

const std::vector<RenderElement> *AnnoDocument::cachedRenderElements(const AnnoShapeID &id) const {
  const auto it = m_renderCache.constFind(id);
  return it == m_renderCache.constEnd() ? nullptr : &*it;
}

void AnnoDocument::storeRenderElements(const AnnoShapeID &id, std::vector<RenderElement> elements) {
  m_renderCache.insert(id, std::move(elements));
}

// MARK: consistency

namespace {

bool sameOutline(const Geometry2d &a, const Geometry2d &b) {
  return typeid(a) == typeid(b) && a.isFilled() == b.isFilled() && a.isClosed() == b.isClosed() &&
         a.vertices() == b.vertices() && a.bounds() == b.bounds();
}

Failure outOfStep(const QString &what, const AnnoShapeID &id) {
  return Failure(QStringLiteral("%1 of \"%2\" is out of step with the shapes").arg(what, id.raw));
}

}  // namespace

Result<void> AnnoDocument::checkConsistency() const {
  QHash<AnnoShapeID, int> expected;
  expected.reserve(m_shapes.size());
  for (int i = 0; i < m_shapes.size(); ++i) expected.insert(m_shapes.at(i).id, i);
  if (expected != m_indexById) return Failure(QStringLiteral("The index by id is out of step with the shapes"));

  // A document of the same contents with empty caches says what they should hold.
  AnnoDocument fresh;
  fresh.m_shapes = m_shapes;
  fresh.m_bindings = m_bindings;
  fresh.m_indexById = expected;
  for (auto it = m_geometryCache.cbegin(); it != m_geometryCache.cend(); ++it) {
    const GeometryPtr rebuilt = expected.contains(it.key()) ? fresh.geometry(it.key()) : nullptr;
    if (!rebuilt || !it.value() || !sameOutline(*it.value(), *rebuilt))
      return outOfStep(QStringLiteral("The cached outline"), it.key());
  }
  for (auto it = m_arrowInfoCache.cbegin(); it != m_arrowInfoCache.cend(); ++it) {
    const auto recomputed = expected.contains(it.key()) ? fresh.arrowInfo(it.key()) : std::nullopt;
    if (!recomputed || !(*recomputed == it.value()))
      return outOfStep(QStringLiteral("The cached arrow layout"), it.key());
  }
  for (auto it = m_renderCache.cbegin(); it != m_renderCache.cend(); ++it) {
    const AnnoShape *stored = fresh.shape(it.key());
    if (!stored || AnnoShapeRenderer::elements(AnnoShape(*stored), fresh) != it.value())
      return outOfStep(QStringLiteral("The cached render elements"), it.key());
  }
  return Result<void>::success();
}

}  // namespace Engine
