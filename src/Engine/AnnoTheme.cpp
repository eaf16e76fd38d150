#include "AnnoTheme.h"

#include <QPalette>

#include <cstdint>

namespace Engine::AnnoTheme {

Appearance appearanceOf(const QPalette &palette) {
  return palette.color(QPalette::Window).lightness() < 128 ? Appearance::dark : Appearance::light;
}

QColor colorFromHex(const QString &text) {
  QString digits = text;
  while (digits.startsWith(QLatin1Char('#'))) digits.remove(0, 1);
  while (digits.endsWith(QLatin1Char('#'))) digits.chop(1);
  if (digits.size() == 3) digits = QString(digits[0]) + digits[0] + digits[1] + digits[1] + digits[2] + digits[2];
  qsizetype i = 0;
  while (i < digits.size() && digits[i].isSpace()) ++i;
  if (i + 1 < digits.size() && digits[i] == QLatin1Char('0') && (digits[i + 1] == QLatin1Char('x') || digits[i + 1] == QLatin1Char('X')))
    i += 2;
  std::uint64_t value = 0;
  for (; i < digits.size(); ++i) {
    const int digit = QChar(digits[i]).isDigit() ? digits[i].unicode() - '0'
                      : (digits[i].toLower() >= QLatin1Char('a') && digits[i].toLower() <= QLatin1Char('f'))
                          ? digits[i].toLower().unicode() - 'a' + 10
                          : -1;
    if (digit < 0) break;
    value = value * 16 + std::uint64_t(digit);
  }
  const auto v = std::uint32_t(value);
  return QColor::fromRgbF(float((v >> 16) & 255) / 255.0f, float((v >> 8) & 255) / 255.0f, float(v & 255) / 255.0f, 1.0f);
}

namespace {

// The ui's DynamicColor pairs colours for the widgets; below them the canvas
// picks one of its two hexadecimal texts by the appearance it is given.
QColor ofAppearance(Appearance appearance, QStringView light, QStringView dark) {
  return colorFromHex((appearance == Appearance::dark ? dark : light).toString());
}

}  // namespace

QColor selectionStroke(Appearance appearance) { return ofAppearance(appearance, u"#3182ed", u"#3182ed"); }

QColor selectionFill(Appearance appearance) {
  QColor color = ofAppearance(appearance, u"#1f8fff", u"#1f91ff");
  color.setAlphaF(appearance == Appearance::dark ? 0.2f : 0.24f);
  return color;
}

QColor handleFill(Appearance appearance) { return ofAppearance(appearance, u"#ffffff", u"#2a2a2c"); }

}  // namespace Engine::AnnoTheme
