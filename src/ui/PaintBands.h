#pragma once

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

// The raster engine hands a fill of more than about 96 spans (rows, the
// antialiased pixels along edges, the pieces a clip of many rectangles cuts
// them into) to Qt's global pool and sleeps until it is done; while other
// threads keep the processors busy (an export, the timelines' rebuild) the
// pool's threads wait their turn, and the GUI thread with them: up to 8 ms for
// a fill that takes it a few microseconds. Drawn in bands of a few rows, each
// clipped to one rectangle, a fill stays on the GUI thread with the same pixels.
namespace paintbands {

// Three spans a row at most along a shape's steep edges, and some more where
// they curve.
constexpr int kRows = 16;
// Near its top and bottom a rounded shape's edges run flat, a span for each
// pixel along them: a row of a lane's continuous corners takes some 25.
constexpr int kEdgeRows = 4;
constexpr int kEdgeReach = 12;

namespace detail {

template <typename Draw>
void paintBand(QPainter &painter, const QTransform &world, const QRegion &band, const Draw &draw) {
  for (const QRect &piece : band) {
    painter.save();
    painter.resetTransform();
    painter.setClipRect(piece, Qt::IntersectClip);
    painter.setWorldTransform(world);
    draw();
    painter.restore();
  }
}

}  // namespace detail

// Runs `draw` once for each rectangle of each band of `rows` rows of `area`
// within `keep`, clipped to it; both in the painter's coordinates before its
// world transform.
template <typename Draw>
void paintWithin(QPainter &painter, const QRect &area, const QRegion &keep, int rows, const Draw &draw) {
  const QTransform world = painter.worldTransform();
  for (int top = area.top(); top <= area.bottom(); top += rows)
    detail::paintBand(painter, world, keep.intersected(QRect(area.left(), top, area.width(), rows)), draw);
}

// `draw`, which paints a shape within `area` (in the painter's coordinates),
// in bands within what the paint event repaints: thin ones along the top and
// bottom of `area`, where a rounded shape's edges run flat.
template <typename Draw>
void paint(QPainter &painter, const QRectF &area, const Draw &draw) {
  const QRect covered = painter.worldTransform().mapRect(area).toAlignedRect().adjusted(-1, -1, 1, 1);
  QRegion keep(covered);
  // The repainted region is in device pixels: here those less the offset of a
  // widget drawn into another's painter, when no scale lies between them.
  const QPaintEngine *engine = painter.paintEngine();
  const QTransform base = painter.worldTransform().inverted() * painter.deviceTransform();
  if (engine && !engine->systemClip().isEmpty() && base.type() <= QTransform::TxTranslate)
    keep &= engine->systemClip().translated(-qRound(base.dx()), -qRound(base.dy()));
  if (covered.height() <= kEdgeRows && keep.rectCount() <= 1) {
    draw();
    return;
  }
  const QTransform world = painter.worldTransform();
  const int end = covered.bottom() + 1;
  for (int top = covered.top(); top < end;) {
    const bool nearEdge = top < covered.top() + kEdgeReach || top >= end - kEdgeReach;
    const int bottom = std::min(end, top + (nearEdge ? kEdgeRows : std::min(kRows, end - kEdgeReach - top)));
    detail::paintBand(painter, world, keep.intersected(QRect(covered.left(), top, covered.width(), bottom - top)),
                      draw);
    top = bottom;
  }
}

}  // namespace paintbands
