#pragma once

// What the library reaches beside it, as recorders that a test reads.
#include "library/LibraryIndexPacing.h"
#include "library/LibraryNeighbours.h"

namespace testsupport {

// Counts the settings window's openings.
class FakeLibraryNeighbours final : public LibraryNeighbours {
public:
  void openSettings() override { ++settingsOpened; }

  int settingsOpened = 0;
};

// Holds the index's reading while the test says so; never pauses otherwise,
// whatever the machine's power profile.
class FakeLibraryIndexPacing final : public LibraryIndexPacing {
public:
  [[nodiscard]] bool shouldPause() override { return paused; }

  bool paused = false;
};

}  // namespace testsupport
