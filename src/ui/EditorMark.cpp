#include "EditorMark.h"

#include "ui/AppearanceScope.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

EditorMark::EditorMark(qreal size, DynamicColor dot, std::optional<DynamicColor> stroke, QWidget *parent)
    : QWidget(parent), m_size(size), m_dot(std::move(dot)), m_stroke(std::move(stroke)) {
  AppearanceScope::repaintOnChange(this);
  setFixedSize(sizeHint());
  setAccessibleName(QString());
}

QSize EditorMark::sizeHint() const { return QSize(int(std::ceil(m_size)), int(std::ceil(m_size))); }

QPainterPath EditorMark::corners(const QRectF &box) {
  const qreal unit = box.width() / 254.0;
  const auto at = [&](qreal x, qreal y) { return QPointF(box.left() + x * unit, box.top() + y * unit); };
  QPainterPath corners;
  corners.moveTo(at(44, 94));
  corners.lineTo(at(44, 78));
  corners.quadTo(at(44, 44), at(78, 44));
  corners.lineTo(at(94, 44));
  corners.moveTo(at(160, 44));
  corners.lineTo(at(176, 44));
  corners.quadTo(at(210, 44), at(210, 78));
  corners.lineTo(at(210, 94));
  corners.moveTo(at(44, 160));
  corners.lineTo(at(44, 176));
  corners.quadTo(at(44, 210), at(78, 210));
  corners.lineTo(at(94, 210));
  return corners;
}

void EditorMark::paint(QPainter &painter, const QRectF &box, const QColor &stroke, const QColor &dot) {
  const qreal unit = box.width() / 254.0;
  const auto at = [&](qreal x, qreal y) { return QPointF(box.left() + x * unit, box.top() + y * unit); };
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(stroke, 34 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  pen.setMiterLimit(10);
  painter.strokePath(corners(box), pen);
  QPainterPath circle;
  circle.addEllipse(QRectF(at(156, 156), QSizeF(72 * unit, 72 * unit)));
  painter.fillPath(circle, dot);
  painter.restore();
}

void EditorMark::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const QColor stroke = m_stroke.value_or(Color::primary()).resolve(this);
  paint(painter, QRectF(0, 0, m_size, m_size), stroke, m_dot.resolve(this));
}
