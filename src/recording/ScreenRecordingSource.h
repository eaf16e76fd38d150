#pragma once

#include "platform/WindowList.h"
#include "recording/CaptureManifest.h"

#include <QRectF>

#include <optional>

// What one screen recording records: a whole display, one window, or an area
// of a display.
struct ScreenRecordingSource {
  enum class Kind { fullscreen, window, area };
  Kind kind = Kind::fullscreen;
  quint32 displayID = 0;  // fullscreen and area: the display's identifier (see DisplayInfo::id)
  quint32 windowID = 0;   // window: the client window
  QRectF rect;            // area: the selection in root pixels, y growing downward

  bool operator==(const ScreenRecordingSource &) const = default;

  // How a recorded window names its source for the manifest: its class
  // stands for the application's identifier and name; its title is trimmed.
  // None when the window names no application.
  [[nodiscard]] static std::optional<CaptureManifest::Source> windowSource(const WindowList::Window &window);
};
