#include "UpdaterConfiguration.h"

#include "platform/DebianPackages.h"
#include "platform/Ed25519.h"
#include "platform/PackageInstaller.h"
#include "updates/UpdateBuildSettings.h"

#include <QCoreApplication>
#include <QHostAddress>

namespace {

// End-to-end tests point a test build at their own feed, key and installer;
// a build without the hooks never reads these variables.
void applyTestHooks(UpdaterConfiguration &configuration) {
  if (!kUpdateTestHooks) return;
  const QByteArray feed = qgetenv("GLIMMORA_TEST_UPDATE_FEED");
  if (feed.isEmpty()) return;
  configuration.feedUrl = QUrl(QString::fromUtf8(feed));
  configuration.publicKey = QByteArray::fromBase64(qgetenv("GLIMMORA_TEST_UPDATE_PUBLIC_KEY"));
  configuration.allowsLoopbackHttp = true;
  if (qgetenv("GLIMMORA_TEST_UPDATE_INSTALLATION") == "package")
    configuration.installation = UpdaterConfiguration::Installation::package;
  bool numeric = false;
  const double firstCheck = qEnvironmentVariable("GLIMMORA_TEST_UPDATE_FIRST_CHECK_DELAY").toDouble(&numeric);
  if (numeric && firstCheck >= 0) configuration.firstCheckDelaySeconds = firstCheck;
  const QByteArray installer = qgetenv("GLIMMORA_TEST_UPDATE_INSTALLER");
  if (!installer.isEmpty()) configuration.installerCommand = {QString::fromLocal8Bit(installer)};
}

}  // namespace

UpdaterConfiguration UpdaterConfiguration::fromBuild() {
  UpdaterConfiguration configuration;
  configuration.feedUrl = QUrl(QString::fromUtf8(kUpdateFeedUrl));
  configuration.publicKey = QByteArray::fromBase64(QByteArray(kUpdatePublicKey));
  configuration.runningVersion = QString::fromUtf8(kUpdateRunningVersion);
  configuration.architecture = DebianPackages::systemArchitecture();
  configuration.installerCommand = PackageInstaller::defaultCommand();
  configuration.installation =
      QCoreApplication::instance() &&
              DebianPackages::installedBy(configuration.packageName, QCoreApplication::applicationFilePath())
          ? Installation::package
          : Installation::source;
  applyTestHooks(configuration);
  return configuration;
}

bool UpdaterConfiguration::canInstall() const {
  return installation == Installation::package && publicKey.size() == Ed25519::kPublicKeyBytes;
}

bool UpdaterConfiguration::accepts(const QUrl &url) const {
  if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
  if (url.scheme() == QLatin1String("https"))
    return feedUrl.scheme() == QLatin1String("https") && url.host().compare(feedUrl.host(), Qt::CaseInsensitive) == 0 &&
           url.port(443) == feedUrl.port(443);
  if (url.scheme() == QLatin1String("http") && allowsLoopbackHttp) {
    const QHostAddress address(url.host());
    return url.host() == QLatin1String("localhost") || (!address.isNull() && address.isLoopback());
  }
  return false;
}
