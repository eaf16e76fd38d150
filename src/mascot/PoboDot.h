#pragma once

#include "platform/EnumNames.h"

#include <array>

// The colour of the small status dot on the mascot, its balloon and its chip:
// green at rest, red while a recording runs, gray for a paused recording and
// for errors.
enum class PoboDot { green, red, gray };

template <>
struct EnumNames<PoboDot> {
  static constexpr std::array names{"green", "red", "gray"};
};
