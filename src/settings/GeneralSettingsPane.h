#pragma once

#include "settings/model/SettingsPermissions.h"

#include <QWidget>

#include <QtGlobal>

#include <optional>

class LaunchAtLoginSwitch;
class SettingsRow;
struct SettingsContext;

// The General pane: the permissions the application holds, where saved files
// go, the library's background analysis, opening at sign-in, sounds, the tray
// icon, the mascot's group and whether the application's own windows appear
// in captures. Every row writes its setting the moment it changes.
class GeneralSettingsPane final : public QWidget {
  Q_OBJECT
public:
  GeneralSettingsPane(SettingsContext &context, SettingsPermissions &permissions, QWidget *parent = nullptr);

  // The export folder as the row shows it.
  [[nodiscard]] QString shownExportFolder() const;
  [[nodiscard]] SettingsRow *exportFolderRow() const { return m_exportFolderRow; }
  [[nodiscard]] SettingsRow *launchAtLoginRow() const { return m_launchAtLoginRow; }
  // The "Change…" pill: picks a folder, checks on a worker that captures can be
  // written there and stores it, or shows why not. Only the latest choice counts.
  void chooseExportDirectory();

Q_SIGNALS:
  // A chosen folder's check came back (stored or refused).
  void exportDirectoryChecked();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void useExportDirectory(const std::optional<QString> &chosen);
  QWidget *makePermissionsGroup();
  QWidget *makeSaveGroup();
  QWidget *makeLibraryGroup();
  QWidget *makeSystemGroup();
  QWidget *makeVisibilityGroup();
  void refreshExportFolder();
  void refreshLaunchAtLogin();

  SettingsContext &m_context;
  SettingsPermissions &m_permissions;
  LaunchAtLoginSwitch *m_launchAtLogin;
  SettingsRow *m_exportFolderRow = nullptr;
  SettingsRow *m_launchAtLoginRow = nullptr;
  class ExportFolderControl;
  ExportFolderControl *m_exportFolder = nullptr;
  quint64 m_exportCheck = 0;
};
