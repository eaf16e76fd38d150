#pragma once

#include "Engine/Box.h"
#include "Engine/Mat.h"
#include "Engine/Vec.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Engine {

// The outline of one shape in its own space, for hit tests, marquee
// selection, arrow clipping and bounds. An outline never changes after
// construction: vertices, bounds and length are computed once and cached.
// Not thread-safe; it belongs to the document (or computation) that built it.
class Geometry2d {
public:
  Geometry2d(bool isFilled, bool isClosed) : m_isFilled(isFilled), m_isClosed(isClosed) {}
  virtual ~Geometry2d();
  Geometry2d(const Geometry2d &) = delete;
  Geometry2d &operator=(const Geometry2d &) = delete;

  // The inside of a closed outline counts for hit tests and overlaps.
  [[nodiscard]] bool isFilled() const { return m_isFilled; }
  void setFilled(bool filled) { m_isFilled = filled; }
  // The last vertex connects back to the first.
  [[nodiscard]] bool isClosed() const { return m_isClosed; }
  void setClosed(bool closed) { m_isClosed = closed; }

  [[nodiscard]] const std::vector<Vec> &vertices() const;
  [[nodiscard]] const Box &bounds() const;
  [[nodiscard]] Vec center() const { return bounds().center(); }
  [[nodiscard]] double length() const;

  // The point of the outline nearest to p. Without vertices, p itself.
  [[nodiscard]] virtual Vec nearestPoint(Vec p) const;
  // Inside a closed outline whose inside counts (hitInside or isFilled), or
  // within `margin` of the outline.
  [[nodiscard]] virtual bool hitTestPoint(Vec p, double margin, bool hitInside) const;
  [[nodiscard]] virtual double distanceToPoint(Vec p, bool hitInside) const;
  // Where the segment a–b crosses the outline.
  [[nodiscard]] virtual std::vector<Vec> intersectLineSegment(Vec a, Vec b) const;
  // Where the circle crosses the outline.
  [[nodiscard]] virtual std::vector<Vec> intersectCircle(Vec center, double radius) const;
  // Whether the outline touches the area of a closed polygon (marquee selection).
  [[nodiscard]] virtual bool overlapsPolygon(std::span<const Vec> polygon) const;

protected:
  [[nodiscard]] virtual std::vector<Vec> computeVertices() const;
  [[nodiscard]] virtual Box computeBounds() const;
  [[nodiscard]] virtual double computeLength() const;

private:
  bool m_isFilled;
  bool m_isClosed;
  mutable std::optional<std::vector<Vec>> m_vertices;
  mutable std::optional<Box> m_bounds;
  mutable std::optional<double> m_length;
};

using GeometryPtr = std::shared_ptr<const Geometry2d>;

// An outline seen through a matrix. When the matrix cannot be inverted it
// answers from its own (mapped) vertices with the base algorithms.
[[nodiscard]] GeometryPtr transformed(GeometryPtr geometry, const Mat &matrix);

}  // namespace Engine
