#include "SettingsContext.h"

#include "platform/DesktopOpener.h"

#include "platform/AppWindowSharing.h"
#include "settings/PermissionHelpDialog.h"
#include "settings/model/GlimmoraBuildInfo.h"
#include "settings/model/PermissionProbe.h"

#include <QDesktopServices>
#include <QFileDialog>

namespace {

void chooseSaveLocation(QWidget *parent, const QString &start, std::function<void(std::optional<QString>)> done) {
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

}  // namespace

std::unique_ptr<SettingsContext> SettingsContext::makeStandard(UserDefaults &defaults, HotkeyManager &hotkeys,
                                                              SettingsNavigation &navigation) {
  auto made = std::make_unique<SettingsContext>();
  made->defaults = &defaults;
  made->navigation = &navigation;
  made->hotkeys = &hotkeys;
  made->probe = makeSystemPermissionProbe();
  made->openPermissionHelp = &PermissionHelpDialog::show;
  made->chooseFolder = &chooseSaveLocation;
  made->openUrl = [opener = DesktopOpener()](const QUrl &url, QObject *context, std::function<void(bool)> done) {
    opener.open(url, context, std::move(done));
  };
  made->setLaunchAtLogin = [](bool enabled) { return LaunchAtLoginController::setEnabled(enabled); };
  made->launchAtLoginStatus = [] { return LaunchAtLoginController::currentStatus(); };
  made->websiteAddress = QStringLiteral(GLIMMORA_WEBSITE_URL);
  made->websiteHost = QStringLiteral(GLIMMORA_WEBSITE_HOST);
  made->privacyAddress = QStringLiteral(GLIMMORA_PRIVACY_URL);
  return made;
}
