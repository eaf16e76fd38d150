#pragma once

#include "capture/HotkeyShortcut.h"

#include <QString>

#include <memory>
#include <optional>

class HotkeyManager;
class PermissionProbe;
class SettingsDesktop;
class SettingsNavigation;
class SettingsNeighbours;
class SettingsWindowCount;
class UpdaterManager;
class UserDefaults;

// What the settings and welcome windows use of the rest of the application;
// every reference is required. The application makes one with makeStandard();
// tests make their own over fakes.
struct SettingsContext {
  UserDefaults &defaults;
  // The tab the settings window opens on; it outlives each window.
  SettingsNavigation &navigation;
  HotkeyManager &hotkeys;
  SettingsDesktop &desktop;
  SettingsNeighbours &neighbours;
  SettingsWindowCount &windowCount;
  // Shared with the permission checks, which read it on a thread of their own.
  std::shared_ptr<PermissionProbe> probe;
  // The application's updater owner, made after the settings and set by the
  // application once it is; none in tests that need no updates, and the
  // About pane then shows no update controls in working order.
  UpdaterManager *updater = nullptr;

  // The side panel's hot key, which works in any app like the capture keys
  // (the mascot, above this layer, owns it).
  std::optional<HotkeyShortcut> sidePanelShortcut;

  // The maker's pages, from the build.
  QString websiteAddress;
  QString websiteHost;
  QString privacyAddress;

  // Over the system's permission probe and the maker's pages.
  [[nodiscard]] static std::unique_ptr<SettingsContext> makeStandard(UserDefaults &defaults, HotkeyManager &hotkeys,
                                                                     SettingsNavigation &navigation, SettingsDesktop &desktop,
                                                                     SettingsNeighbours &neighbours,
                                                                     SettingsWindowCount &windowCount);
};
