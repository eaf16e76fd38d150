#include "SettingsPill.h"

#include "settings/SettingsStyle.h"
#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/Palette.h"
#include "ui/SymbolImage.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr qreal kPillSymbolSpacing = 7;
}

SettingsPill::SettingsPill(const QString &title, Kind kind, int height, QWidget *parent)
    : SettingsPill(title, QString(), kind, height, parent) {}

SettingsPill::SettingsPill(const QString &title, const QString &systemImage, Kind kind, int height, QWidget *parent)
    : KitButton(parent), m_kind(kind), m_height(height), m_systemImage(systemImage) {
  setText(title);
  setAccessibleName(title);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont SettingsPill::titleFont() const { return Font::system(m_height > 28 ? 13 : 12, QFont::DemiBold); }

QSize SettingsPill::sizeHint() const {
  const qreal content = SymbolImage::rowWidth(m_systemImage, symbolSize(), text(), titleFont(), kPillSymbolSpacing);
  return {int(std::ceil(content)) + 2 * inset(), m_height};
}

bool SettingsPill::hitButton(const QPoint &position) const {
  return Drawing::capsule(QRectF(rect())).contains(QPointF(position));
}

void SettingsPill::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(isEnabled() ? 1.0 : 0.45);
  const QRectF bounds(0, 0, width(), m_height);
  const QPainterPath capsule = Drawing::capsule(bounds);
  const bool pressed = isDown();
  const bool hovering = isHovering();
  QColor content;
  switch (m_kind) {
  case Kind::control: {
    Drawing::shadow(painter, capsule, QColor(0, 0, 0, 15), 1.5, QPointF(0, 1));
    painter.fillPath(capsule, SettingsStyle::control().resolve(this));
    Drawing::strokeInside(painter, bounds, m_height / 2.0, 0.5, SettingsStyle::controlEdge().resolve(this));
    const qreal layer = pressed ? 1.0 : (hovering ? 0.5 : 0.0);
    if (layer > 0) {
      QColor state = Palette::pressedFill().resolve(this);
      state.setAlphaF(float(state.alphaF() * layer));
      painter.fillPath(capsule, state);
    }
    content = Palette::label().resolve(this);
    break;
  }
  case Kind::prominent: {
    QColor fill = Palette::accent().resolve(this);
    fill.setAlphaF(float(fill.alphaF() * (pressed ? 0.8 : (hovering ? 0.92 : 1.0))));
    painter.fillPath(capsule, fill);
    content = Palette::onAccent().resolve(this);
    break;
  }
  case Kind::plain: {
    QColor fill = Palette::hoverFill().resolve(this);
    fill.setAlphaF(float(fill.alphaF() * (pressed ? 1.0 : (hovering ? 0.8 : 0.0))));
    painter.fillPath(capsule, fill);
    content = Palette::secondaryLabel().resolve(this);
    break;
  }
  }
  SymbolImage::paintRow(painter, bounds, m_systemImage, symbolSize(), QFont::DemiBold, text(), titleFont(), content,
                        kPillSymbolSpacing);
}
