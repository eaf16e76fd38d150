#include "StudioPlayheadPin.h"

#include <algorithm>
#include <cmath>

namespace {

QPointF unit(QPointF v) {
  const double length = std::hypot(v.x(), v.y());
  return length > 0 ? v / length : QPointF();
}

// A round corner at `corner` from the current point towards `next`, tangent
// to both lines; a plain corner when the radius is 0.
void roundCorner(QPainterPath &path, QPointF corner, QPointF next, double radius) {
  if (!(radius > 0)) {
    path.lineTo(corner);
    return;
  }
  const QPointF in = unit(corner - path.currentPosition());
  const QPointF out = unit(next - corner);
  const QPointF start = corner - in * radius;
  const QPointF end = corner + out * radius;
  // The cubic nearest to a quarter circle.
  constexpr double k = 0.5522847498;
  path.lineTo(start);
  path.cubicTo(start + in * radius * k, end - out * radius * k, end);
}

}  // namespace

StudioPlayheadPin StudioPlayheadPin::place(double x, double left, double areaWidth, double growth) {
  StudioPlayheadPin pin;
  const double w = std::max(areaWidth, 1.0);
  const double g = std::clamp(growth, 0.0, 1.0);
  pin.x = x;
  pin.width = kRestWidth + (kActiveWidth - kRestWidth) * g;
  pin.headHeight = kRestHead + (kActiveHead - kRestHead) * g;
  pin.pinX = std::min(w - pin.width / 2, x);
  pin.isVisible = x >= left - 2 && x <= w + 2;
  return pin;
}

QRectF StudioPlayheadPin::frame(double areaHeight) const {
  return {pinX - width / 2, kTop, width, std::max(areaHeight - kTop, 0.0)};
}

QPainterPath StudioPlayheadPin::path(const QRectF &rect, double headHeight, double stemOffset, double stemWidth,
                                     double cornerRadius, double filletRadius) {
  QPainterPath path;
  if (rect.isEmpty()) return path;
  const double head = std::min(rect.height(), headHeight);
  const double r = std::min({head / 2, cornerRadius, rect.width() / 2});
  const double halfStem = stemWidth / 2;
  const double low = rect.left() + r + halfStem;
  const double high = rect.right() - r - halfStem;
  const double centre = std::clamp(rect.center().x() + stemOffset, std::min(low, high), std::max(low, high));
  const double stemLeft = centre - halfStem;
  const double stemRight = centre + halfStem;
  const double fillet = std::max(
      0.0, std::min({filletRadius, stemLeft - (rect.left() + r), rect.right() - r - stemRight, rect.height() - head}));
  const double y = rect.top() + head;
  path.moveTo(rect.left() + r, rect.top());
  roundCorner(path, rect.topRight(), QPointF(rect.right(), y), r);
  roundCorner(path, QPointF(rect.right(), y), QPointF(stemRight, y), r);
  roundCorner(path, QPointF(stemRight, y), QPointF(stemRight, rect.bottom()), fillet);
  path.lineTo(stemRight, rect.bottom());
  path.lineTo(stemLeft, rect.bottom());
  roundCorner(path, QPointF(stemLeft, y), QPointF(rect.left(), y), fillet);
  roundCorner(path, QPointF(rect.left(), y), rect.topLeft(), r);
  roundCorner(path, rect.topLeft(), rect.topRight(), r);
  path.closeSubpath();
  return path;
}
