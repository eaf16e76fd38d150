#include "LibraryPresenceEffect.h"

#include "ui/Motion.h"
#include "ui/SpringAnimator.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

LibraryPresenceEffect::LibraryPresenceEffect(qreal fromScale, Anchor anchor, qreal rise, QWidget *target)
    : QGraphicsEffect(target), m_target(target), m_fromScale(fromScale), m_anchor(anchor), m_rise(rise),
      m_present(!target->isHidden()), m_spring(new SpringAnimator(m_present ? 1.0 : 0.0, this)) {
  target->setGraphicsEffect(this);
  setEnabled(false);
  connect(m_spring, &SpringAnimator::valueChanged, this, &LibraryPresenceEffect::apply);
  connect(m_spring, &SpringAnimator::finished, this, [this] { apply(m_spring->value()); });
}

qreal LibraryPresenceEffect::presence() const { return m_spring->value(); }

bool LibraryPresenceEffect::isAnimating() const { return m_spring->isRunning(); }

void LibraryPresenceEffect::setPresent(bool present, const SpringAnimation &spring) {
  if (present == m_present) return;
  m_present = present;
  if (present) m_target->show();
  m_spring->animateTo(present ? 1.0 : 0.0, spring);
  // From the first frame on, before the spring's first step.
  apply(m_spring->value());
}

void LibraryPresenceEffect::enter(const SpringAnimation &spring) {
  if (Motion::reduced()) {
    setPresent(true, spring);
    return;
  }
  m_present = false;
  m_spring->jumpTo(0.0);
  setPresent(true, spring);
}

void LibraryPresenceEffect::apply(qreal value) {
  const bool resting = !m_spring->isRunning();
  // At rest the widget draws itself directly; the effect costs nothing then.
  setEnabled(!resting);
  if (resting && !m_present) m_target->hide();
  update();
  Q_EMIT presenceChanged(value);
}

void LibraryPresenceEffect::draw(QPainter *painter) {
  const qreal value = m_spring->value();
  QPoint offset;
  const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
  if (pixmap.isNull()) return;
  const QRectF box(offset, pixmap.deviceIndependentSize());
  const QPointF anchor = m_anchor == Anchor::bottom ? QPointF(box.center().x(), box.bottom()) : box.center();
  const qreal scale = m_fromScale + (1.0 - m_fromScale) * value;
  painter->save();
  painter->setOpacity(painter->opacity() * std::clamp(value, 0.0, 1.0));
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->translate(anchor + QPointF(0, m_rise * (1.0 - value)));
  painter->scale(scale, scale);
  painter->translate(-anchor);
  painter->drawPixmap(offset, pixmap);
  painter->restore();
}
