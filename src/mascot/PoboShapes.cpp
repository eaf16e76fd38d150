#include "PoboShapes.h"

#include <algorithm>

namespace PoboShapes {

QPainterPath bubble(const QRectF &rect, double tailX, bool below, double tail, double radius) {
  const QRectF body(rect.left(), below ? rect.top() + tail : rect.top(), rect.width(), rect.height() - tail);
  double tx = rect.left() + tailX;
  tx = std::max(tx, body.left() + radius + 8);
  tx = std::min(tx, body.right() - radius - 8);
  const double d = 2 * radius;
  QPainterPath path;
  path.moveTo(body.left() + radius, body.top());
  if (below) {
    path.lineTo(tx - 7, body.top());
    path.lineTo(tx, rect.top());
    path.lineTo(tx + 7, body.top());
  }
  path.lineTo(body.right() - radius, body.top());
  path.arcTo(QRectF(body.right() - d, body.top(), d, d), 90, -90);
  path.lineTo(body.right(), body.bottom() - radius);
  path.arcTo(QRectF(body.right() - d, body.bottom() - d, d, d), 0, -90);
  if (!below) {
    path.lineTo(tx + 7, body.bottom());
    path.lineTo(tx, rect.bottom());
    path.lineTo(tx - 7, body.bottom());
  }
  path.lineTo(body.left() + radius, body.bottom());
  path.arcTo(QRectF(body.left(), body.bottom() - d, d, d), 270, -90);
  path.lineTo(body.left(), body.top() + radius);
  path.arcTo(QRectF(body.left(), body.top(), d, d), 180, -90);
  path.closeSubpath();
  return path;
}

QPainterPath unevenRoundedRect(const QRectF &rect, double topLeft, double topRight, double bottomRight, double bottomLeft) {
  QPainterPath path;
  path.moveTo(rect.left() + topLeft, rect.top());
  path.lineTo(rect.right() - topRight, rect.top());
  if (topRight > 0) path.arcTo(QRectF(rect.right() - 2 * topRight, rect.top(), 2 * topRight, 2 * topRight), 90, -90);
  path.lineTo(rect.right(), rect.bottom() - bottomRight);
  if (bottomRight > 0)
    path.arcTo(QRectF(rect.right() - 2 * bottomRight, rect.bottom() - 2 * bottomRight, 2 * bottomRight, 2 * bottomRight),
               0, -90);
  path.lineTo(rect.left() + bottomLeft, rect.bottom());
  if (bottomLeft > 0)
    path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bottomLeft, 2 * bottomLeft, 2 * bottomLeft), 270, -90);
  path.lineTo(rect.left(), rect.top() + topLeft);
  if (topLeft > 0) path.arcTo(QRectF(rect.left(), rect.top(), 2 * topLeft, 2 * topLeft), 180, -90);
  path.closeSubpath();
  return path;
}

}  // namespace PoboShapes
