#pragma once

#include <QPainterPath>
#include <QRectF>

// Outlines the mascot's windows draw, in view coordinates (y downwards).
namespace PoboShapes {

// The balloon: a rounded body with a triangular tail 14 wide at its base and
// `tail` high, on the top edge when `below`, else on the bottom edge. `tailX`
// is the tip's distance from the left edge, kept `radius` + 8 from either end
// of the body.
[[nodiscard]] QPainterPath bubble(const QRectF &rect, double tailX, bool below, double tail = 8, double radius = 12);

// A rounded rectangle with its own radius for each corner (top-left,
// top-right, bottom-right, bottom-left).
[[nodiscard]] QPainterPath unevenRoundedRect(const QRectF &rect, double topLeft, double topRight, double bottomRight,
                                            double bottomLeft);

}  // namespace PoboShapes
