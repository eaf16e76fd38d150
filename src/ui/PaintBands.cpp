#include "PaintBands.h"

#include <QPainterPath>

#include <algorithm>
#include <utility>
#include <vector>

namespace paintbands {

namespace {

// Past this many elements, cutting the path for each band costs more than
// rasterising it whole.
constexpr int kMostElementsToCut = 64;

// The rows, before the world transform, that each curve of `path` may reach:
// its control points' extent.
std::vector<std::pair<double, double>> curveRows(const QPainterPath &path, const QTransform &world) {
  std::vector<std::pair<double, double>> rows;
  const int count = path.elementCount();
  for (int i = 1; i < count; ++i) {
    if (path.elementAt(i).type != QPainterPath::CurveToElement) continue;
    double top = world.map(QPointF(path.elementAt(i - 1))).y();
    double bottom = top;
    for (int k = i; k < std::min(i + 3, count); ++k) {
      const double y = world.map(QPointF(path.elementAt(k))).y();
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
    rows.emplace_back(top, bottom);
  }
  return rows;
}

}  // namespace

Extent extentOf(const QPainter &painter, const QRectF &area) {
  Extent extent;
  extent.covered = painter.worldTransform().mapRect(area).toAlignedRect().adjusted(-1, -1, 1, 1);
  extent.keep = QRegion(extent.covered);
  // The repainted region is in device pixels: here those less the offset of a
  // widget drawn into another's painter, when no scale lies between them.
  const QPaintEngine *engine = painter.paintEngine();
  const QTransform base = painter.worldTransform().inverted() * painter.deviceTransform();
  if (engine && !engine->systemClip().isEmpty() && base.type() <= QTransform::TxTranslate)
    extent.keep &= engine->systemClip().translated(-qRound(base.dx()), -qRound(base.dy()));
  extent.isSingleBand = extent.covered.height() <= kRows && extent.keep.rectCount() <= 1;
  return extent;
}

void fillPath(QPainter &painter, const QPainterPath &path, const QBrush &brush) {
  const QTransform world = painter.worldTransform();
  const Extent extent = extentOf(painter, path.controlPointRect());
  if (extent.isSingleBand) {
    painter.fillPath(path, brush);
    return;
  }
  if (path.elementCount() > kMostElementsToCut || world.type() > QTransform::TxScale) {
    paintWithin(painter, extent.covered, extent.keep, kRows, [&] { painter.fillPath(path, brush); });
    return;
  }
  const QTransform toPath = world.inverted();
  const std::vector<std::pair<double, double>> curves = curveRows(path, world);
  for (int top = extent.covered.top(); top <= extent.covered.bottom(); top += kRows) {
    const QRect band(extent.covered.left(), top, extent.covered.width(), kRows);
    const QRegion shown = extent.keep.intersected(band);
    if (shown.isEmpty()) continue;
    // Rows top to top + kRows; a curve touching them keeps the whole outline.
    const bool holdsCurve = std::any_of(curves.begin(), curves.end(), [&](const std::pair<double, double> &rows) {
      return rows.first < top + kRows + 1 && rows.second > top - 1;
    });
    QPainterPath cut;
    if (!holdsCurve) {
      QPainterPath within;
      within.addRect(toPath.mapRect(QRectF(band)));
      cut = path.intersected(within);
    }
    paintWithin(painter, band, shown, kRows, [&] { painter.fillPath(holdsCurve ? path : cut, brush); });
  }
}

}  // namespace paintbands
