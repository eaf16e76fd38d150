#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

class QPainter;
class QPainterPath;
class QRectF;

// The drawn tray image shown while a screen recording runs or is paused: the
// capture symbol (three corner strokes and a red dot) and the elapsed time on
// a tinted rounded background. Sizes are in device-independent pixels.
namespace MenuBarStatusImage {

// 20 high and ceil(25 + text width + 6) wide, at the given pixel ratio. The
// colours follow the appearance, not the tray's tint: it is not a template image.
[[nodiscard]] QImage recording(const QString &clock, bool dark, qreal devicePixelRatio = 1);

// Whole seconds, truncated, negatives as 0: "m:ss" below an hour, "h:mm:ss" from then on.
[[nodiscard]] QString clock(double seconds);

// "JetBrains Mono" Medium when registered, else the system's fixed font in medium weight.
[[nodiscard]] QFont monoFont(qreal pixelSize);

// The symbol in `square`, drawn from a 254-unit design space.
void drawSymbol(QPainter &painter, const QRectF &square, const QColor &ink, const QColor &dot);

// The three corner strokes in design units (y down).
[[nodiscard]] QPainterPath corners();

}  // namespace MenuBarStatusImage
