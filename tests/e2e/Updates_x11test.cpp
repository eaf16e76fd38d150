// The updater of the built application: the window after an update, and a
// scheduled check that offers a signed package from a feed on 127.0.0.1,
// installs it through the package manager (a stand-in script here) and
// starts the application again. Needs a build with GLIMMORA_UPDATE_TEST_HOOKS.
#include "GlimmoraProcess.h"

#include "platform/DebianPackages.h"
#include "platform/Ed25519.h"
#include "support/LocalHttpServer.h"
#include "support/TestDebianPackage.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

const QString kUpdateWindowTitle = QStringLiteral("Glimmora update");

QJsonObject storedUpdateDefaults() {
  QFile file(testsupport::sandboxHome() + QStringLiteral("/config/Glimmora/defaults.json"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

void pressInUpdateWindow(const QString &key) {
  const QStringList windows = visibleWindows(kUpdateWindowTitle);
  ASSERT_EQ(windows.size(), 1);
  pressInWindow(windows[0], key);
}

// Sets the test variables for the application started next and clears them again.
class ScopedEnvironment {
public:
  explicit ScopedEnvironment(const QList<std::pair<const char *, QByteArray>> &values) {
    for (const auto &[name, value] : values) {
      qputenv(name, value);
      m_names << name;
    }
  }
  ~ScopedEnvironment() {
    for (const char *name : m_names) qunsetenv(name);
  }

private:
  QList<const char *> m_names;
};

}  // namespace

TEST(Updates, TheFirstLaunchAfterAnUpdateSaysSoOnce) {
  writeDefaults(QStringLiteral("{\"glimmora.welcomeDone\": true, \"updateInstalledVersion\": \"%1\"}")
                    .arg(QStringLiteral(GLIMMORA_PROJECT_VERSION))
                    .toUtf8());
  // Started as the updater starts it again: quietly, with no library window over it.
  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(waitForWindow(kUpdateWindowTitle));
  pause(700);
  screenshot(QStringLiteral("update-done"));
  const QRect frame = windowGeometry(visibleWindows(kUpdateWindowTitle).value(0));
  EXPECT_EQ(frame.width(), 600);
  EXPECT_GE(frame.height(), 256);
  EXPECT_FALSE(storedUpdateDefaults().contains(QStringLiteral("updateInstalledVersion")));
  // Its Close button (Return) closes it.
  pressInUpdateWindow(QStringLiteral("Return"));
  EXPECT_TRUE(testsupport::waitUntil([] { return visibleWindows(kUpdateWindowTitle).isEmpty(); }));
  EXPECT_EQ(app.terminate(), 0);

  GlimmoraProcess again;
  ASSERT_TRUE(again.waitForService());
  pause(1500);
  EXPECT_TRUE(visibleWindows(kUpdateWindowTitle).isEmpty());
  EXPECT_EQ(again.terminate(), 0);
}

TEST(Updates, AScheduledCheckInstallsTheSignedPackageAndReopensTheApplication) {
  if (!GLIMMORA_E2E_UPDATE_TEST_HOOKS) GTEST_SKIP() << "The application was built without GLIMMORA_UPDATE_TEST_HOOKS";
  testsupport::LocalHttpServer server;
  const Ed25519::KeyPair keys = Ed25519::generateKeyPair();
  const QString architecture = DebianPackages::systemArchitecture();
  const QByteArray package = testsupport::debianPackage(QStringLiteral("glimmora"), QStringLiteral("9.0.0"), architecture);
  ASSERT_FALSE(package.isEmpty());
  const QJsonObject release{{QStringLiteral("version"), QStringLiteral("9.0.0")},
                            {QStringLiteral("architecture"), architecture},
                            {QStringLiteral("url"), server.url(QStringLiteral("/glimmora_9.0.0.deb")).toString()},
                            {QStringLiteral("size"), double(package.size())},
                            {QStringLiteral("signature"), QString::fromLatin1(Ed25519::sign(keys.secretKey, package).toBase64())},
                            {QStringLiteral("notes"), QStringLiteral("- Captures open faster\n- <b>Fixes</b> & more")},
                            {QStringLiteral("notesFormat"), QStringLiteral("plain-text")}};
  server.answer(QStringLiteral("/feed.json"),
                testsupport::LocalHttpServer::Response{
                    200, QJsonDocument(QJsonObject{{QStringLiteral("releases"), QJsonArray{release}}}).toJson(), {}});
  server.answer(QStringLiteral("/glimmora_9.0.0.deb"), testsupport::LocalHttpServer::Response{200, package, {}});

  const QString record = testsupport::sandboxHome() + QStringLiteral("/installed");
  const QString installer = testsupport::sandboxHome() + QStringLiteral("/fake-apt.sh");
  testsupport::writeFile(installer, QStringLiteral("#!/bin/sh\ncp \"$1\" '%1.deb'\necho \"$@\" > '%1'\n").arg(record).toUtf8());
  QFile::setPermissions(installer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  writeDefaults("{\"glimmora.welcomeDone\": true, \"updateAutomaticChecks\": true}");
  const ScopedEnvironment environment({{"GLIMMORA_TEST_UPDATE_FEED", server.url(QStringLiteral("/feed.json")).toEncoded()},
                                       {"GLIMMORA_TEST_UPDATE_PUBLIC_KEY", keys.publicKey.toBase64()},
                                       {"GLIMMORA_TEST_UPDATE_INSTALLATION", "package"},
                                       {"GLIMMORA_TEST_UPDATE_INSTALLER", installer.toLocal8Bit()},
                                       {"GLIMMORA_TEST_UPDATE_FIRST_CHECK_DELAY", "1"}});
  GlimmoraProcess app;
  ASSERT_TRUE(app.waitForService());
  const qint64 firstPid = app.pid();
  // The offer of a check nobody started comes quietly, and waits for the user.
  ASSERT_TRUE(testsupport::waitUntil([] { return !visibleWindows(kUpdateWindowTitle).isEmpty(); }, 20000));
  pause(500);
  screenshot(QStringLiteral("update-found"));
  pressInUpdateWindow(QStringLiteral("Return"));
  // The ready stage counts three seconds down before the installation.
  pause(1200);
  screenshot(QStringLiteral("update-ready"));

  // Download, signature, package fields, then the package manager once the countdown ran out.
  ASSERT_TRUE(testsupport::waitUntil([&record] { return QFile::exists(record); }, 30000));
  EXPECT_EQ(testsupport::readFile(record + QStringLiteral(".deb")), package);
  EXPECT_EQ(app.waitForExit(15000), 0);

  // The new start: another process takes the bus name and forgets the installed version,
  // which is not the version it runs.
  QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
  ASSERT_TRUE(testsupport::waitUntil([bus, firstPid] {
    return bus->isServiceRegistered(kService).value() && qint64(bus->servicePid(kService).value()) != firstPid;
  }, 20000));
  const qint64 relaunched = qint64(bus->servicePid(kService).value());
  QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(relaunched));
  ASSERT_TRUE(commandLine.open(QIODevice::ReadOnly));
  EXPECT_EQ(commandLine.readAll().split('\0').value(1), QByteArray("--autostart"));
  EXPECT_TRUE(testsupport::waitUntil([] { return !storedUpdateDefaults().contains(QStringLiteral("updateInstalledVersion")); }));
  ::kill(pid_t(relaunched), SIGTERM);
  EXPECT_TRUE(testsupport::waitUntil([] { return !serviceOwned(); }, 10000));
  EXPECT_TRUE(testsupport::waitUntil([relaunched] { return !processRunning(relaunched); }, 10000));
  if (processRunning(relaunched)) ::kill(pid_t(relaunched), SIGKILL);
}
