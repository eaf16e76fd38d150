#include "SettingsStyle.h"

#include <QPalette>
#include <QWidget>

namespace {

QColor rgb(quint32 value, double alpha = 1.0) {
  QColor color = QColor::fromRgb(QRgb(value));
  color.setAlphaF(float(alpha));
  return color;
}

SettingsColor dynamic(quint32 light, quint32 dark, double lightAlpha = 1.0, double darkAlpha = 1.0) {
  return {rgb(light, lightAlpha), rgb(dark, darkAlpha)};
}

}  // namespace

QColor SettingsColor::resolve(const QWidget *widget) const {
  const bool isDark = widget && widget->palette().color(QPalette::Window).lightness() < 128;
  return isDark ? dark : light;
}

namespace SettingsStyle {

SettingsColor control() { return dynamic(0xFFFFFF, 0x383C4E, 0.85, 0.70); }
SettingsColor controlEdge() { return dynamic(0x12141C, 0x000000, 0.18, 0.60); }
SettingsColor groupEdge() { return dynamic(0x12141C, 0x000000, 0.12, 0.50); }

SettingsColor label() { return dynamic(0x12141C, 0xF6F4EF); }
SettingsColor secondaryLabel() { return dynamic(0x4A4D5A, 0xA8ACBA); }
SettingsColor tertiaryLabel() { return dynamic(0x5E6270, 0x9397A6); }
SettingsColor danger() { return dynamic(0xB3261E, 0xFF8A80); }
SettingsColor accent() { return dynamic(0x12141C, 0x2FD78B); }
SettingsColor onAccent() { return dynamic(0xF6F4EF, 0x12141C); }
SettingsColor panel() { return dynamic(0xFBFAF6, 0x1C1F2B); }
SettingsColor hairline() { return dynamic(0x12141C, 0xF6F4EF, 0.10, 0.10); }
SettingsColor fill() { return dynamic(0x12141C, 0xF6F4EF, 0.05, 0.07); }
SettingsColor hoverFill() { return dynamic(0x12141C, 0xF6F4EF, 0.07, 0.09); }
SettingsColor pressedFill() { return dynamic(0x12141C, 0xF6F4EF, 0.12, 0.14); }

}  // namespace SettingsStyle
