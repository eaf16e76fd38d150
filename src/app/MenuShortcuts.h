#pragma once

#include "capture/CaptureHotkeyAction.h"
#include "capture/HotkeyShortcut.h"

#include <optional>

// The keys that work from anywhere, which the tray menu shows beside their
// items. GUI thread.
class MenuShortcuts {
public:
  virtual ~MenuShortcuts() = default;

  // A capture action's hot key while it is registered; none otherwise.
  [[nodiscard]] virtual std::optional<HotkeyShortcut> globalCaptureKey(CaptureHotkeyAction action) const = 0;
  // The side panel's hot key while it is registered; none otherwise.
  [[nodiscard]] virtual std::optional<HotkeyShortcut> globalPanelKey() const = 0;
};
