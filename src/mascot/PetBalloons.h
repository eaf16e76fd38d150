#pragma once

#include "platform/EnumNames.h"

#include <array>

// Which notices the mascot speaks in its balloon: every one, only important
// ones and errors, or none. Stored under "poboBalloons" by its case name.
enum class PetBalloons { all, key, none };

template <>
struct EnumNames<PetBalloons> {
  static constexpr std::array names{"all", "key", "none"};
};
