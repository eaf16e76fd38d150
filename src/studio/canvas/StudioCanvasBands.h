#pragma once

#include "ui/PaintBands.h"

namespace studiocanvas {

// Pictures blended whole take two spans a row at most here, so their bands can
// be twice as tall as a shape's.
constexpr int kBandRows = 32;

// Runs `draw` once for each band of `area` (device pixels), clipped to the band within `keep`.
template <typename Draw>
void paintInBands(QPainter &painter, const QRect &area, const QRegion &keep, const Draw &draw) {
  paintbands::paintWithin(painter, area, keep, kBandRows, draw);
}

}  // namespace studiocanvas
