#pragma once

#include "capture/HotkeyShortcut.h"
#include "library/CaptureLibraryModel.h"
#include "settings/model/LaunchAtLoginController.h"
#include "settings/model/SettingsPermissions.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class HotkeyManager;
class PermissionProbe;
class QWidget;
class SettingsNavigation;
class UpdaterManager;
class UserDefaults;

// What the settings and welcome windows use of the rest of the application.
// The application makes one with makeStandard() and installs the closures
// marked as hand-offs; tests make their own.
struct SettingsContext {
  UserDefaults *defaults = nullptr;
  // The tab the settings window opens on; it outlives each window.
  SettingsNavigation *navigation = nullptr;
  HotkeyManager *hotkeys = nullptr;
  // The application's updater owner; installed by the application, none in tests that need no updates.
  UpdaterManager *updater = nullptr;
  std::shared_ptr<PermissionProbe> probe;

  // Explains a permission that is granted outside the application.
  std::function<void(PermissionHelpTopic, QWidget *parent)> openPermissionHelp;
  // The folder picker: returns at once; `done` later gets the folder, or
  // nothing when cancelled.
  std::function<void(QWidget *parent, const QString &start, std::function<void(std::optional<QString>)> done)>
      chooseFolder;
  // Shows a web page or a file with the desktop's application for it; `done`
  // later hears false when no application took it (no browser or viewer is
  // set up), unless `context` is gone by then.
  std::function<void(const QUrl &url, QObject *context, std::function<void(bool opened)> done)> openUrl;
  std::function<void(std::optional<CaptureLibraryFilter>)> showLibrary;
  // The launch-at-login entry.
  LaunchAtLoginSwitch::Setter setLaunchAtLogin;
  LaunchAtLoginSwitch::Reader launchAtLoginStatus;
  // Hand-off: the About pane's "See again" (the application's welcome window).
  std::function<void()> showWelcomeAgain;

  // Hand-off: has the library index sync again with its latest items, after
  // a change of the library-analysis switches.
  std::function<void()> resyncLibraryIndex;
  // Hand-off: the mascot's settings group for the General pane.
  std::function<QWidget *()> makeMascotSection;
  // Hand-off: a window of the application came on screen or went away (the
  // shared count of windows that give the application its task-bar presence).
  std::function<void()> enterRegularPolicy;
  std::function<void()> leaveRegularPolicy;

  // The side panel's hot key, which works in any app like the capture keys
  // (the mascot, above this layer, owns it).
  std::optional<HotkeyShortcut> sidePanelShortcut;

  // The maker's pages, from the build.
  QString websiteAddress;
  QString websiteHost;
  QString privacyAddress;

  // The desktop's own services (permission probe and help, folder picker,
  // opener, launch-at-login entry, capture exclusion) and the maker's pages;
  // the hand-offs and showLibrary stay for the caller.
  [[nodiscard]] static std::unique_ptr<SettingsContext> makeStandard(UserDefaults &defaults, HotkeyManager &hotkeys,
                                                                     SettingsNavigation &navigation);
};
