#include "SettingsPill.h"

#include "settings/SettingsStyle.h"
#include "ui/Palette.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

SettingsPill::SettingsPill(const QString &title, Kind kind, int height, QWidget *parent)
    : QAbstractButton(parent), m_kind(kind), m_height(height) {
  setText(title);
  setAccessibleName(title);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAttribute(Qt::WA_Hover);
}

QFont SettingsPill::titleFont() const {
  QFont font = this->font();
  font.setPixelSize(m_height > 28 ? 13 : 12);
  font.setWeight(QFont::DemiBold);
  return font;
}

QSize SettingsPill::sizeHint() const {
  const int textWidth = QFontMetrics(titleFont()).horizontalAdvance(text());
  return {textWidth + 2 * inset(), m_height};
}

bool SettingsPill::hitButton(const QPoint &position) const {
  QPainterPath capsule;
  capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
  return capsule.contains(QPointF(position));
}

void SettingsPill::enterEvent(QEnterEvent *event) {
  m_hovering = true;
  update();
  QAbstractButton::enterEvent(event);
}

void SettingsPill::leaveEvent(QEvent *event) {
  m_hovering = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void SettingsPill::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(isEnabled() ? 1.0 : 0.45);
  const QRectF capsule = QRectF(rect()).adjusted(0, 0, 0, -1);
  const qreal radius = capsule.height() / 2;
  const bool pressed = isDown();
  QColor content;
  switch (m_kind) {
  case Kind::control: {
    // The shadow: black at 6 %, a point below.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 15));
    painter.drawRoundedRect(capsule.translated(0, 1), radius, radius);
    painter.setBrush(SettingsStyle::control().resolve(this));
    painter.drawRoundedRect(capsule, radius, radius);
    painter.setPen(QPen(SettingsStyle::controlEdge().resolve(this), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(capsule.adjusted(0.25, 0.25, -0.25, -0.25), radius - 0.25, radius - 0.25);
    const qreal layer = pressed ? 1.0 : (m_hovering ? 0.5 : 0.0);
    if (layer > 0) {
      QColor state = Palette::pressedFill().resolve(this);
      state.setAlphaF(float(state.alphaF() * layer));
      painter.setPen(Qt::NoPen);
      painter.setBrush(state);
      painter.drawRoundedRect(capsule, radius, radius);
    }
    content = Palette::label().resolve(this);
    break;
  }
  case Kind::prominent: {
    QColor fill = Palette::accent().resolve(this);
    fill.setAlphaF(pressed ? 0.8f : (m_hovering ? 0.92f : 1.0f));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(capsule, radius, radius);
    content = Palette::onAccent().resolve(this);
    break;
  }
  case Kind::plain: {
    QColor fill = Palette::hoverFill().resolve(this);
    fill.setAlphaF(float(fill.alphaF() * (pressed ? 1.0 : (m_hovering ? 0.8 : 0.0))));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(capsule, radius, radius);
    content = Palette::secondaryLabel().resolve(this);
    break;
  }
  }
  painter.setPen(content);
  painter.setFont(titleFont());
  painter.drawText(capsule, Qt::AlignCenter | Qt::TextSingleLine, text());
}
