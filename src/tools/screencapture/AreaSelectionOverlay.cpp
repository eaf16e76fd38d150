#include "AreaSelectionOverlay.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kVeilAlpha = 100;
const QColor kSelectionEdge(10, 132, 255);

}  // namespace

AreaSelectionOverlay::AreaSelectionOverlay(QImage frozen, Purpose purpose, QWidget *parent)
    : SelectionOverlay(std::move(frozen), parent), m_purpose(purpose) {
  setObjectName(purpose == Purpose::text ? QStringLiteral("textSelection") : QStringLiteral("areaSelection"));
}

QString AreaSelectionOverlay::modeText(Purpose purpose) {
  return purpose == Purpose::text ? tr("Capture Text") : tr("Capture Area");
}

QString AreaSelectionOverlay::instructionText(Purpose purpose) {
  return purpose == Purpose::text ? tr("Drag over the text to copy it · Esc to cancel")
                                  : tr("Drag over the area to capture · Esc to cancel");
}

QRect AreaSelectionOverlay::span(QPoint from, QPoint to) {
  return QRect(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
               QSize(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())));
}

void AreaSelectionOverlay::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const QRect selection = m_anchor ? span(*m_anchor, m_pointer) : QRect();
  paintFrozen(painter, selection, kVeilAlpha);
  if (!m_anchor) paintHint(painter, modeText(m_purpose), instructionText(m_purpose));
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
  // The hint follows the pointer from screen to screen.
  update();
}

void AreaSelectionOverlay::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !m_anchor) return;
  m_pointer = toPixels(event->position());
  const QRect selection = span(*m_anchor, m_pointer);
  m_anchor.reset();
  update();
  if (!selection.isEmpty()) Q_EMIT selected(selection);
}
