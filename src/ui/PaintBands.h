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
// they curve: enough for corners of up to about 32 pixels' radius.
constexpr int kRows = 16;

// Runs `draw` once for each rectangle of each band of `rows` rows of `area`
// within `keep`, clipped to it; both in the painter's coordinates before its
// world transform.
template <typename Draw>
void paintWithin(QPainter &painter, const QRect &area, const QRegion &keep, int rows, const Draw &draw) {
  const QTransform world = painter.worldTransform();
  for (int top = area.top(); top <= area.bottom(); top += rows)
    for (const QRect &piece : keep.intersected(QRect(area.left(), top, area.width(), rows))) {
      painter.save();
      painter.resetTransform();
      painter.setClipRect(piece, Qt::IntersectClip);
      painter.setWorldTransform(world);
      draw();
      painter.restore();
    }
}

// `draw`, which paints a shape within `area` (in the painter's coordinates),
// in bands within what the paint event repaints.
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
  if (covered.height() <= kRows && keep.rectCount() <= 1) {
    draw();
    return;
  }
  paintWithin(painter, covered, keep, kRows, draw);
}

}  // namespace paintbands
