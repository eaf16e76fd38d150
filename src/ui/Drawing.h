#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;

// Shapes and strokes shared by the kit's painted controls.
namespace Drawing {

// A rounded rectangle with continuous ("squircle") corners: each corner eases
// from the straight edge into a circular arc of `radius` over a longer run, so
// that the curvature has no jump. The radius is limited to half the shorter
// side; a capsule is the rounded rectangle whose radius is half its height.
[[nodiscard]] QPainterPath continuousRoundedRect(const QRectF &rect, qreal radius);
[[nodiscard]] QPainterPath capsule(const QRectF &rect);
[[nodiscard]] QPainterPath circle(const QRectF &rect);

// Strokes a continuous rounded rectangle's border wholly inside `rect`: the
// shape is inset by half the line width (its radius too) before stroking.
// Capsules and circles are the rounded rectangles of half their height.
void strokeInside(QPainter &painter, const QRectF &rect, qreal radius, qreal lineWidth, const QBrush &brush);

// A square-cornered border `lineWidth` deep wholly inside `rect`, filled as
// its four edges. Painted in bands (PaintBands.h), a stroke is rasterised
// whole for every band and the edges only within it: for the border of a
// large picture, a fifth of the time.
void frameInside(QPainter &painter, const QRectF &rect, qreal lineWidth, const QColor &color);

// A thin border over a view: a continuous rounded rectangle of `radius`
// stroked inside `rect` with a 0.5-point line of the primary colour at
// `opacity`. It never takes clicks (it is only paint).
void hairline(QPainter &painter, const QRectF &rect, qreal radius, double opacity, bool isDark);

// An image of `color` wherever `alphaMask` covers (same size and pixel ratio).
[[nodiscard]] QImage tinted(const QImage &alphaMask, const QColor &color);

// The colour a fraction `t` (clamped to 0...1) of the way from `from` to `to`,
// each component and alpha alike.
[[nodiscard]] QColor blended(const QColor &from, const QColor &to, double t);

// A soft shadow of `shape` in `color`, blurred by `radius` points and moved by
// `offset`, painted below whatever is drawn next.
void shadow(QPainter &painter, const QPainterPath &shape, const QColor &color, qreal radius, QPointF offset);

// Whether what `painter` draws lands on its device's pixels one for one, at
// the device's pixel ratio: then a picture kept at that ratio may stand in
// for drawing again. Not so when drawn scaled or shifted by part of a pixel.
[[nodiscard]] bool fallsOnDevicePixels(const QPainter &painter);

}  // namespace Drawing
