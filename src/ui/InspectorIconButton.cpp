#include "InspectorIconButton.h"

#include "ui/DynamicColor.h"
#include "ui/PlainToolTip.h"
#include "ui/SymbolImage.h"

#include <QPainter>

InspectorIconButton::InspectorIconButton(QString systemName, QString help, std::function<void()> action,
                                         QWidget *parent)
    : KitButton(parent), m_systemName(std::move(systemName)) {
  setAction(std::move(action));
  setPlainToolTip(this, help);
  setAccessibleName(help);
  setFixedSize(sizeHint());
}

QSize InspectorIconButton::sizeHint() const { return QSize(int(kSize), int(kSize)); }

qreal InspectorIconButton::circleOpacity() const {
  if (!isEnabled()) return 0;
  if (isDown()) return 0.12;
  if (isHovering()) return 0.08;
  return 0;
}

bool InspectorIconButton::hitButton(const QPoint &pos) const {
  const QPointF d = QPointF(pos) + QPointF(0.5, 0.5) - QRectF(rect()).center();
  return d.x() * d.x() + d.y() * d.y() <= (kSize / 2) * (kSize / 2);
}

void InspectorIconButton::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool enabled = isEnabled();
  painter.setOpacity(enabled ? 1.0 : 0.4);
  const bool dark = isDark();
  if (const qreal circle = circleOpacity(); circle > 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color::primary().withOpacity(circle).resolve(dark));
    painter.drawEllipse(QRectF(rect()));
  }
  const bool lit = enabled && (isHovering() || isDown());
  SymbolImage::paint(painter, m_systemName, QRectF(rect()).center(), 9,
                     (lit ? Color::primary() : Color::secondary()).resolve(dark), QFont::Bold);
}
