#include "UpdateButtonStyle.h"

#include "ui/Drawing.h"
#include "ui/Font.h"
#include "ui/Palette.h"
#include "updates/widgets/UpdateStyle.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr int kHeight = 30;
constexpr double kDisabledOpacity = 0.4;
}  // namespace

namespace UpdateButtonStyle {

std::optional<DynamicColor> fill(Kind kind, bool pressed, bool hovering) {
  switch (kind) {
  case Kind::primary: return pressed ? Palette::accent().withOpacity(0.8) : Palette::accent();
  case Kind::secondary: return pressed ? Palette::pressedFill() : hovering ? Palette::hoverFill() : UpdateStyle::fill();
  case Kind::plain:
    if (pressed) return Palette::pressedFill();
    if (hovering) return Palette::hoverFill();
    return std::nullopt;
  }
  return std::nullopt;
}

Pill::Pill(const QString &title, Kind kind, QWidget *parent) : KitButton(parent), m_kind(kind) {
  setText(title);
  setAccessibleName(title);
  setCursor(Qt::ArrowCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Pill::sizeHint() const {
  const qreal padding = m_kind == Kind::primary ? 14 : 12;
  return QSize(int(std::ceil(QFontMetricsF(Font::dsControl()).horizontalAdvance(text()) + 2 * padding)), kHeight);
}

bool Pill::hitButton(const QPoint &position) const { return Drawing::capsule(QRectF(rect())).contains(position); }

void Pill::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(isEnabled() ? 1.0 : kDisabledOpacity);
  const bool dark = isDark();
  if (const auto background = fill(m_kind, isDown(), isHovering() && isEnabled()))
    painter.fillPath(Drawing::capsule(QRectF(rect())), background->resolve(dark));
  painter.setFont(Font::dsControl());
  painter.setPen((m_kind == Kind::primary ? Palette::onAccent() : Palette::label()).resolve(dark));
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

}  // namespace UpdateButtonStyle
