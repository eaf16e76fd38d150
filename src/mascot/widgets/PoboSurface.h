#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;
class QWidget;

// The mascot's glass surface: a soft black shadow (22 %) of `shadowRadius`
// dropped by radius / 2.4, the kit's regular glass in `shape`, and an ink
// hairline (10 %, half a point) over it.
namespace PoboSurface {

void paintBelow(QPainter &painter, const QPainterPath &shape, double shadowRadius, const QWidget *widget);
void paintOutline(QPainter &painter, const QPainterPath &shape, const QWidget *widget);

// A soft shadow of `shape` in `color`, blurred by about `radius` points.
void paintShadow(QPainter &painter, const QPainterPath &shape, double radius, QPointF offset, const QColor &color);

}  // namespace PoboSurface

// Plain text laid out in lines: wrapped at a width, at most `maxLines` lines,
// the last one cut with "…" when the text goes on. Never rich text.
struct PoboTextBlock {
  QStringList lines;
  double width = 0;   // of the widest line
  double height = 0;  // lines times the line spacing

  static PoboTextBlock layout(const QString &text, const QFont &font, double maxWidth, int maxLines);
  // One line, cut at the end to `maxWidth`.
  static PoboTextBlock singleLine(const QString &text, const QFont &font, double maxWidth);

  // Draws the lines from `topLeft` down.
  void paint(QPainter &painter, QPointF topLeft, const QFont &font, const QColor &color) const;
};
