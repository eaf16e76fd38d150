#pragma once

#include "platform/DesktopOpener.h"
#include "settings/SettingsDesktop.h"

// The permission help dialog, the desktop's folder picker and opener, and the
// XDG autostart entry.
class SystemSettingsDesktop final : public SettingsDesktop {
public:
  void openPermissionHelp(PermissionHelpTopic topic, QWidget *parent) override;
  void chooseFolder(QWidget *parent, const QString &start, std::function<void(std::optional<QString>)> done) override;
  void openUrl(const QUrl &url, QObject *context, std::function<void(bool opened)> done) override;
  [[nodiscard]] Result<void> setLaunchAtLogin(bool enabled) override;
  [[nodiscard]] LaunchAtLoginStatus launchAtLoginStatus() const override;

private:
  DesktopOpener m_opener;
};
