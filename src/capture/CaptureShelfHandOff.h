#pragma once

#include <QtGlobal>

#include <optional>

// The shelf above the capture layer, as a capture moves it out of the
// picture; the preview puts the capture on it. GUI thread.
class CaptureShelfHandOff {
public:
  virtual ~CaptureShelfHandOff() = default;

  // Moves the shelf to the display, so that its panel is out of a full-screen capture.
  virtual void placeShelf(std::optional<quint32> displayID) = 0;
};
