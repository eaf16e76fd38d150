#pragma once

#include <QImage>
#include <QRect>

#include <memory>
#include <optional>

// Takes the pixels of the screen. One thread at a time may use a grabber; a
// grabber may be kept and used again (the X11 one keeps its shared memory).
class ScreenGrabber {
public:
  virtual ~ScreenGrabber() = default;

  // The whole screen (all displays) in root pixel coordinates; empty when nothing can be grabbed.
  [[nodiscard]] virtual QRect screenBounds() const = 0;
  // The pixels of `area` (root pixel coordinates) as an opaque RGB32 image of
  // exactly that size; nothing when the area is empty, not wholly on the
  // screen, or the server refuses.
  [[nodiscard]] virtual std::optional<QImage> grab(QRect area) = 0;
};

// The environment variable through which the application hands the capture
// tool the earliest moment its picture may be taken, in milliseconds on
// CLOCK_MONOTONIC: the tool starts while the application's own windows leave
// the screen, and grabs once they are gone.
inline constexpr char kGrabNotBeforeVariable[] = "GLIMMORA_GRAB_NOT_BEFORE_MS";

// The X11 grabber when an X server is reachable, else the Null one.
[[nodiscard]] std::unique_ptr<ScreenGrabber> makeScreenGrabber();
