#pragma once

#include "app/MenuShortcuts.h"

class HotkeyManager;
class PoboHost;
class UserDefaults;

// The capture keys as `defaults` store them and the side panel's, each shown
// while `hotkeys` (or the mascot, for the panel's) holds it registered.
class HotkeyMenuShortcuts final : public MenuShortcuts {
public:
  HotkeyMenuShortcuts(UserDefaults &defaults, const HotkeyManager &hotkeys, const PoboHost &pobo)
      : m_defaults(defaults), m_hotkeys(hotkeys), m_pobo(pobo) {}

  [[nodiscard]] std::optional<HotkeyShortcut> globalCaptureKey(CaptureHotkeyAction action) const override;
  [[nodiscard]] std::optional<HotkeyShortcut> globalPanelKey() const override;

private:
  UserDefaults &m_defaults;
  const HotkeyManager &m_hotkeys;
  const PoboHost &m_pobo;
};
