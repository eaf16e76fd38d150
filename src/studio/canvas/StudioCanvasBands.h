#pragma once

#include <QPainter>
#include <QRegion>

namespace studiocanvas {

// The raster engine hands a fill of many spans to worker threads and waits
// for them; beside the pool's compositor and motion builds that wait costs the
// GUI thread more than the fill. In bands of 32 device rows (two spans a row
// at most here) each fill stays on the GUI thread. Only for pictures blended
// whole, whose pixels a clip leaves alone: a stroke's edges it would cut.
constexpr int kBandRows = 32;

// Runs `draw` once for each band of `area` (device pixels), clipped to the band within `keep`.
template <typename Draw>
void paintInBands(QPainter &painter, const QRect &area, const QRegion &keep, const Draw &draw) {
  const QTransform world = painter.worldTransform();
  for (int top = area.top(); top <= area.bottom(); top += kBandRows) {
    const QRegion band = keep.intersected(QRect(area.left(), top, area.width(), kBandRows));
    if (band.isEmpty()) continue;
    painter.save();
    painter.resetTransform();
    painter.setClipRegion(band, Qt::IntersectClip);
    painter.setWorldTransform(world);
    draw();
    painter.restore();
  }
}

}  // namespace studiocanvas
