#include "platform/Keysym.h"

#include <gtest/gtest.h>

TEST(Keysym, NamesGiveTheServersValues) {
  const struct {
    const char *name;
    quint32 keysym;
  } cases[] = {
      {"a", 0x61},          {"A", 0x41},  // case matters
      {"F1", 0xffbe},       {"F20", 0xffd1},      {"KP_Add", 0xffab},    {"KP_Enter", 0xff8d},
      {"Prior", 0xff55},    {"Next", 0xff56},     {"bracketright", 0x5d}, {"Escape", 0xff1b},
      {"NoSuchKey", 0},     {"", 0},
  };
  for (const auto &c : cases) EXPECT_EQ(Keysym::fromName(c.name), c.keysym) << c.name;
}

TEST(Keysym, CharactersOfKeysyms) {
  const struct {
    quint32 keysym;
    char32_t character;
  } cases[] = {
      {0x61, U'a'},
      {0x20ac, U'\u20ac'},      // EuroSign
      {0x10003b1, U'\u03b1'},   // a Unicode keysym types its code point
      {0xffe1, 0},              // Shift_L types nothing
      {0xffbe, 0},              // nor does F1
  };
  for (const auto &c : cases) EXPECT_EQ(Keysym::toUtf32(c.keysym), c.character) << std::hex << c.keysym;
}
