#include "DynamicColor.h"

#include "ui/AppearanceScope.h"

namespace {

QColor fromHex(quint32 rgb, double alpha) {
  return QColor::fromRgbF(float(((rgb >> 16) & 0xFF) / 255.0), float(((rgb >> 8) & 0xFF) / 255.0),
                          float((rgb & 0xFF) / 255.0), float(alpha));
}

QColor scaledAlpha(QColor color, double opacity) {
  color.setAlphaF(float(color.alphaF() * opacity));
  return color;
}

}  // namespace

QColor DynamicColor::resolve(const QWidget *widget) const { return resolve(AppearanceScope::isDark(widget)); }

DynamicColor DynamicColor::withOpacity(double opacity) const {
  return {scaledAlpha(light, opacity), scaledAlpha(dark, opacity)};
}

namespace Color {

DynamicColor dynamic(quint32 light, quint32 dark, double lightAlpha, double darkAlpha) {
  return {fromHex(light, lightAlpha), fromHex(dark, darkAlpha)};
}

DynamicColor fixed(const QColor &color) { return {color, color}; }

const DynamicColor &ink() {
  static const DynamicColor color = dynamic(0x12141C, 0xF6F4EF);
  return color;
}

const DynamicColor &inkInverse() {
  static const DynamicColor color = dynamic(0xF6F4EF, 0x12141C);
  return color;
}

const DynamicColor &primary() {
  static const DynamicColor color = dynamic(0x000000, 0xFFFFFF, 0.85, 0.85);
  return color;
}

const DynamicColor &secondary() {
  static const DynamicColor color = dynamic(0x000000, 0xFFFFFF, 0.5, 0.55);
  return color;
}

}  // namespace Color
