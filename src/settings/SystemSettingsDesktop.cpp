#include "SystemSettingsDesktop.h"

#include "platform/AppWindowSharing.h"
#include "settings/PermissionHelpDialog.h"

#include <QCoreApplication>
#include <QFileDialog>

void SystemSettingsDesktop::openPermissionHelp(PermissionHelpTopic topic, QWidget *parent) {
  PermissionHelpDialog::show(topic, parent);
}

void SystemSettingsDesktop::chooseFolder(QWidget *parent, const QString &start, std::function<void(std::optional<QString>)> done) {
  auto *dialog = new QFileDialog(parent, QCoreApplication::translate("GeneralSettingsPane", "Choose Save Location"), start);
  dialog->setObjectName(QStringLiteral("chooseSaveLocationDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly);
  dialog->setLabelText(QFileDialog::Accept, QCoreApplication::translate("GeneralSettingsPane", "Choose"));
  AppWindowSharing::markOwnWindow(dialog);
  // No loop of its own: only the user's answer ends it.
  QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
    const QStringList chosen = dialog->selectedFiles();
    done(result == QDialog::Accepted && !chosen.isEmpty() ? std::optional(chosen.constFirst()) : std::nullopt);
  });
  dialog->open();
}

void SystemSettingsDesktop::openUrl(const QUrl &url, QObject *context, std::function<void(bool)> done) {
  m_opener.open(url, context, std::move(done));
}

Result<void> SystemSettingsDesktop::setLaunchAtLogin(bool enabled) { return LaunchAtLoginController::setEnabled(enabled); }

LaunchAtLoginStatus SystemSettingsDesktop::launchAtLoginStatus() const { return LaunchAtLoginController::currentStatus(); }
