#include "StudioPaintLayer.h"

#include <QPainter>
#include <QWidget>

void StudioPaintLayer::paint(QWidget &widget, const QRegion &dirty, qint64 appearance, const Draw &draw, qreal opacity) {
  const QRect visible = widget.visibleRegion().boundingRect();
  if (visible.isEmpty() || !visible.contains(dirty.boundingRect())) {
    const QRect area = dirty.boundingRect();
    if (opacity >= 1) {
      QPainter painter(&widget);
      painter.setClipRegion(dirty);
      draw(painter, area);
      return;
    }
    // Overlapping shapes fade together, not each on its own.
    const qreal ratio = widget.devicePixelRatioF();
    QPixmap layer(area.size() * ratio);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
      QPainter painter(&layer);
      painter.translate(-area.topLeft());
      painter.setClipRegion(dirty);
      draw(painter, area);
    }
    QPainter painter(&widget);
    painter.setClipRegion(dirty);
    painter.setOpacity(opacity);
    painter.drawPixmap(area.topLeft(), layer);
    return;
  }
  const qreal ratio = widget.devicePixelRatioF();
  if (m_picture.isNull() || ratio != m_ratio || appearance != m_appearance || widget.size() != m_widgetSize ||
      m_area.size() != visible.size()) {
    m_picture = QPixmap(visible.size() * ratio);
    m_picture.setDevicePixelRatio(ratio);
    m_picture.fill(Qt::transparent);
    m_ratio = ratio;
    m_appearance = appearance;
    m_widgetSize = widget.size();
    m_area = visible;
    m_stale = visible;
  } else if (visible != m_area) {
    // Scrolled: what stays in view moves over, only the new part is drawn.
    QPixmap moved(m_picture.size());
    moved.setDevicePixelRatio(ratio);
    moved.fill(Qt::transparent);
    {
      QPainter painter(&moved);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.drawPixmap(QPointF(m_area.topLeft() - visible.topLeft()), m_picture);
    }
    m_picture = moved;
    m_stale += QRegion(visible).subtracted(m_area);
    m_area = visible;
  }
  const QRegion redraw = m_stale.intersected(m_area);
  m_stale = QRegion();
  if (!redraw.isEmpty()) {
    QPainter painter(&m_picture);
    painter.translate(-m_area.topLeft());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect &rect : redraw) painter.fillRect(rect, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setClipRegion(redraw);
    draw(painter, redraw.boundingRect());
  }
  QPainter painter(&widget);
  painter.setClipRegion(dirty);
  painter.setOpacity(opacity);
  painter.drawPixmap(m_area.topLeft(), m_picture);
}
