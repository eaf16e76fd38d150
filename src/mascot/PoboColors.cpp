#include "PoboColors.h"

namespace PoboColors {

namespace {
QColor rgbColor(quint32 value) { return QColor::fromRgb(QRgb(0xFF000000u | (value & 0xFFFFFFu))); }
}  // namespace

DynamicColor dynamic(quint32 light, quint32 dark) { return DynamicColor{rgbColor(light), rgbColor(dark)}; }

const DynamicColor &green() {
  static const DynamicColor color = dynamic(0x0B8A5E, 0x2FD78B);
  return color;
}

const DynamicColor &red() {
  static const DynamicColor color = dynamic(0xE5383B, 0xFF5252);
  return color;
}

const DynamicColor &gray() {
  static const DynamicColor color = dynamic(0x6B6F7D, 0xA8ACBA);
  return color;
}

const DynamicColor &ink() {
  static const DynamicColor color = dynamic(0x12141C, 0x12141C);
  return color;
}

const DynamicColor &readyGreen() {
  static const DynamicColor color = dynamic(0x2FD78B, 0x2FD78B);
  return color;
}

const DynamicColor &pillDisk() {
  static const DynamicColor color{QColor(0, 0, 0, 0), rgbColor(0x3A3E4E)};
  return color;
}

const DynamicColor &ofDot(PoboDot dot) {
  switch (dot) {
  case PoboDot::green:
    return green();
  case PoboDot::red:
    return red();
  case PoboDot::gray:
    return gray();
  }
  return green();
}

}  // namespace PoboColors
