#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

// One display (a RandR monitor) of the X server.
struct DisplayInfo {
  // Stable while the server runs and across reconnects of the same output:
  // the atom of the monitor's name (the output's name, e.g. "HDMI-1").
  quint32 id = 0;
  QString name;
  // In root pixel coordinates (y grows downwards).
  QRect bounds;
  bool primary = false;

  bool operator==(const DisplayInfo &) const = default;
};

// The displays of the X server, read afresh on every call. Without RandR
// monitors (RandR before 1.5) the outputs with an active CRTC stand in; without
// RandR at all the root window is the one display.
namespace Displays {

// Primary first, then the others in the server's order; empty without an X server.
[[nodiscard]] QList<DisplayInfo> list();
// The first display with that identifier.
[[nodiscard]] std::optional<DisplayInfo> find(quint32 id);
// The primary display moved to the front, the others keeping their order.
[[nodiscard]] QList<DisplayInfo> primaryFirst(QList<DisplayInfo> displays);

}  // namespace Displays
