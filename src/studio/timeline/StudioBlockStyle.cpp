#include "StudioBlockStyle.h"

namespace {

StudioBlockStyle blockStyle(quint32 restLight, quint32 restDark, quint32 selectedLight) {
  return {Color::dynamic(restLight, restDark), Color::dynamic(selectedLight, 0xF6F4EF), Color::dynamic(0x12141C, 0x12141C),
          Color::dynamic(0xFFFFFF, 0x12141C)};
}

}  // namespace

const StudioBlockStyle &StudioBlockStyle::zoom() {
  static const StudioBlockStyle style = blockStyle(0xCFDDF8, 0x9DB7EE, 0x4F6FB8);
  return style;
}

const StudioBlockStyle &StudioBlockStyle::layout() {
  static const StudioBlockStyle style = blockStyle(0xDCD3F5, 0xB9A9EE, 0x7B6BB0);
  return style;
}

const StudioBlockStyle &StudioBlockStyle::text() {
  static const StudioBlockStyle style = blockStyle(0xF3C9B5, 0xE9A88A, 0xD9734E);
  return style;
}

const StudioBlockStyle &StudioBlockStyle::image() {
  static const StudioBlockStyle style = blockStyle(0xD5D8DF, 0xA8ACBA, 0x4A4D5A);
  return style;
}

const StudioBlockStyle &StudioBlockStyle::effect() {
  static const StudioBlockStyle style = image();
  return style;
}

const StudioBlockStyle &StudioBlockStyle::audio() {
  static const StudioBlockStyle style = image();
  return style;
}
