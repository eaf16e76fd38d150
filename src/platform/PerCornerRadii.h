#pragma once

#include <QPainterPath>
#include <QRectF>

// Four corner radii of a rectangle, in points. Qt's y grows downward, so the
// top corners are those at the rectangle's smaller y.
struct PerCornerRadii {
  qreal topLeft = 0;
  qreal topRight = 0;
  qreal bottomLeft = 0;
  qreal bottomRight = 0;

  bool operator==(const PerCornerRadii &) const = default;

  // The closed outline of `rect` with each corner rounded by its own circular
  // arc. Each radius is limited to half the shorter side; 0 (or less) gives a
  // sharp corner. Runs clockwise on screen: top edge left to right, right edge
  // down, bottom edge right to left, left edge up. Pure; any thread.
  [[nodiscard]] static QPainterPath path(const QRectF &rect, const PerCornerRadii &radii);
};
