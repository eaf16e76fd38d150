#include "AppVersion.h"

#include "settings/model/GlimmoraBuildInfo.h"

#include <QCoreApplication>

namespace AppVersion {

QString text(const std::optional<QString> &shortVersion, const std::optional<QString> &build) {
  return QStringLiteral("%1 (%2)").arg(shortVersion.value_or(QStringLiteral("1.0.0")), build.value_or(QStringLiteral("1")));
}

QString current() {
  return text(QStringLiteral(GLIMMORA_SHORT_VERSION), QStringLiteral(GLIMMORA_BUILD_NUMBER));
}

QString readinessLine(const std::optional<QString> &shortVersion, const std::optional<QString> &build) {
  return QCoreApplication::translate("SettingsReadiness", "Version %1").arg(text(shortVersion, build));
}

}  // namespace AppVersion
