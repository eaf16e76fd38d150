#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// A small label on the canvas: white medium 11-point text on a dark capsule.
namespace StudioCanvasBadge {

// The capsule's size for `text`.
[[nodiscard]] QSizeF size(const QString &text);
// Draws the badge with its top-left corner at `topLeft`.
void paint(QPainter &painter, QPointF topLeft, const QString &text);

}  // namespace StudioCanvasBadge
