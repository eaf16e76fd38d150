#pragma once

#include <QUrl>

#include <optional>

// The shelf above the capture layer: where it stands before a capture, and
// the card a capture becomes when no preview handler takes it. GUI thread.
class CaptureShelfHandOff {
public:
  virtual ~CaptureShelfHandOff() = default;

  // Moves the shelf to the display, so that its panel is out of a full-screen capture.
  virtual void placeShelf(std::optional<quint32> displayID) = 0;
  // Puts a stored capture on the shelf.
  virtual void addToShelf(const QUrl &stored) = 0;
  // Shows the shelf's panel on the display.
  virtual void showShelf(std::optional<quint32> displayID) = 0;
};
