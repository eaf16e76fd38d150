#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

// The grip of a pixelate box's corners and edges, and the scale grip of a
// picture: a small white rounded square or bar inside a larger invisible
// square that takes the press. It has no behaviour of its own.
struct StudioRegionHandle {
  static constexpr double kHitSide = 22;

  bool isCorner = false;
  // For an edge grip: on the top or bottom edge (a wide bar).
  bool isHorizontal = false;

  [[nodiscard]] QSizeF gripSize() const;
  // The square around `centre` that takes the press.
  [[nodiscard]] static QRectF hitRect(QPointF centre);
  void paint(QPainter &painter, QPointF centre) const;
};
