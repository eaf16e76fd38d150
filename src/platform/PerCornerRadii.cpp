#include "PerCornerRadii.h"

#include <algorithm>

QPainterPath PerCornerRadii::path(const QRectF &rect, const PerCornerRadii &radii) {
  const qreal half = std::min(rect.width(), rect.height()) * 0.5;
  const auto clamp = [half](qreal r) { return std::max<qreal>(0, std::min(half, r)); };
  const qreal tl = clamp(radii.topLeft);
  const qreal tr = clamp(radii.topRight);
  const qreal br = clamp(radii.bottomRight);
  const qreal bl = clamp(radii.bottomLeft);
  const qreal minX = rect.left();
  const qreal maxX = rect.right();
  const qreal minY = rect.top();
  const qreal maxY = rect.bottom();

  // Qt's arc angles turn counter-clockwise on screen; each corner turns clockwise.
  QPainterPath path;
  path.moveTo(minX + tl, minY);
  path.lineTo(maxX - tr, minY);
  if (tr > 0) path.arcTo(QRectF(maxX - 2 * tr, minY, 2 * tr, 2 * tr), 90, -90);
  path.lineTo(maxX, maxY - br);
  if (br > 0) path.arcTo(QRectF(maxX - 2 * br, maxY - 2 * br, 2 * br, 2 * br), 0, -90);
  path.lineTo(minX + bl, maxY);
  if (bl > 0) path.arcTo(QRectF(minX, maxY - 2 * bl, 2 * bl, 2 * bl), 270, -90);
  path.lineTo(minX, minY + tl);
  if (tl > 0) path.arcTo(QRectF(minX, minY, 2 * tl, 2 * tl), 180, -90);
  path.closeSubpath();
  return path;
}
