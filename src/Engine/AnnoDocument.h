#pragma once

#include "Engine/AnnoShape.h"
#include "Engine/ArrowInfo.h"
#include "Engine/Box.h"
#include "Engine/Geometry2d.h"
#include "Engine/Mat.h"
#include "Engine/RenderElement.h"
#include "platform/Result.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <array>
#include <functional>
#include <optional>
#include <vector>


namespace Engine {

// The page transform of a shape: rotation about its origin, then translation to (x, y).
[[nodiscard]] Mat pageTransform(const AnnoShape &shape);

// The shapes of one image in z order (the last on top), the glue between
// arrow ends and other shapes, an index by id, and per-shape caches of
// geometry, arrow layout and render elements. Every mutation keeps the index
// current and drops exactly the cache entries it makes stale, including those
// of arrows glued to a changed shape. Not thread-safe: each thread that draws
// builds a document of its own.
class AnnoDocument {
public:
  // The value copy of a document's contents: the unit of undo and redo.
  // Copies share their storage until one side changes.
  struct Snapshot {
    QList<AnnoShape> shapes;
    QList<ArrowBinding> bindings;
    bool operator==(const Snapshot &) const = default;

    // {"shapes": [...], "bindings": [...]}, both always written and both required.
    // A failure names the member where reading stopped ("shapes[2].kind.geo: ...").
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static Result<Snapshot> fromJson(const QJsonValue &value);
    // A conservative estimate of the memory the snapshot holds if nothing is shared.
    [[nodiscard]] std::size_t estimatedBytes() const;
    // The memory this snapshot holds beyond the storage of shape lists and ink
    // it shares with `previous` (all of it without one).
    [[nodiscard]] std::size_t bytesBeyond(const Snapshot *previous) const;
  };

  [[nodiscard]] const QList<AnnoShape> &shapes() const { return m_shapes; }
  [[nodiscard]] const QList<ArrowBinding> &bindings() const { return m_bindings; }
  [[nodiscard]] Snapshot snapshot() const { return {m_shapes, m_bindings}; }

  // The shape with that id (the later one when two share it); valid until the
  // next mutation.
  [[nodiscard]] const AnnoShape *shape(const AnnoShapeID &id) const;
  [[nodiscard]] std::optional<int> indexOf(const AnnoShapeID &id) const;
  // The cached outline, built on a miss; nothing for an unknown id.
  [[nodiscard]] GeometryPtr geometry(const AnnoShapeID &id);
  // The cached layout of an arrow, computed on a miss; nothing for an unknown
  // id or a shape that is not an arrow.
  [[nodiscard]] std::optional<ArrowInfo> arrowInfo(const AnnoShapeID &id);
  // The first start and the first end binding of the arrow.
  [[nodiscard]] ArrowBindings arrowBindings(const AnnoShapeID &arrowId) const;
  // The corners of the geometry bounds in page space: (x, y), (x + w, y), (x + w, y + h), (x, y + h).
  [[nodiscard]] std::optional<std::array<Vec, 4>> pageCorners(const AnnoShapeID &id);
  // The axis-aligned box around the outline's vertices in page space.
  [[nodiscard]] std::optional<Box> pageBounds(const AnnoShapeID &id);
  // A page point in the shape's own space; z unchanged.
  [[nodiscard]] static Vec pointInShapeSpace(const AnnoShape &shape, Vec point);

  // Appends on top of the z order.
  void add(const AnnoShape &shape);
  // Runs `change` on the stored shape and invalidates it; nothing for an unknown id.
  void update(const AnnoShapeID &id, const std::function<void(AnnoShape &)> &change);
  // Removes the shapes and every binding from or to them; arrows glued to them
  // stay and lose that glue.
  void deleteShapes(const QSet<AnnoShapeID> &ids);
  // Stores a binding in place of any binding of the same arrow end. A binding
  // whose target is an arrow is refused and changes nothing: arrows glued to
  // arrows would lay each other out without end.
  Result<void> setBinding(const ArrowBinding &binding);
  void removeBinding(const AnnoShapeID &arrowId, ArrowTerminal terminal);
  // The wholesale replacement used on load, undo, redo and crop: assigns both
  // lists, reindexes and drops every cache. Bindings whose target is an arrow
  // are dropped (see setBinding).
  void replaceContents(QList<AnnoShape> shapes, QList<ArrowBinding> bindings);

  void reindex();
  // Drops the caches of the ids and of the arrows glued to them (one level).
  void invalidate(const QSet<AnnoShapeID> &ids);
  void invalidateAll();

  // The render cache is filled by the shape drawing.
  [[nodiscard]] const std::vector<RenderElement> *cachedRenderElements(const AnnoShapeID &id) const;
  void storeRenderElements(const AnnoShapeID &id, std::vector<RenderElement> elements);

  // Mutable access for in-place edits that the caller follows with invalidate().
  [[nodiscard]] AnnoShape *mutableShape(const AnnoShapeID &id);

  // Whether the index and the caches are in step with the shapes: the index
  // names each shape's id at its (last) position and nothing else, every
  // cache entry belongs to a shape of the document (arrow layouts to arrows),
  // and every cached outline, arrow layout and render element list equals
  // what would be computed now. Rebuilds everything it compares, so it is
  // meant for tests and debugging, not for every frame. The failure says
  // which entry is out of step.
  [[nodiscard]] Result<void> checkConsistency() const;
  [[nodiscard]] bool isConsistent() const { return checkConsistency().ok(); }

private:
  QList<AnnoShape> m_shapes;
  QList<ArrowBinding> m_bindings;
  QHash<AnnoShapeID, int> m_indexById;
  QHash<AnnoShapeID, GeometryPtr> m_geometryCache;
  QHash<AnnoShapeID, ArrowInfo> m_arrowInfoCache;
  QHash<AnnoShapeID, std::vector<RenderElement>> m_renderCache;
};

}  // namespace Engine
