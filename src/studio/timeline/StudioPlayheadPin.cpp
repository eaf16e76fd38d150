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

struct Stem {
  double left = 0;
  double right = 0;
};

double cornerRadiusWithin(const QRectF &rect, double headHeight, double cornerRadius) {
  return std::min({std::min(rect.height(), headHeight) / 2, cornerRadius, rect.width() / 2});
}

Stem stemWithin(const QRectF &rect, double r, double stemOffset, double stemWidth) {
  const double halfStem = stemWidth / 2;
  const double low = rect.left() + r + halfStem;
  const double high = rect.right() - r - halfStem;
  const double centre = std::clamp(rect.center().x() + stemOffset, std::min(low, high), std::max(low, high));
  return {centre - halfStem, centre + halfStem};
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
  const double r = cornerRadiusWithin(rect, headHeight, cornerRadius);
  const Stem stem = stemWithin(rect, r, stemOffset, stemWidth);
  const double fillet = std::max(
      0.0, std::min({filletRadius, stem.left - (rect.left() + r), rect.right() - r - stem.right, rect.height() - head}));
  const double y = rect.top() + head;
  path.moveTo(rect.left() + r, rect.top());
  roundCorner(path, rect.topRight(), QPointF(rect.right(), y), r);
  roundCorner(path, QPointF(rect.right(), y), QPointF(stem.right, y), r);
  roundCorner(path, QPointF(stem.right, y), QPointF(stem.right, rect.bottom()), fillet);
  path.lineTo(stem.right, rect.bottom());
  path.lineTo(stem.left, rect.bottom());
  roundCorner(path, QPointF(stem.left, y), QPointF(rect.left(), y), fillet);
  roundCorner(path, QPointF(rect.left(), y), rect.topLeft(), r);
  roundCorner(path, rect.topLeft(), rect.topRight(), r);
  path.closeSubpath();
  return path;
}

StudioPlayheadPin::Split StudioPlayheadPin::split(const QRectF &rect, double headHeight, double stemOffset,
                                                  const QTransform &toDevice, double stemWidth, double cornerRadius,
                                                  double filletRadius) {
  // The cut lies on a whole device row, so the head's and the stem's edges meet
  // without a seam; under a rotation or a flip nothing is cut.
  const auto whole = [&]() -> Split {
    return {path(rect, headHeight, stemOffset, stemWidth, cornerRadius, filletRadius), {}};
  };
  const double scale = toDevice.m22();
  if (toDevice.type() > QTransform::TxScale || !(scale > 0)) return whole();
  const double belowFillets = rect.top() + std::min(rect.height(), headHeight) + filletRadius;
  const double cut = (std::ceil(belowFillets * scale + toDevice.dy()) + 1 - toDevice.dy()) / scale;
  if (!(cut < rect.bottom())) return whole();
  const QRectF top(rect.left(), rect.top(), rect.width(), cut - rect.top());
  const Stem stem = stemWithin(rect, cornerRadiusWithin(rect, headHeight, cornerRadius), stemOffset, stemWidth);
  return {path(top, headHeight, stemOffset, stemWidth, cornerRadius, filletRadius),
          QRectF(stem.left, cut, stem.right - stem.left, rect.bottom() - cut)};
}
