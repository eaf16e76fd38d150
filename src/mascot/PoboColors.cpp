#include "PoboColors.h"

namespace PoboColors {

namespace {
QColor rgbColor(quint32 value) { return QColor::fromRgb(QRgb(0xFF000000u | (value & 0xFFFFFFu))); }
}  // namespace

PoboColor dynamic(quint32 light, quint32 dark) { return PoboColor{rgbColor(light), rgbColor(dark)}; }

const PoboColor &green() {
  static const PoboColor color = dynamic(0x0B8A5E, 0x2FD78B);
  return color;
}

const PoboColor &red() {
  static const PoboColor color = dynamic(0xE5383B, 0xFF5252);
  return color;
}

const PoboColor &gray() {
  static const PoboColor color = dynamic(0x6B6F7D, 0xA8ACBA);
  return color;
}

const PoboColor &ink() {
  static const PoboColor color = dynamic(0x12141C, 0x12141C);
  return color;
}

const PoboColor &readyGreen() {
  static const PoboColor color = dynamic(0x2FD78B, 0x2FD78B);
  return color;
}

const PoboColor &pillDisk() {
  static const PoboColor color{QColor(0, 0, 0, 0), rgbColor(0x3A3E4E)};
  return color;
}

const PoboColor &ofDot(PoboDot dot) {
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
