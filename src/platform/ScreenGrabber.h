#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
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

// Beside that moment, the windows that are leaving: with them the tool may
// grab as soon as the screen shows what lies beneath them, before the moment.
inline constexpr char kLeftWindowsVariable[] = "GLIMMORA_LEFT_WINDOWS";

// A window of the application taken off the screen for a capture: its X id
// and the rectangle it covered, frame included, in root pixels.
struct LeftWindow {
  quint32 id = 0;
  QRect frame;
  friend bool operator==(const LeftWindow &, const LeftWindow &) = default;
};

// "id:x,y,width,height" entries joined by ';'.
[[nodiscard]] QByteArray encodeLeftWindows(const QList<LeftWindow> &windows);
// Nothing when any entry is malformed: a partial list would let the tool
// grab while an unnamed window is still on the screen.
[[nodiscard]] std::optional<QList<LeftWindow>> decodeLeftWindows(const QByteArray &text);

// The X11 grabber when an X server is reachable, else the Null one.
[[nodiscard]] std::unique_ptr<ScreenGrabber> makeScreenGrabber();
