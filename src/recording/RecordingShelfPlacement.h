#pragma once

#include <QtGlobal>

#include <optional>

// The capture shelf above the recorder, which follows a recording to its display. GUI thread.
class RecordingShelfPlacement {
public:
  virtual ~RecordingShelfPlacement() = default;

  // Moves the shelf to the display.
  virtual void placeShelf(std::optional<quint32> displayID) = 0;
};
