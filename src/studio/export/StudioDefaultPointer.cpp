#include "StudioDefaultPointer.h"

#include "recording/PointerActivityRecorder.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace StudioDefaultPointer {

std::optional<PointerArtwork> artwork() {
  static const std::optional<PointerArtwork> drawn = [] {
    // The usual arrow, 14 × 22 pixels with its tip at the hot spot.
    QImage image(14, 22, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainterPath arrow;
    arrow.moveTo(2, 2);
    arrow.lineTo(2, 36);
    arrow.lineTo(10, 28);
    arrow.lineTo(16, 41);
    arrow.lineTo(21, 39);
    arrow.lineTo(15, 27);
    arrow.lineTo(26, 27);
    arrow.closeSubpath();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(0.5, 0.5);
    painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::black);
    painter.drawPath(arrow);
    painter.end();
    XInputCapture::CursorImage cursor;
    cursor.image = image;
    cursor.hotSpot = QPoint(1, 1);
    return PointerArtworkCapture::capture(cursor, QStringLiteral("pointer-default"));
  }();
  return drawn;
}

}  // namespace StudioDefaultPointer
