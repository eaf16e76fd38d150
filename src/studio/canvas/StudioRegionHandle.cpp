#include "StudioRegionHandle.h"

#include "ui/Drawing.h"

#include <QPainter>

QSizeF StudioRegionHandle::gripSize() const {
  if (isCorner) return {9, 9};
  return isHorizontal ? QSizeF(18, 5) : QSizeF(5, 18);
}

QRectF StudioRegionHandle::hitRect(QPointF centre) {
  return {centre.x() - kHitSide / 2, centre.y() - kHitSide / 2, kHitSide, kHitSide};
}

void StudioRegionHandle::paint(QPainter &painter, QPointF centre) const {
  const QSizeF size = gripSize();
  const QRectF grip(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // A tight shadow half a point down.
  painter.fillPath(Drawing::continuousRoundedRect(grip.translated(0, 0.5).adjusted(-0.75, -0.75, 0.75, 0.75), 2.5),
                   QColor::fromRgbF(0, 0, 0, 0.35f));
  const QPainterPath shape = Drawing::continuousRoundedRect(grip, 2);
  painter.fillPath(shape, Qt::white);
  painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.18f), 0.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(Drawing::continuousRoundedRect(grip.adjusted(0.25, 0.25, -0.25, -0.25), 2));
  painter.restore();
}
