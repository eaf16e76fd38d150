#pragma once

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>

class QPainterPath;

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

// What a paint of `area` (in the painter's coordinates) covers, before the
// painter's world transform, and the part of it the paint event repaints.
struct Extent {
  QRect covered;
  QRegion keep;
  // Small enough to draw at once.
  bool isSingleBand = false;
};
[[nodiscard]] Extent extentOf(const QPainter &painter, const QRectF &area);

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

// Runs `draw` once for each rectangle of `region` (in the painter's
// coordinates before its world transform), clipped to it: paintWithin with
// one band. A picture drawn unscaled within one rectangle is copied or
// blended straight into the device; within a clip of several rectangles the
// engine takes it through spans, a tall one on the pool.
template <typename Draw>
void withinEachRectangle(QPainter &painter, const QRegion &region, const Draw &draw) {
  const QRect bounds = region.boundingRect();
  if (!bounds.isEmpty()) paintWithin(painter, bounds, region, bounds.height(), draw);
}

// `draw`, which paints a shape within `area` (in the painter's coordinates),
// in bands within what the paint event repaints.
template <typename Draw>
void paint(QPainter &painter, const QRectF &area, const Draw &draw) {
  const Extent extent = extentOf(painter, area);
  if (extent.isSingleBand) {
    draw();
    return;
  }
  paintWithin(painter, extent.covered, extent.keep, kRows, draw);
}

// `path` filled in bands, as `paint` would: but a band that crosses only
// straight edges of the path fills just the path's part within it. Every band
// rasterises the whole outline it is given, so a tall panel's outline, whole
// in each of its bands, costs about 1 ms for 600 rows, and cut, a third of
// that. A band that holds a curve fills the whole outline, so curves keep
// their pixels.
void fillPath(QPainter &painter, const QPainterPath &path, const QBrush &brush);

}  // namespace paintbands
