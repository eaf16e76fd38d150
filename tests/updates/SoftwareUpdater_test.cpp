// The updater end to end against a feed and packages served on 127.0.0.1,
// signed with a key pair made here, through the real user driver and model,
// installing through the real privileged helper (run without pkexec) with a
// stand-in for apt-get.
#include "updates/NoUpdateReason.h"
#include "updates/SoftwareUpdater.h"
#include "updates/SoftwareUpdaterDriver.h"
#include "updates/SoftwareUpdaterObserver.h"
#include "updates/UpdateFailureKind.h"
#include "updates/UpdateRefusal.h"
#include "updates/UpdateTransfer.h"
#include "updates/UpdaterManager.h"

#include "UpdateTestSupport.h"
#include "platform/AppPaths.h"
#include "platform/DebianPackages.h"
#include "platform/Ed25519.h"
#include "platform/PackageInstaller.h"
#include "platform/UserDefaults.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"
#include "support/TestDebianPackage.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using Stage = UpdateModel::Stage;
using namespace updatestest;
using testsupport::LocalHttpServer;

int fixtureCount = 0;
const QString kHelper = QStringLiteral(GLIMMORA_UPDATE_INSTALL_HELPER);

class SoftwareUpdaterTest : public testing::Test {
protected:
  SoftwareUpdaterTest()
      : folder(testsupport::sandboxHome() + QStringLiteral("/updater-%1").arg(++fixtureCount)),
        defaults(folder + QStringLiteral("/defaults.json")), keys(Ed25519::generateKeyPair()),
        record(std::make_shared<FakeWindow::Record>()) {
    QDir().mkpath(folder);
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    // The helper of a test build takes its package tools from here and checks with this key.
    tools = folder + QStringLiteral("/tools");
    writeScript(tools + QStringLiteral("/apt-get"),
                QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1/installer-arguments'\n"
                               "stat -c '%a' \"$(dirname \"$4\")\" > '%1/copy-folder-mode'\n"
                               "cp \"$4\" '%1/installed.deb'\nexit ${INSTALL_EXIT:-0}\n")
                    .arg(folder));
    qputenv("GLIMMORA_TEST_UPDATE_TOOLS", tools.toLocal8Bit());
    qputenv("GLIMMORA_TEST_UPDATE_PUBLIC_KEY", keys.publicKey.toBase64());
    configuration.feedUrl = server.url(QStringLiteral("/feed.json"));
    configuration.publicKey = keys.publicKey;
    configuration.runningVersion = QStringLiteral("1.0.0");
    configuration.architecture = DebianPackages::systemArchitecture();
    configuration.installation = UpdaterConfiguration::Installation::package;
    configuration.allowsLoopbackHttp = true;
  }
  ~SoftwareUpdaterTest() override {
    QCoreApplication::setApplicationVersion(QString());
    qunsetenv("GLIMMORA_TEST_UPDATE_TOOLS");
    qunsetenv("GLIMMORA_TEST_UPDATE_PUBLIC_KEY");
    qunsetenv("INSTALL_EXIT");
  }
  static void writeScript(const QString &path, const QString &text) {
    testsupport::writeFile(path, text.toUtf8());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  UpdaterManager &manager() {
    if (!m_manager) {
      installer = std::make_unique<PackageInstaller>(QStringList{kHelper});
      m_manager = std::make_unique<UpdaterManager>(
          configuration, [record = record](UpdateModel &) { return std::make_unique<FakeWindow>(record); },
          application, defaults, clock, *installer);
    }
    return *m_manager;
  }
  UpdateModel &model() { return manager().driver().model(); }

  // Serves a feed with one release and its package; the signature covers `signed`
  // (the package itself unless given) and the feed announces `announced` bytes.
  void serve(const QString &version, const QByteArray &package, std::optional<QByteArray> signedBytes = std::nullopt,
             std::optional<qint64> announced = std::nullopt, QJsonObject extra = {}) {
    QJsonObject entry{{QStringLiteral("version"), version},
                      {QStringLiteral("architecture"), configuration.architecture},
                      {QStringLiteral("url"), server.url(QStringLiteral("/glimmora.deb")).toString()},
                      {QStringLiteral("size"), double(announced.value_or(package.size()))},
                      {QStringLiteral("signature"),
                       QString::fromLatin1(Ed25519::sign(keys.secretKey, signedBytes.value_or(package)).toBase64())},
                      {QStringLiteral("notes"), QStringLiteral("<ul><li>Faster &amp; lighter</li><li>Fixes</li></ul>")},
                      {QStringLiteral("notesFormat"), QStringLiteral("html")}};
    for (auto it = extra.begin(); it != extra.end(); ++it) entry.insert(it.key(), it.value());
    server.answer(QStringLiteral("/feed.json"),
                  LocalHttpServer::Response{200,
                                            QJsonDocument(QJsonObject{{QStringLiteral("schemaVersion"), 1},
                                                                      {QStringLiteral("releases"), QJsonArray{entry}}})
                                                .toJson(),
                                            {{"Content-Type", "application/json"}}});
    server.answer(QStringLiteral("/glimmora.deb"), LocalHttpServer::Response{200, package, {}});
  }
  QByteArray package(const QString &version, const QString &name = QStringLiteral("glimmora"),
                     const QString &architecture = {}) {
    const QByteArray bytes =
        testsupport::debianPackage(name, version, architecture.isEmpty() ? configuration.architecture : architecture);
    EXPECT_FALSE(bytes.isEmpty());
    return bytes;
  }
  int requestsFor(const QString &path) const {
    return int(std::count_if(server.requests().begin(), server.requests().end(),
                             [&path](const auto &request) { return request.url.path() == path; }));
  }
  bool reaches(Stage stage, int timeoutMs = 15000) {
    return testsupport::waitUntil([&] { return model().stage() == stage; }, timeoutMs);
  }
  void press(std::function<void()> UpdateModel::*button) {
    const auto action = model().*button;
    ASSERT_TRUE(action);
    action();
  }
  // The user checks, is offered the release and presses Install.
  void checkAndInstall() {
    manager().start();
    manager().runUserCheck();
    EXPECT_EQ(model().stage(), Stage::checking);
    ASSERT_TRUE(reaches(Stage::found));
    press(&UpdateModel::onInstall);
  }
  static QStringList leftoverPackages() {
    return QDir(AppPaths::temporaryDirectory()).entryList({QStringLiteral("update-*")}, QDir::Files);
  }

  QString folder;
  LocalHttpServer server;
  UserDefaults defaults;
  Ed25519::KeyPair keys;
  UpdaterConfiguration configuration;
  ManualClock clock;
  FakeApplication application;
  std::shared_ptr<FakeWindow::Record> record;
  QString tools;
  std::unique_ptr<PackageInstaller> installer;
  std::unique_ptr<UpdaterManager> m_manager;
};

TEST_F(SoftwareUpdaterTest, ANewerSignedVersionReachesReadyAndInstallsThroughThePackageManager) {
  serve(QStringLiteral("2.0.0"), package(QStringLiteral("2.0.0-1")));
  checkAndInstall();
  EXPECT_EQ(model().notes(), (QStringList{QStringLiteral("Faster & lighter"), QStringLiteral("Fixes")}));
  ASSERT_TRUE(reaches(Stage::ready));
  EXPECT_EQ(model().newVersion(), QStringLiteral("2.0.0"));
  EXPECT_FALSE(model().waitsForConsent());
  // The download was taken up: nothing is offered any more.
  EXPECT_FALSE(manager().availableUpdateVersion().has_value());
  EXPECT_EQ(application.quitRequests, 0);

  clock.advance(3);
  EXPECT_EQ(model().stage(), Stage::installing);
  EXPECT_EQ(defaults.string(UpdaterManager::kInstalledVersionKey), QStringLiteral("2.0.0"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return application.quitRequests == 1; }, 15000));
  const QStringList arguments =
      QString::fromUtf8(testsupport::readFile(folder + QStringLiteral("/installer-arguments"))).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(arguments.size(), 4);
  EXPECT_EQ(arguments.mid(0, 3), (QStringList{QStringLiteral("install"), QStringLiteral("--yes"), QStringLiteral("--no-remove")}));
  // apt-get had the helper's own copy, in a folder of its own that only its
  // owner reaches, never the download in the user's folder; both are gone now.
  EXPECT_TRUE(arguments[3].endsWith(QStringLiteral("/glimmora.deb")));
  EXPECT_FALSE(AppPaths::isInside(arguments[3], AppPaths::temporaryDirectory()));
  EXPECT_EQ(testsupport::readFile(folder + QStringLiteral("/copy-folder-mode")).trimmed(), QByteArray("700"));
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(arguments[3]).absolutePath()));
  EXPECT_TRUE(leftoverPackages().isEmpty());
  EXPECT_FALSE(record->open);
  EXPECT_FALSE(manager().updater().isBusy());
}

TEST_F(SoftwareUpdaterTest, AnInstalledFileIsTheSignedOneByteForByte) {
  const QByteArray signedPackage = package(QStringLiteral("2.0.0"));
  serve(QStringLiteral("2.0.0"), signedPackage);
  checkAndInstall();
  ASSERT_TRUE(reaches(Stage::ready));
  press(&UpdateModel::onRelaunch);
  ASSERT_TRUE(testsupport::waitUntil([&] { return application.quitRequests == 1; }, 15000));
  EXPECT_EQ(testsupport::readFile(folder + QStringLiteral("/installed.deb")), signedPackage);
}

TEST_F(SoftwareUpdaterTest, ATamperedPackageIsRefusedWithTheSignatureMessage) {
  const QByteArray original = package(QStringLiteral("2.0.0"));
  QByteArray tampered = original;
  tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 0x01);
  serve(QStringLiteral("2.0.0"), tampered, original);
  checkAndInstall();
  ASSERT_TRUE(reaches(Stage::failed));
  EXPECT_EQ(model().title(), QStringLiteral("I didn't install the update."));
  EXPECT_EQ(model().detail(), QStringLiteral("The signature doesn't match. I only install what came from whoever made Glimmora."));
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/installer-arguments")));
  EXPECT_TRUE(leftoverPackages().isEmpty());
}

QString otherArchitecture() {
  return DebianPackages::systemArchitecture() == QLatin1String("arm64") ? QStringLiteral("amd64") : QStringLiteral("arm64");
}

struct RefusedPackageCase {
  const char *name;
  QString packageName;
  QString packageVersion;
  QString architecture;  // empty: this machine's
  QString detail;
};

class SoftwareUpdaterRefusedPackages : public SoftwareUpdaterTest,
                                      public testing::WithParamInterface<RefusedPackageCase> {};

TEST_P(SoftwareUpdaterRefusedPackages, SignedButNotTheAnnouncedPackageSaysWhy) {
  serve(QStringLiteral("2.0.0"), package(GetParam().packageVersion, GetParam().packageName, GetParam().architecture));
  checkAndInstall();
  ASSERT_TRUE(reaches(Stage::failed));
  EXPECT_EQ(model().title(), QStringLiteral("I didn't install the update."));
  EXPECT_EQ(model().detail(), GetParam().detail);
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/installer-arguments")));
}

const QString kOtherVersionText = QStringLiteral("The package holds another version than the one I was offered.");

INSTANTIATE_TEST_SUITE_P(
    Packages, SoftwareUpdaterRefusedPackages,
    testing::Values(RefusedPackageCase{"older_version_inside", QStringLiteral("glimmora"), QStringLiteral("0.9.0"), {},
                                       kOtherVersionText},
                    RefusedPackageCase{"other_version_inside", QStringLiteral("glimmora"), QStringLiteral("2.0.1"), {},
                                       kOtherVersionText},
                    RefusedPackageCase{"epoch_inside", QStringLiteral("glimmora"), QStringLiteral("1:2.0.0"), {},
                                       QStringLiteral("The package's version number starts with an epoch that the "
                                                      "offered version doesn't have.")},
                    RefusedPackageCase{"other_package", QStringLiteral("coreutils"), QStringLiteral("2.0.0"), {},
                                       QStringLiteral("The download is the package of another program, not of Glimmora.")},
                    RefusedPackageCase{"other_architecture", QStringLiteral("glimmora"), QStringLiteral("2.0.0"),
                                       otherArchitecture(),
                                       QStringLiteral("The package is built for another kind of computer than this one.")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SoftwareUpdaterTest, ASignedFileThatIsNoPackageSaysSo) {
  serve(QStringLiteral("2.0.0"), QByteArray("!<arch>\nnot really a package\n"));
  checkAndInstall();
  ASSERT_TRUE(reaches(Stage::failed));
  EXPECT_EQ(model().detail(), QStringLiteral("The download isn't a package that I can install."));
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/installer-arguments")));
}

TEST_F(SoftwareUpdaterTest, AVersionOlderThanTheInstalledOneIsRefusedByTheHelper) {
  // The system has a newer Glimmora than the one running (installed, not restarted yet).
  writeScript(tools + QStringLiteral("/dpkg-query"), QStringLiteral("#!/bin/sh\nprintf '3.0.0-1'\n"));
  serve(QStringLiteral("2.0.0"), package(QStringLiteral("2.0.0")));
  checkAndInstall();
  ASSERT_TRUE(reaches(Stage::ready));
  press(&UpdateModel::onRelaunch);
  ASSERT_TRUE(reaches(Stage::failed));
  EXPECT_EQ(model().title(), QStringLiteral("I didn't install the update."));
  EXPECT_EQ(model().detail(), QStringLiteral("The package isn't newer than the Glimmora that is installed."));
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/installer-arguments")));
  EXPECT_EQ(application.quitRequests, 0);
}

TEST_F(SoftwareUpdaterTest, AMissingFeedIsTheCheckError) {
  manager().start();
  manager().runUserCheck();
  ASSERT_TRUE(reaches(Stage::failed));
  EXPECT_EQ(requestsFor(QStringLiteral("/feed.json")), 1);
  EXPECT_EQ(model().title(), QStringLiteral("I couldn't check for updates."));
  EXPECT_EQ(model().detail(), QStringLiteral("Check the internet and try again."));
  EXPECT_FALSE(manager().canCheckForUpdates());
  press(&UpdateModel::onClose);
  EXPECT_TRUE(manager().canCheckForUpdates());
}

TEST_F(SoftwareUpdaterTest, ATruncatedDownloadIsTheDownloadError) {
  const QByteArray bytes = package(QStringLiteral("2.0.0"));
  serve(QStringLiteral("2.0.0"), bytes, std::nullopt, bytes.size() + 100);
  checkAndInstall();
  ASSERT_TRUE(reaches(Stage::failed));
  EXPECT_EQ(model().title(), QStringLiteral("I couldn't download the update."));
  EXPECT_TRUE(leftoverPackages().isEmpty());
}

TEST_F(SoftwareUpdaterTest, ADownloadLongerThanAnnouncedIsCutOff) {
  const QByteArray bytes = package(QStringLiteral("2.0.0"));
  serve(QStringLiteral("2.0.0"), bytes + QByteArray(4096, 'x'), bytes, bytes.size());
  checkAndInstall();
  ASSERT_TRUE(reaches(Stage::failed));
  EXPECT_EQ(model().title(), QStringLiteral("I couldn't download the update."));
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/installer-arguments")));
}

TEST_F(SoftwareUpdaterTest, AnOlderVersionIsNeverOffered) {
  serve(QStringLiteral("0.9.0"), package(QStringLiteral("0.9.0")));
  manager().start();
  manager().runUserCheck();
  ASSERT_TRUE(reaches(Stage::upToDate));
  EXPECT_EQ(model().title(), QStringLiteral("Everything is up to date."));
  EXPECT_EQ(model().detail(), QStringLiteral("Glimmora 1.0.0 is the newest."));
  EXPECT_EQ(requestsFor(QStringLiteral("/glimmora.deb")), 0);
  EXPECT_FALSE(manager().availableUpdateVersion().has_value());
}

TEST_F(SoftwareUpdaterTest, AnUnsignedOfferFailsTheCheckBeforeAnyDownload) {
  serve(QStringLiteral("2.0.0"), package(QStringLiteral("2.0.0")), std::nullopt, std::nullopt,
        QJsonObject{{QStringLiteral("signature"), QString()}});
  manager().start();
  manager().runUserCheck();
  ASSERT_TRUE(reaches(Stage::failed));
  EXPECT_EQ(model().title(), QStringLiteral("I didn't install the update."));
  EXPECT_EQ(model().detail(),
            QStringLiteral("The new version comes without a signature. I only install what came from whoever made Glimmora."));
  EXPECT_EQ(requestsFor(QStringLiteral("/glimmora.deb")), 0);
}

TEST_F(SoftwareUpdaterTest, ARedirectAwayFromTheUpdateSiteIsRefused) {
  const QByteArray bytes = package(QStringLiteral("2.0.0"));
  serve(QStringLiteral("2.0.0"), bytes);
  server.answer(QStringLiteral("/glimmora.deb"),
                LocalHttpServer::Response{302, {}, {{"Location", "http://198.51.100.7/glimmora.deb"}}});
  checkAndInstall();
  ASSERT_TRUE(reaches(Stage::failed));
  EXPECT_EQ(model().title(), QStringLiteral("I didn't install the update."));
  EXPECT_EQ(model().detail(), QStringLiteral("I was sent on to another site. I only download from the Glimmora site."));
}

TEST_F(SoftwareUpdaterTest, ACopyBuiltFromSourceIsOnlyShownThePage) {
  configuration.installation = UpdaterConfiguration::Installation::source;
  serve(QStringLiteral("2.0.0"), package(QStringLiteral("2.0.0")), std::nullopt, std::nullopt,
        QJsonObject{{QStringLiteral("infoPage"), server.url(QStringLiteral("/releases/2.0.0")).toString()}});
  checkAndInstall();
  EXPECT_EQ(application.openedPages, QList<QUrl>{server.url(QStringLiteral("/releases/2.0.0"))});
  EXPECT_FALSE(record->open);
  EXPECT_FALSE(manager().updater().isBusy());
  EXPECT_EQ(requestsFor(QStringLiteral("/glimmora.deb")), 0);
}

TEST_F(SoftwareUpdaterTest, AQuitTheUserRefusesLeavesReopenToTryAgain) {
  application.quitAnswer = false;
  serve(QStringLiteral("2.0.0"), package(QStringLiteral("2.0.0")));
  checkAndInstall();
  ASSERT_TRUE(reaches(Stage::ready));
  press(&UpdateModel::onRelaunch);
  ASSERT_TRUE(testsupport::waitUntil([&] { return application.quitRequests == 1; }, 15000));
  EXPECT_EQ(model().stage(), Stage::installing);
  clock.advance(2);
  EXPECT_EQ(model().stage(), Stage::ready);
  application.quitAnswer = true;
  press(&UpdateModel::onRelaunch);
  EXPECT_EQ(application.quitRequests, 2);
  EXPECT_FALSE(record->open);
}

TEST_F(SoftwareUpdaterTest, AFailedInstallationLeavesTheVersionAsItWas) {
  qputenv("INSTALL_EXIT", "100");
  serve(QStringLiteral("2.0.0"), package(QStringLiteral("2.0.0")));
  checkAndInstall();
  ASSERT_TRUE(reaches(Stage::ready));
  press(&UpdateModel::onRelaunch);
  ASSERT_TRUE(reaches(Stage::failed));
  qunsetenv("INSTALL_EXIT");
  EXPECT_EQ(model().title(), QStringLiteral("I couldn't update."));
  EXPECT_EQ(application.quitRequests, 0);
  EXPECT_TRUE(leftoverPackages().isEmpty());
}

TEST_F(SoftwareUpdaterTest, NotesFromTheirOwnAddressReplaceTheFeeds) {
  server.answer(QStringLiteral("/notes.txt"), LocalHttpServer::Response{200, "- from the notes page\n", {}});
  serve(QStringLiteral("2.0.0"), package(QStringLiteral("2.0.0")), std::nullopt, std::nullopt,
        QJsonObject{{QStringLiteral("notesUrl"), server.url(QStringLiteral("/notes.txt")).toString()}});
  manager().start();
  manager().runUserCheck();
  ASSERT_TRUE(reaches(Stage::found));
  EXPECT_TRUE(testsupport::waitUntil([&] { return model().notes() == QStringList{QStringLiteral("from the notes page")}; }));
}

TEST_F(SoftwareUpdaterTest, ShowAgainStartsANewCheck) {
  serve(QStringLiteral("2.0.0"), package(QStringLiteral("2.0.0")));
  manager().start();
  manager().runUserCheck();
  ASSERT_TRUE(reaches(Stage::found));
  press(&UpdateModel::onLater);
  EXPECT_EQ(model().stage(), Stage::later);
  EXPECT_TRUE(manager().canCheckForUpdates());
  press(&UpdateModel::onShowAgain);
  EXPECT_EQ(model().stage(), Stage::checking);
  ASSERT_TRUE(reaches(Stage::found));
  EXPECT_EQ(requestsFor(QStringLiteral("/feed.json")), 2);
}

TEST_F(SoftwareUpdaterTest, AutomaticDownloadsChosenInTheWindowReachTheUpdaterAndTheNextOffer) {
  defaults.setBool(SoftwareUpdater::kAutomaticChecksKey, true);
  serve(QStringLiteral("2.0.0"), package(QStringLiteral("2.0.0")));
  manager().start();
  manager().runUserCheck();
  ASSERT_TRUE(reaches(Stage::found));
  EXPECT_TRUE(model().canAutoInstall());
  EXPECT_FALSE(model().autoInstall());
  model().setAutoInstall(true);
  EXPECT_TRUE(manager().updater().automaticDownloads());
  press(&UpdateModel::onLater);
  press(&UpdateModel::onShowAgain);
  ASSERT_TRUE(reaches(Stage::found));
  EXPECT_TRUE(model().autoInstall());
}

TEST_F(SoftwareUpdaterTest, CancellingTheCheckClosesTheWindowAndFreesTheUpdater) {
  server.answer(QStringLiteral("/feed.json"), [](const LocalHttpServer::Request &) {
    return LocalHttpServer::Response{200, "{\"releases\": []}", {}};
  });
  manager().start();
  manager().runUserCheck();
  EXPECT_TRUE(record->open);
  EXPECT_FALSE(manager().canCheckForUpdates());
  press(&UpdateModel::onCancel);
  EXPECT_FALSE(record->open);
  EXPECT_TRUE(manager().canCheckForUpdates());
}

// --- the owner

TEST_F(SoftwareUpdaterTest, AutomaticChecksAreNotSwitchedOnSilently) {
  serve(QStringLiteral("2.0.0"), package(QStringLiteral("2.0.0")));
  manager().start();
  EXPECT_FALSE(manager().automaticallyChecksForUpdates());
  EXPECT_FALSE(manager().automaticChecksDecided());
  clock.advance(3 * SoftwareUpdater::kCheckInterval);
  manager().checkForUpdateInformation();
  testsupport::waitUntil([] { return false; }, 200);
  EXPECT_EQ(requestsFor(QStringLiteral("/feed.json")), 0);
  EXPECT_FALSE(defaults.storedBool(SoftwareUpdater::kAutomaticChecksKey).has_value());

  // The user's answer (the welcome or the About pane) switches them on.
  manager().setAutomaticallyChecksForUpdates(true);
  EXPECT_EQ(defaults.storedBool(SoftwareUpdater::kAutomaticChecksKey), true);
  clock.advance(configuration.firstCheckDelaySeconds);
  ASSERT_TRUE(reaches(Stage::found));
  // A check nobody started shows its offer without taking the keyboard.
  EXPECT_EQ(record->presentedActive, 0);
  EXPECT_EQ(record->presentedQuietly, 1);
}

TEST_F(SoftwareUpdaterTest, AnUpdateDownloadedByItselfWaitsForTheUser) {
  defaults.setBool(SoftwareUpdater::kAutomaticChecksKey, true);
  defaults.setBool(SoftwareUpdater::kAutomaticDownloadsKey, true);
  serve(QStringLiteral("2.0.0"), package(QStringLiteral("2.0.0")));
  manager().start();
  clock.advance(configuration.firstCheckDelaySeconds);
  ASSERT_TRUE(reaches(Stage::ready));
  EXPECT_TRUE(model().waitsForConsent());
  clock.advance(120);
  EXPECT_EQ(model().stage(), Stage::ready);
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/installer-arguments")));
  press(&UpdateModel::onRelaunch);
  EXPECT_TRUE(testsupport::waitUntil([&] { return application.quitRequests == 1; }, 15000));
}

TEST_F(SoftwareUpdaterTest, ASkippedVersionIsNotOfferedByTheScheduleAgain) {
  defaults.setBool(SoftwareUpdater::kAutomaticChecksKey, true);
  defaults.setString(SoftwareUpdater::kSkippedVersionKey, QStringLiteral("2.0.0"));
  serve(QStringLiteral("2.0.0"), package(QStringLiteral("2.0.0")));
  manager().start();
  clock.advance(configuration.firstCheckDelaySeconds);
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return requestsFor(QStringLiteral("/feed.json")) >= 1 && !manager().updater().isBusy(); }));
  EXPECT_EQ(manager().availableUpdateVersion(), QStringLiteral("2.0.0"));
  EXPECT_EQ(record->presentedActive + record->presentedQuietly, 0);
  // The user's own check still offers it.
  manager().runUserCheck();
  EXPECT_TRUE(reaches(Stage::found));
}

TEST_F(SoftwareUpdaterTest, TheProbeRunsAtMostHourlyAndPublishesTheVersion) {
  defaults.setBool(SoftwareUpdater::kAutomaticChecksKey, true);
  configuration.firstCheckDelaySeconds = 10 * SoftwareUpdater::kCheckInterval;
  serve(QStringLiteral("2.0.0"), package(QStringLiteral("2.0.0")));
  manager().start();
  ASSERT_TRUE(testsupport::waitUntil([&] { return manager().availableUpdateVersion() == QStringLiteral("2.0.0"); }));
  EXPECT_FALSE(record->open);
  testsupport::waitUntil([&] { return !manager().updater().isBusy(); });
  clock.advance(600);
  manager().checkForUpdateInformation();
  EXPECT_FALSE(manager().updater().isBusy());
  clock.advance(3000);
  manager().checkForUpdateInformation();
  EXPECT_TRUE(manager().updater().isBusy());
  testsupport::waitUntil([&] { return !manager().updater().isBusy(); });
  EXPECT_EQ(requestsFor(QStringLiteral("/feed.json")), 2);

  // A check that finds nothing takes the offer back.
  serve(QStringLiteral("1.0.0"), package(QStringLiteral("1.0.0")));
  manager().runUserCheck();
  ASSERT_TRUE(reaches(Stage::upToDate));
  EXPECT_FALSE(manager().availableUpdateVersion().has_value());
}

TEST_F(SoftwareUpdaterTest, TheProbeNeverRunsWithAutomaticChecksOff) {
  defaults.setBool(SoftwareUpdater::kAutomaticChecksKey, false);
  manager().start();
  clock.advance(5 * SoftwareUpdater::kCheckInterval);
  manager().checkForUpdateInformation();
  EXPECT_FALSE(manager().updater().isBusy());
  EXPECT_EQ(requestsFor(QStringLiteral("/feed.json")), 0);
}

struct InstalledCase {
  const char *name;
  QString stored;
  QString running;
  bool shown;
};

class UpdaterManagerInstalled : public SoftwareUpdaterTest, public testing::WithParamInterface<InstalledCase> {};

TEST_P(UpdaterManagerInstalled, TheInstalledWindowShowsOnceForTheRunningVersion) {
  QCoreApplication::setApplicationVersion(GetParam().running);
  defaults.setString(UpdaterManager::kInstalledVersionKey, GetParam().stored);
  manager().start();
  EXPECT_FALSE(defaults.contains(UpdaterManager::kInstalledVersionKey));
  EXPECT_EQ(record->open, GetParam().shown);
  if (GetParam().shown) {
    EXPECT_EQ(model().title(), QStringLiteral("I updated to 2.0."));
  }
  clock.advance(8);
  EXPECT_FALSE(record->open);
}

INSTANTIATE_TEST_SUITE_P(Launches, UpdaterManagerInstalled,
                         testing::Values(InstalledCase{"installed", QStringLiteral("2.0"), QStringLiteral("2.0"), true},
                                         InstalledCase{"not_installed", QStringLiteral("2.0"), QStringLiteral("1.9"), false},
                                         InstalledCase{"no_running_version", QStringLiteral("2.0"), QString(), false}),
                         [](const auto &info) { return std::string(info.param.name); });

// A driver that takes up every offer and keeps what the updater reported at
// its end, for reading the failure's kinds rather than the window's texts.
class ReportingDriver final : public SoftwareUpdaterDriver, public SoftwareUpdaterObserver {
public:
  std::optional<Failure> failed;
  std::optional<Failure> nothingNewer;

  void permissionRequested(std::function<void(UpdatePermission)> reply) override { reply({}); }
  void userCheckBegan(std::function<void()>) override {}
  void updateFound(const UpdateOffer &, UpdateOfferState, std::function<void(UpdateReply)> reply) override {
    reply(UpdateReply::install);
  }
  void releaseNotesArrived(const ReleaseNotesData &) override {}
  void releaseNotesFailed(const Failure &) override {}
  void noUpdateFound(const Failure &error, std::function<void()>) override { nothingNewer = error; }
  void updaterFailed(const Failure &error, std::function<void()>) override { failed = error; }
  void downloadBegan(std::function<void()>) override {}
  void downloadExpectedLength(quint64) override {}
  void downloadReceived(quint64) override {}
  void extractionBegan() override {}
  void extractionProgressed(double) override {}
  void readyToRelaunch(InstallConsent, std::function<void(UpdateReply)> reply) override { reply(UpdateReply::install); }
  void installBegan(bool, std::function<void()>) override {}
  void installedAndRelaunched(bool, std::function<void()>) override {}
  void bringToFront() override {}
  void dismissInstallation() override {}
  void availableVersionFound(const UpdateOffer &) override {}
  void noVersionFound() override {}
  void updateDownloaded(const UpdateOffer &) override {}
  void installStarting(const UpdateOffer &) override {}
};

using TransferKind = UpdateTransfer::FailureKind;

class SoftwareUpdaterReports;

struct ReportedCase {
  const char *name;
  // Serves the feed and package of the case (nothing: no feed at all).
  std::function<void(SoftwareUpdaterReports &)> serve;
  UpdateFailureKind kind;
  std::optional<TransferKind> transferBeneath;
  std::optional<UpdateRefusal> refusalBeneath = std::nullopt;
};

class SoftwareUpdaterReports : public SoftwareUpdaterTest, public testing::WithParamInterface<ReportedCase> {
public:
  using SoftwareUpdaterTest::package;
  using SoftwareUpdaterTest::serve;
  LocalHttpServer &site() { return server; }
  using SoftwareUpdaterTest::tools;
  using SoftwareUpdaterTest::writeScript;
};

TEST_P(SoftwareUpdaterReports, TheFailureOfEachStepHasItsKind) {
  GetParam().serve(*this);
  ReportingDriver driver;
  PackageInstaller packages(QStringList{kHelper});
  SoftwareUpdater updater(configuration, driver, driver, defaults, clock, application, packages);
  ASSERT_TRUE(updater.start().ok());
  updater.userCheck();
  ASSERT_TRUE(testsupport::waitUntil([&] { return driver.failed.has_value(); }, 15000));
  qunsetenv("INSTALL_EXIT");
  EXPECT_EQ(driver.failed->kind<UpdateFailureKind>(), GetParam().kind) << driver.failed->message.toStdString();
  EXPECT_EQ(driver.failed->underlyingKind<TransferKind>(), GetParam().transferBeneath);
  EXPECT_EQ(driver.failed->underlyingKind<UpdateRefusal>(), GetParam().refusalBeneath);
  EXPECT_FALSE(driver.nothingNewer.has_value());
}

const ReportedCase kReportedCases[] = {
    {"no_feed", [](SoftwareUpdaterReports &) {}, UpdateFailureKind::feedFailed, TransferKind::network},
    {"download_shorter_than_announced",
     [](SoftwareUpdaterReports &test) {
       const QByteArray bytes = test.package(QStringLiteral("2.0.0"));
       test.serve(QStringLiteral("2.0.0"), bytes, std::nullopt, bytes.size() + 100);
     },
     UpdateFailureKind::downloadFailed, TransferKind::truncated},
    {"tampered_package",
     [](SoftwareUpdaterReports &test) {
       const QByteArray bytes = test.package(QStringLiteral("2.0.0"));
       QByteArray tampered = bytes;
       tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 0x01);
       test.serve(QStringLiteral("2.0.0"), tampered, bytes);
     },
     UpdateFailureKind::signatureFailed, std::nullopt, UpdateRefusal::signatureMismatch},
    {"another_program_signed",
     [](SoftwareUpdaterReports &test) {
       test.serve(QStringLiteral("2.0.0"), test.package(QStringLiteral("2.0.0"), QStringLiteral("coreutils")));
     },
     UpdateFailureKind::validationFailed, std::nullopt, UpdateRefusal::otherProgram},
    {"unsigned_offer",
     [](SoftwareUpdaterReports &test) {
       test.serve(QStringLiteral("2.0.0"), test.package(QStringLiteral("2.0.0")), std::nullopt, std::nullopt,
                  QJsonObject{{QStringLiteral("signature"), QString()}});
     },
     UpdateFailureKind::invalidUpdate, std::nullopt, UpdateRefusal::unsignedOffer},
    {"offer_without_size",
     [](SoftwareUpdaterReports &test) {
       test.serve(QStringLiteral("2.0.0"), test.package(QStringLiteral("2.0.0")), std::nullopt, std::nullopt,
                  QJsonObject{{QStringLiteral("size"), 0}});
     },
     UpdateFailureKind::invalidUpdate, std::nullopt, UpdateRefusal::unusableSize},
    {"package_on_another_site",
     [](SoftwareUpdaterReports &test) {
       test.serve(QStringLiteral("2.0.0"), test.package(QStringLiteral("2.0.0")), std::nullopt, std::nullopt,
                  QJsonObject{{QStringLiteral("url"), QStringLiteral("https://elsewhere.example/glimmora.deb")}});
     },
     UpdateFailureKind::invalidUpdate, std::nullopt, UpdateRefusal::offSiteAddress},
    {"feed_not_json",
     [](SoftwareUpdaterReports &test) {
       test.site().answer(QStringLiteral("/feed.json"), LocalHttpServer::Response{200, "<html>moved</html>", {}});
     },
     UpdateFailureKind::invalidUpdate, std::nullopt, UpdateRefusal::unreadableFeed},
    {"redirect_away",
     [](SoftwareUpdaterReports &test) {
       test.serve(QStringLiteral("2.0.0"), test.package(QStringLiteral("2.0.0")));
       test.site().answer(QStringLiteral("/glimmora.deb"),
                          LocalHttpServer::Response{302, {}, {{"Location", "http://198.51.100.7/glimmora.deb"}}});
     },
     UpdateFailureKind::invalidUpdate, std::nullopt, UpdateRefusal::offSiteRedirect},
    {"installer_fails",
     [](SoftwareUpdaterReports &test) {
       qputenv("INSTALL_EXIT", "100");
       test.serve(QStringLiteral("2.0.0"), test.package(QStringLiteral("2.0.0")));
     },
     UpdateFailureKind::installFailed, std::nullopt},
    {"helper_finds_a_newer_version_installed",
     [](SoftwareUpdaterReports &test) {
       test.writeScript(test.tools + QStringLiteral("/dpkg-query"), QStringLiteral("#!/bin/sh\nprintf '2.0.0'\n"));
       test.serve(QStringLiteral("2.0.0"), test.package(QStringLiteral("2.0.0")));
     },
     UpdateFailureKind::invalidUpdate, std::nullopt, UpdateRefusal::notNewer},
};

INSTANTIATE_TEST_SUITE_P(Steps, SoftwareUpdaterReports, testing::ValuesIn(kReportedCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SoftwareUpdaterTest, NothingNewerIsReportedWithItsReasonBeneath) {
  serve(QStringLiteral("0.9.0"), package(QStringLiteral("0.9.0")));
  ReportingDriver driver;
  PackageInstaller packages(QStringList{kHelper});
  SoftwareUpdater updater(configuration, driver, driver, defaults, clock, application, packages);
  ASSERT_TRUE(updater.start().ok());
  updater.userCheck();
  ASSERT_TRUE(testsupport::waitUntil([&] { return driver.nothingNewer.has_value(); }, 15000));
  EXPECT_EQ(driver.nothingNewer->kind<UpdateFailureKind>(), UpdateFailureKind::noUpdate);
  EXPECT_EQ(driver.nothingNewer->underlyingKind<NoUpdateReason>(), NoUpdateReason::onLatestVersion);
  EXPECT_FALSE(driver.failed.has_value());
}

// --- a package swapped once it was checked

struct SwapCase {
  const char *name;
  // Puts `other` where the checked package lies, as another process of the user could.
  void (*swap)(const QString &path, const QString &other);
  // Whether the package manager then receives the checked package (else nothing).
  bool installsTheCheckedOne;
};

const SwapCase kSwapCases[] = {
    {"renamed_over",
     [](const QString &path, const QString &other) {
       QFile::copy(other, path + QStringLiteral(".new"));
       ASSERT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(), QFile::encodeName(path).constData()), 0);
     },
     true},
    {"linked_over",
     [](const QString &path, const QString &other) {
       ASSERT_TRUE(QFile::remove(path));
       ASSERT_TRUE(QFile::link(other, path));
     },
     true},
    {"written_in_place",
     [](const QString &path, const QString &other) {
       QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
       QFile file(path);
       ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
       file.write(testsupport::readFile(other));
     },
     false},
    {"truncated_in_place",
     [](const QString &path, const QString &) {
       QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
       ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 512), 0);
     },
     false},
};

class SoftwareUpdaterSwaps : public SoftwareUpdaterTest, public testing::WithParamInterface<SwapCase> {};

TEST_P(SoftwareUpdaterSwaps, OnlyTheCheckedPackageIsEverInstalled) {
  const QByteArray signedPackage = package(QStringLiteral("2.0.0"));
  serve(QStringLiteral("2.0.0"), signedPackage);
  // Another build of the same version, which the maker never signed.
  const QString other = folder + QStringLiteral("/other.deb");
  testsupport::writeFile(other, package(QStringLiteral("2.0.0-7")));
  checkAndInstall();
  ASSERT_TRUE(reaches(Stage::ready));
  const QStringList downloaded = leftoverPackages();
  ASSERT_EQ(downloaded.size(), 1);
  GetParam().swap(QDir(AppPaths::temporaryDirectory()).filePath(downloaded[0]), other);
  press(&UpdateModel::onRelaunch);
  ASSERT_TRUE(testsupport::waitUntil([&] { return application.quitRequests == 1 || model().stage() == Stage::failed; }, 15000));
  if (GetParam().installsTheCheckedOne) {
    EXPECT_EQ(application.quitRequests, 1);
    EXPECT_EQ(testsupport::readFile(folder + QStringLiteral("/installed.deb")), signedPackage);
  } else {
    EXPECT_EQ(model().stage(), Stage::failed);
    EXPECT_EQ(model().detail(), QStringLiteral("The signature doesn't match. I only install what came from whoever made Glimmora."));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/installed.deb")));
    EXPECT_EQ(application.quitRequests, 0);
  }
  EXPECT_TRUE(leftoverPackages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Swaps, SoftwareUpdaterSwaps, testing::ValuesIn(kSwapCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SoftwareUpdaterTest, AFeedThatIsNotHttpsKeepsTheUpdaterStopped) {
  configuration.allowsLoopbackHttp = false;
  defaults.setString(UpdaterManager::kInstalledVersionKey, QStringLiteral("1.0.0"));
  testsupport::LogCapture log;
  manager().start();
  EXPECT_TRUE(log.contains(QStringLiteral("glimmora.updates"), QStringLiteral("Glimmora: the updater did not start: ")));
  EXPECT_FALSE(manager().isStarted());
  EXPECT_FALSE(manager().canCheckForUpdates());
  EXPECT_TRUE(defaults.contains(UpdaterManager::kInstalledVersionKey));
  manager().runUserCheck();
  EXPECT_FALSE(record->open);
}

}  // namespace
