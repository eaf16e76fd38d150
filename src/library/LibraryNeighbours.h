#pragma once

// The windows beside the library that its own window opens. GUI thread.
class LibraryNeighbours {
public:
  virtual ~LibraryNeighbours() = default;

  // Shows the settings window on its general page, bringing it forward.
  virtual void openSettings() = 0;
};
