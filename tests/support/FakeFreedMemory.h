#pragma once

#include "app/FreedMemory.h"

namespace testsupport {

// Counts the times memory was given back.
class FakeFreedMemory final : public FreedMemory {
public:
  void giveBack() override { ++given; }
  int given = 0;
};

}  // namespace testsupport
