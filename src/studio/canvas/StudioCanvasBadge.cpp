#include "StudioCanvasBadge.h"

#include "ui/Drawing.h"
#include "ui/Font.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
// NOTE (Qt 6.4): no font feature switch for tabular figures yet (6.7).
QFont badgeFont() { return Font::system(11, QFont::Medium); }
}  // namespace

namespace StudioCanvasBadge {

QSizeF size(const QString &text) {
  const QFontMetricsF metrics(badgeFont());
  return {metrics.horizontalAdvance(text) + 18, metrics.height() + 10};
}

void paint(QPainter &painter, QPointF topLeft, const QString &text) {
  const QRectF place(topLeft, size(text));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(Drawing::capsule(place), QColor::fromRgbF(0, 0, 0, 0.62f));
  painter.setFont(badgeFont());
  painter.setPen(Qt::white);
  painter.drawText(place, Qt::AlignCenter, text);
  painter.restore();
}

}  // namespace StudioCanvasBadge
