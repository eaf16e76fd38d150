#include "SettingsStyle.h"

namespace SettingsStyle {

const DynamicColor &sidebarColumn() {
  static const DynamicColor color = Color::dynamic(0xE8E3D8, 0x0E1018);
  return color;
}
const DynamicColor &sidebarPanel() {
  static const DynamicColor color = Color::dynamic(0xF7F3EC, 0x1C1F2B);
  return color;
}
const DynamicColor &switchOff() {
  static const DynamicColor color = Color::dynamic(0x12141C, 0xF6F4EF, 0.18, 0.22);
  return color;
}
const DynamicColor &chosenSegment() {
  static const DynamicColor color = Color::dynamic(0xFFFFFF, 0xF6F4EF, 1.0, 0.16);
  return color;
}
const DynamicColor &control() {
  static const DynamicColor color = Color::dynamic(0xFFFFFF, 0x383C4E, 0.85, 0.70);
  return color;
}
const DynamicColor &controlEdge() {
  static const DynamicColor color = Color::dynamic(0x12141C, 0x000000, 0.18, 0.60);
  return color;
}
const DynamicColor &groupEdge() {
  static const DynamicColor color = Color::dynamic(0x12141C, 0x000000, 0.12, 0.50);
  return color;
}
const DynamicColor &card() {
  static const DynamicColor color = Color::dynamic(0xFFFFFF, 0x232634);
  return color;
}
const DynamicColor &poboTile() {
  static const DynamicColor color = Color::dynamic(0xECE9E2, 0x3A3E4E);
  return color;
}
const DynamicColor &keyCap() {
  static const DynamicColor color = Color::dynamic(0xFFFFFF, 0x2B2F3E);
  return color;
}
const DynamicColor &keyCapEdge() {
  static const DynamicColor color = Color::dynamic(0x12141C, 0x000000, 0.22, 0.60);
  return color;
}

}  // namespace SettingsStyle
