// The updater of the built application: the window after an update, and a
// scheduled check that offers a signed package from a feed on 127.0.0.1 and
// installs it through the real privileged helper, run here without pkexec
// (which cannot ask for a password in a test) and with a stand-in for apt-get,
// then starts the application again; and a package that another process
// writes over while the password is asked, which is never installed. Needs a
// build with GLIMMORA_UPDATE_TEST_HOOKS.
#include "GlimmoraProcess.h"

#include "platform/DebianPackages.h"
#include "platform/Ed25519.h"
#include "support/LocalHttpServer.h"
#include "support/TestDebianPackage.h"

#include <QFileInfo>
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

// The update window's place on the screen.
QRect updateWindowFrame() { return windowGeometry(visibleWindows(kUpdateWindowTitle).value(0)); }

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

// The privileged helper, built beside the application.
QString installHelper() {
  return QFileInfo(QStringLiteral(GLIMMORA_BINARY)).absolutePath() + QStringLiteral("/glimmora-update-install");
}

// A feed on 127.0.0.1 offering one signed release, 9.0.0, whose package
// holds `packageVersion`.
class SignedRelease {
public:
  explicit SignedRelease(const QString &packageVersion = QStringLiteral("9.0.0"))
      : keys(Ed25519::generateKeyPair()),
        package(testsupport::debianPackage(QStringLiteral("glimmora"), packageVersion, DebianPackages::systemArchitecture())) {
    const QJsonObject release{
        {QStringLiteral("version"), QStringLiteral("9.0.0")},
        {QStringLiteral("architecture"), DebianPackages::systemArchitecture()},
        {QStringLiteral("url"), server.url(QStringLiteral("/glimmora_9.0.0.deb")).toString()},
        {QStringLiteral("size"), double(package.size())},
        {QStringLiteral("signature"), QString::fromLatin1(Ed25519::sign(keys.secretKey, package).toBase64())},
        {QStringLiteral("notes"), QStringLiteral("- Captures open faster\n- <b>Fixes</b> & more")},
        {QStringLiteral("notesFormat"), QStringLiteral("plain-text")}};
    server.answer(QStringLiteral("/feed.json"),
                  testsupport::LocalHttpServer::Response{
                      200, QJsonDocument(QJsonObject{{QStringLiteral("releases"), QJsonArray{release}}}).toJson(), {}});
    server.answer(QStringLiteral("/glimmora_9.0.0.deb"), testsupport::LocalHttpServer::Response{200, package, {}});
  }

  testsupport::LocalHttpServer server;
  const Ed25519::KeyPair keys;
  const QByteArray package;
};

void writeScript(const QString &path, const QString &text) {
  testsupport::writeFile(path, text.toUtf8());
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A stand-in for apt-get, in the folder the helper of a test build takes its
// tools from: records its arguments and the package it was given.
QString fakeAptGet(const QString &record) {
  const QString tools = testsupport::sandboxHome() + QStringLiteral("/update-tools");
  writeScript(tools + QStringLiteral("/apt-get"),
              QStringLiteral("#!/bin/sh\ncp \"$4\" '%1.deb'\necho \"$@\" > '%1'\n").arg(record));
  return tools;
}

}  // namespace

TEST(Updates, TheFirstLaunchAfterAnUpdateSaysSoOnce) {
  writeDefaults(QStringLiteral("{\"glimmora.welcomeDone\": true, \"updateInstalledVersion\": \"%1\"}")
                    .arg(QStringLiteral(GLIMMORA_PROJECT_VERSION))
                    .toUtf8());
  // Started as the updater starts it again: quietly, with no library window over it.
  GlimmoraProcess app({QStringLiteral("--autostart")});
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(waitForWindow(kUpdateWindowTitle));
  screenSettles(updateWindowFrame(), 300);
  screenshot(QStringLiteral("update-done"));
  const QRect frame = windowGeometry(visibleWindows(kUpdateWindowTitle).value(0));
  EXPECT_EQ(frame.width(), 600);
  EXPECT_GE(frame.height(), 256);
  // Forgotten once said, as the settings file holds it (written a moment later).
  EXPECT_TRUE(testsupport::waitUntil(
      [] { return !storedUpdateDefaults().contains(QStringLiteral("updateInstalledVersion")); }, 5000));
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
  const SignedRelease release;
  const QByteArray &package = release.package;
  ASSERT_FALSE(package.isEmpty());
  const QString record = testsupport::sandboxHome() + QStringLiteral("/installed");

  writeDefaults("{\"glimmora.welcomeDone\": true, \"updateAutomaticChecks\": true}");
  const ScopedEnvironment environment(
      {{"GLIMMORA_TEST_UPDATE_FEED", release.server.url(QStringLiteral("/feed.json")).toEncoded()},
       {"GLIMMORA_TEST_UPDATE_PUBLIC_KEY", release.keys.publicKey.toBase64()},
       {"GLIMMORA_TEST_UPDATE_INSTALLATION", "package"},
       {"GLIMMORA_TEST_UPDATE_INSTALLER", installHelper().toLocal8Bit()},
       {"GLIMMORA_TEST_UPDATE_TOOLS", fakeAptGet(record).toLocal8Bit()},
       {"GLIMMORA_TEST_UPDATE_FIRST_CHECK_DELAY", "1"}});
  GlimmoraProcess app;
  ASSERT_TRUE(app.waitForService());
  const qint64 firstPid = app.pid();
  // The offer of a check nobody started comes quietly, and waits for the user.
  ASSERT_TRUE(testsupport::waitUntil([] { return !visibleWindows(kUpdateWindowTitle).isEmpty(); }, 20000));
  screenSettles(updateWindowFrame());
  screenshot(QStringLiteral("update-found"));
  const QImage found = screenPicture(updateWindowFrame());
  pressInUpdateWindow(QStringLiteral("Return"));
  // The ready stage counts three seconds down before the installation.
  screenChanges(updateWindowFrame(), found);
  screenshot(QStringLiteral("update-ready"));

  // Download, signature, package fields, then the package manager once the countdown ran out.
  ASSERT_TRUE(testsupport::waitUntil([&record] { return QFile::exists(record); }, 30000));
  EXPECT_EQ(testsupport::readFile(record + QStringLiteral(".deb")), package);
  // apt-get was given the helper's own copy, not the download in the user's folder.
  const QStringList arguments = QString::fromUtf8(testsupport::readFile(record)).trimmed().split(QLatin1Char(' '));
  ASSERT_EQ(arguments.size(), 4);
  EXPECT_EQ(arguments.mid(0, 3), (QStringList{QStringLiteral("install"), QStringLiteral("--yes"), QStringLiteral("--no-remove")}));
  EXPECT_FALSE(arguments[3].startsWith(testsupport::sandboxHome() + QStringLiteral("/runtime")));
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

// A copy without the maker's key (a build from source, the default) cannot
// install what the feed offers: the offer's button opens the new version's
// page in the desktop's browser (a stand-in for xdg-open records it), and
// nothing is downloaded.
TEST(Updates, ACopyThatCannotInstallOpensTheNewVersionsPageInstead) {
  if (!GLIMMORA_E2E_UPDATE_TEST_HOOKS) GTEST_SKIP() << "The application was built without GLIMMORA_UPDATE_TEST_HOOKS";
  const SignedRelease release;
  const QString home = testsupport::sandboxHome();
  const QString opened = home + QStringLiteral("/opened");
  const QString tools = home + QStringLiteral("/browser");
  // Written whole, then renamed: the test waits for the name.
  writeScript(tools + QStringLiteral("/xdg-open"),
              QStringLiteral("#!/bin/sh\necho \"$1\" > '%1.part' && mv '%1.part' '%1'\n").arg(opened));
  writeDefaults("{\"glimmora.welcomeDone\": true, \"updateAutomaticChecks\": true}");
  const ScopedEnvironment environment(
      {{"GLIMMORA_TEST_UPDATE_FEED", release.server.url(QStringLiteral("/feed.json")).toEncoded()},
       {"GLIMMORA_TEST_UPDATE_FIRST_CHECK_DELAY", "1"},
       {"PATH", (tools + QLatin1Char(':')).toLocal8Bit() + qgetenv("PATH")}});
  GlimmoraProcess app;
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(testsupport::waitUntil([] { return !visibleWindows(kUpdateWindowTitle).isEmpty(); }, 20000));
  screenSettles(updateWindowFrame());
  screenshot(QStringLiteral("update-page-only"));
  pressInUpdateWindow(QStringLiteral("Return"));
  ASSERT_TRUE(testsupport::waitUntil([&opened] { return QFile::exists(opened); }, 10000));
  EXPECT_EQ(QString::fromUtf8(testsupport::readFile(opened)).trimmed(),
            release.server.url(QStringLiteral("/")).toString());
  EXPECT_TRUE(testsupport::waitUntil([] { return visibleWindows(kUpdateWindowTitle).isEmpty(); }));
  pause(1000);
  for (const auto &request : release.server.requests())
    EXPECT_NE(request.url.path(), QStringLiteral("/glimmora_9.0.0.deb"));
  EXPECT_EQ(app.terminate(), 0);
}

// The window of the bug: the package is checked in the user's folder, then the
// password is asked, and meanwhile another process of the user writes its own
// package over the checked one. The stand-in for pkexec does that write
// before it runs the real helper, which refuses the package.
TEST(Updates, APackageWrittenOverWhileThePasswordIsAskedIsNotInstalled) {
  if (!GLIMMORA_E2E_UPDATE_TEST_HOOKS) GTEST_SKIP() << "The application was built without GLIMMORA_UPDATE_TEST_HOOKS";
  const SignedRelease release;
  ASSERT_FALSE(release.package.isEmpty());
  const QString home = testsupport::sandboxHome();
  const QString record = home + QStringLiteral("/installed");
  // Another build of the same version, which the maker never signed.
  const QString swapped = home + QStringLiteral("/swapped.deb");
  testsupport::writeFile(swapped, testsupport::debianPackage(QStringLiteral("glimmora"), QStringLiteral("9.0.0-7"),
                                                             DebianPackages::systemArchitecture()));
  const QString pkexec = home + QStringLiteral("/fake-pkexec");
  writeScript(pkexec, QStringLiteral("#!/bin/sh\n"
                                     "for f in $(find '%1' -name 'update-*.deb' -type f); do\n"
                                     "  chmod u+w \"$f\" && cat '%2' > \"$f\" && echo \"$f\" >> '%1/swapped'\n"
                                     "done\n"
                                     "'%3' \"$@\"\n"
                                     "status=$?\necho $status > '%1/helper-status'\nexit $status\n")
                         .arg(home, swapped, installHelper()));

  writeDefaults("{\"glimmora.welcomeDone\": true, \"updateAutomaticChecks\": true}");
  const ScopedEnvironment environment(
      {{"GLIMMORA_TEST_UPDATE_FEED", release.server.url(QStringLiteral("/feed.json")).toEncoded()},
       {"GLIMMORA_TEST_UPDATE_PUBLIC_KEY", release.keys.publicKey.toBase64()},
       {"GLIMMORA_TEST_UPDATE_INSTALLATION", "package"},
       {"GLIMMORA_TEST_UPDATE_INSTALLER", pkexec.toLocal8Bit()},
       {"GLIMMORA_TEST_UPDATE_TOOLS", fakeAptGet(record).toLocal8Bit()},
       {"GLIMMORA_TEST_UPDATE_FIRST_CHECK_DELAY", "1"}});
  GlimmoraProcess app;
  ASSERT_TRUE(app.waitForService());
  const qint64 pid = app.pid();
  ASSERT_TRUE(testsupport::waitUntil([] { return !visibleWindows(kUpdateWindowTitle).isEmpty(); }, 20000));
  screenSettles(updateWindowFrame());
  pressInUpdateWindow(QStringLiteral("Return"));

  // The countdown runs out, the swap happens, the helper refuses what it was given.
  ASSERT_TRUE(testsupport::waitUntil([&home] { return QFile::exists(home + QStringLiteral("/helper-status")); }, 30000));
  EXPECT_FALSE(testsupport::readFile(home + QStringLiteral("/swapped")).isEmpty());
  EXPECT_EQ(testsupport::readFile(home + QStringLiteral("/helper-status")).trimmed(), QByteArray("67"));
  pause(1500);
  EXPECT_FALSE(QFile::exists(record));
  // The application runs on and shows why it did not install.
  EXPECT_EQ(app.waitForExit(500), -1);
  EXPECT_EQ(qint64(QDBusConnection::sessionBus().interface()->servicePid(kService).value()), pid);
  ASSERT_EQ(visibleWindows(kUpdateWindowTitle).size(), 1);
  screenshot(QStringLiteral("update-swapped-refused"));
  pressInUpdateWindow(QStringLiteral("Return"));
  EXPECT_TRUE(testsupport::waitUntil([] { return visibleWindows(kUpdateWindowTitle).isEmpty(); }));
  // Nothing of the download is left in the user's folders.
  EXPECT_TRUE(run(QStringLiteral("find"), {home, QStringLiteral("-name"), QStringLiteral("update-*.deb")}).isEmpty());
  EXPECT_EQ(app.terminate(), 0);
}

// A signed package that holds another version than the one offered: the
// window says so, in its own words (the unit tests read them), and nothing
// reaches the installer.
TEST(Updates, ASignedPackageOfAnotherVersionIsRefusedBeforeThePassword) {
  if (!GLIMMORA_E2E_UPDATE_TEST_HOOKS) GTEST_SKIP() << "The application was built without GLIMMORA_UPDATE_TEST_HOOKS";
  const SignedRelease release(QStringLiteral("9.0.1"));
  ASSERT_FALSE(release.package.isEmpty());
  const QString home = testsupport::sandboxHome();
  const QString pkexec = home + QStringLiteral("/fake-pkexec");
  writeScript(pkexec, QStringLiteral("#!/bin/sh\ntouch '%1/asked'\nexit 126\n").arg(home));
  writeDefaults("{\"glimmora.welcomeDone\": true, \"updateAutomaticChecks\": true}");
  const ScopedEnvironment environment(
      {{"GLIMMORA_TEST_UPDATE_FEED", release.server.url(QStringLiteral("/feed.json")).toEncoded()},
       {"GLIMMORA_TEST_UPDATE_PUBLIC_KEY", release.keys.publicKey.toBase64()},
       {"GLIMMORA_TEST_UPDATE_INSTALLATION", "package"},
       {"GLIMMORA_TEST_UPDATE_INSTALLER", pkexec.toLocal8Bit()},
       {"GLIMMORA_TEST_UPDATE_FIRST_CHECK_DELAY", "1"}});
  GlimmoraProcess app;
  ASSERT_TRUE(app.waitForService());
  ASSERT_TRUE(testsupport::waitUntil([] { return !visibleWindows(kUpdateWindowTitle).isEmpty(); }, 20000));
  screenSettles(updateWindowFrame());
  pressInUpdateWindow(QStringLiteral("Return"));
  // Download and checks; the failure keeps the window until it is closed.
  pause(3000);
  ASSERT_EQ(visibleWindows(kUpdateWindowTitle).size(), 1);
  screenshot(QStringLiteral("update-other-version-refused"));
  EXPECT_FALSE(QFile::exists(home + QStringLiteral("/asked")));
  pressInUpdateWindow(QStringLiteral("Return"));
  EXPECT_TRUE(testsupport::waitUntil([] { return visibleWindows(kUpdateWindowTitle).isEmpty(); }));
  EXPECT_FALSE(QFile::exists(home + QStringLiteral("/asked")));
  EXPECT_EQ(app.terminate(), 0);
}
