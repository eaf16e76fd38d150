#pragma once

#include "ui/DynamicColor.h"

#include <QWidget>

#include <optional>

class QPainter;
class QPainterPath;

// The product's mark: three rounded viewfinder corners and a dot in the
// fourth (bottom-right) corner, drawn at any size. Every picture of it that
// is not snapped to a pixel grid is drawn by paint().
class EditorMark : public QWidget {
  Q_OBJECT
public:
  // `stroke` is the colour of the corners (the primary label colour when absent).
  EditorMark(qreal size, DynamicColor dot, std::optional<DynamicColor> stroke = std::nullopt, QWidget *parent = nullptr);

  // Draws the mark into the square `box`: on a 254-unit grid, corner strokes
  // 34 units wide with round caps and joins, the dot a circle of 72 units at (156, 156).
  static void paint(QPainter &painter, const QRectF &box, const QColor &stroke, const QColor &dot);
  // The centre lines of the three corner strokes in the square `box`.
  [[nodiscard]] static QPainterPath corners(const QRectF &box);

  [[nodiscard]] QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  qreal m_size;
  DynamicColor m_dot;
  std::optional<DynamicColor> m_stroke;
};
