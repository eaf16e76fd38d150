#include "AreaSelectionOverlay.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kVeilAlpha = 100;
const QColor kSelectionEdge(10, 132, 255);

}  // namespace

AreaSelectionOverlay::AreaSelectionOverlay(QImage frozen, QWidget *parent) : SelectionOverlay(std::move(frozen), parent) {
  setObjectName(QStringLiteral("areaSelection"));
}

QRect AreaSelectionOverlay::span(QPoint from, QPoint to) {
  return QRect(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
               QSize(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())));
}

void AreaSelectionOverlay::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const QRect selection = m_anchor ? span(*m_anchor, m_pointer) : QRect();
  paintFrozen(painter, selection, kVeilAlpha);
  if (selection.isEmpty()) return;
  const QRectF outline = toWidget(selection);
  painter.setPen(QPen(kSelectionEdge, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(outline.adjusted(-0.5, -0.5, -0.5, -0.5));
  paintBadge(painter, QStringLiteral("%1 \u00d7 %2").arg(selection.width()).arg(selection.height()),
             outline.bottomRight());
}

void AreaSelectionOverlay::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    m_anchor = toPixels(event->position());
    m_pointer = *m_anchor;
    update();
    return;
  }
  SelectionOverlay::mousePressEvent(event);
}

void AreaSelectionOverlay::mouseMoveEvent(QMouseEvent *event) {
  m_pointer = toPixels(event->position());
  if (m_anchor) update();
}

void AreaSelectionOverlay::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !m_anchor) return;
  m_pointer = toPixels(event->position());
  const QRect selection = span(*m_anchor, m_pointer);
  m_anchor.reset();
  update();
  if (!selection.isEmpty()) Q_EMIT selected(selection);
}
