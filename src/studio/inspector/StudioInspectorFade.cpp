#include "StudioInspectorFade.h"

#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cmath>

StudioInspectorFade::StudioInspectorFade(QWidget &widget, qreal fadeStart) : QGraphicsEffect(&widget), m_widget(widget) {
  QLinearGradient mask(0, 0, 0, 1);
  mask.setCoordinateMode(QGradient::ObjectMode);
  mask.setColorAt(0, Qt::black);
  mask.setColorAt(fadeStart, Qt::black);
  mask.setColorAt(1, Qt::transparent);
  m_mask = QBrush(mask);
}

void StudioInspectorFade::draw(QPainter *painter) {
  const QTransform world = painter->worldTransform();
  const QRect whole = m_widget.rect();
  if (whole.isEmpty()) return;
  const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
  // Where the widget stands on the device; a painter that scales or turns it gets the whole widget.
  const bool shifted = world.type() <= QTransform::TxTranslate && world.dx() == std::floor(world.dx()) &&
                       world.dy() == std::floor(world.dy());
  const QPoint origin = shifted ? QPoint(int(world.dx()), int(world.dy())) : QPoint();
  // The repainted part: the painter's system clip, which the widget's
  // repaint sets to the dirty area (device pixels, from the device's origin).
  // A part would start between device pixels at a fractional ratio: the whole widget then.
  QRect part = whole;
  const QRegion clip = painter->paintEngine() ? painter->paintEngine()->systemClip() : QRegion();
  if (shifted && ratio == std::floor(ratio) && !clip.isEmpty()) {
    const QRectF logical(QRectF(clip.boundingRect()).topLeft() / ratio, QRectF(clip.boundingRect()).size() / ratio);
    part = logical.toAlignedRect().translated(-origin) & whole;
  }
  m_lastRendered = part;
  if (part.isEmpty()) return;

  QPixmap picture(part.size() * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  m_widget.render(&picture, QPoint(), QRegion(part), QWidget::DrawChildren);
  {
    QPainter masking(&picture);
    masking.setRenderHints(painter->renderHints());
    masking.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    masking.translate(-part.topLeft());
    masking.fillRect(whole, m_mask);
  }
  painter->save();
  painter->setOpacity(1);
  if (shifted) {
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(origin + part.topLeft(), picture);
  } else {
    painter->drawPixmap(part.topLeft(), picture);
  }
  painter->restore();
}
