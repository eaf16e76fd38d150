#include "HotkeyMenuShortcuts.h"

#include "capture/CaptureHotkeyPreferences.h"
#include "capture/HotkeyManager.h"
#include "mascot/widgets/PoboHost.h"

std::optional<HotkeyShortcut> HotkeyMenuShortcuts::globalCaptureKey(CaptureHotkeyAction action) const {
  if (!m_hotkeys.isRegistered(action)) return std::nullopt;
  return CaptureHotkeyPreferences::shortcut(action, m_defaults);
}

std::optional<HotkeyShortcut> HotkeyMenuShortcuts::globalPanelKey() const {
  if (!m_pobo.hotKeyRegistered()) return std::nullopt;
  return PoboHost::panelShortcut();
}
