#include "UpdateStyle.h"

namespace UpdateStyle {

const DynamicColor &fill() {
  static const DynamicColor color = Color::dynamic(0x12141C, 0xF6F4EF, 0.06, 0.08);
  return color;
}

const DynamicColor &poboBackground() {
  static const DynamicColor color = Color::dynamic(0xECE9E2, 0x3A3E4E);
  return color;
}

const DynamicColor &outline() {
  static const DynamicColor color = Color::dynamic(0x12141C, 0xF6F4EF, 0.28, 0.3);
  return color;
}

}  // namespace UpdateStyle
