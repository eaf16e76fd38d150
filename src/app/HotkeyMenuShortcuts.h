#pragma once

#include "app/MenuShortcuts.h"

class PoboHost;
class UserDefaults;

// The capture keys as `defaults` store them and the side panel's, each shown
// while the desktop lets it be registered.
class HotkeyMenuShortcuts final : public MenuShortcuts {
public:
  HotkeyMenuShortcuts(UserDefaults &defaults, const PoboHost &pobo) : m_defaults(defaults), m_pobo(pobo) {}

  [[nodiscard]] std::optional<HotkeyShortcut> globalCaptureKey(CaptureHotkeyAction action) const override;
  [[nodiscard]] std::optional<HotkeyShortcut> globalPanelKey() const override;

private:
  UserDefaults &m_defaults;
  const PoboHost &m_pobo;
};
