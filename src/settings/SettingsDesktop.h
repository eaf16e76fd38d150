#pragma once

#include "platform/Result.h"
#include "settings/model/LaunchAtLoginController.h"
#include "settings/model/SettingsPermissions.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;
class QWidget;

// The desktop's own services as the settings and welcome windows use them:
// permission help, the folder picker, the opener and the launch-at-login
// entry. GUI thread.
class SettingsDesktop {
public:
  virtual ~SettingsDesktop() = default;

  // Explains a permission that is granted outside the application.
  virtual void openPermissionHelp(PermissionHelpTopic topic, QWidget *parent) = 0;
  // The folder picker: returns at once; `done` later gets the folder, or nothing when cancelled.
  virtual void chooseFolder(QWidget *parent, const QString &start, std::function<void(std::optional<QString>)> done) = 0;
  // Shows a web page or a file with the desktop's application for it; `done`
  // later hears false when no application took it (no browser or viewer is
  // set up), unless `context` is gone by then.
  virtual void openUrl(const QUrl &url, QObject *context, std::function<void(bool opened)> done) = 0;
  // Writes or removes the launch-at-login entry; fails with the reason.
  [[nodiscard]] virtual Result<void> setLaunchAtLogin(bool enabled) = 0;
  [[nodiscard]] virtual LaunchAtLoginStatus launchAtLoginStatus() const = 0;
};
