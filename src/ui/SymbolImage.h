#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// The application's symbols, drawn as simple strokes in SVG files of our own
// (src/ui/icons) and named like the system symbols the interface asks for
// ("gearshape", "folder", "xmark", ...). One table maps names to files; every
// part of the application takes its symbols from here. A name missing from the
// table draws nothing and gives a null icon.
//
// Thread-safety: every function may be called from any thread.
namespace SymbolImage {

[[nodiscard]] bool contains(const QString &name);
[[nodiscard]] QStringList names();

// The side of the square a symbol of `pointSize` occupies (a symbol is sized
// like a glyph of a font of that size).
[[nodiscard]] qreal boxSide(qreal pointSize);

// The symbol's coverage as an alpha image for a symbol of `pointSize` and
// `weight`, rendered for `devicePixelRatio`; null for an unknown name.
[[nodiscard]] QImage mask(const QString &name, qreal pointSize, QFont::Weight weight, qreal devicePixelRatio);

// Paints the symbol in `color`, centred on `centre`.
void paint(QPainter &painter, const QString &name, QPointF centre, qreal pointSize, const QColor &color,
           QFont::Weight weight = QFont::Normal);

// A symbol, `spacing` points, then a one-line text, centred together in
// `bounds`; no symbol when `name` is empty. Returns the row's width.
qreal paintRow(QPainter &painter, const QRectF &bounds, const QString &name, qreal symbolSize, QFont::Weight symbolWeight,
               const QString &text, const QFont &font, const QColor &color, qreal spacing);
// The width such a row takes.
[[nodiscard]] qreal rowWidth(const QString &name, qreal symbolSize, const QString &text, const QFont &font,
                             qreal spacing);

// The symbol as an icon for menus and tool buttons, in `color`.
[[nodiscard]] QIcon icon(const QString &name, const QColor &color, QFont::Weight weight = QFont::Normal);

}  // namespace SymbolImage
