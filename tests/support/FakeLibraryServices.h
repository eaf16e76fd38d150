#pragma once

// What the library reaches beside it, as recorders that a test reads.
#include "library/LibraryNeighbours.h"

namespace testsupport {

// Counts the settings window's openings.
class FakeLibraryNeighbours final : public LibraryNeighbours {
public:
  void openSettings() override { ++settingsOpened; }

  int settingsOpened = 0;
};

}  // namespace testsupport
