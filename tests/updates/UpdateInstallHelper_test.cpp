// The privileged step of an update, glimmora-update-install, as the updater
// runs it (without pkexec, which cannot ask for a password here): every check
// it makes of its own copy before apt-get (a stand-in that records what it
// was given) sees the package.
#include "platform/DebianPackages.h"
#include "platform/Ed25519.h"
#include "platform/PackageInstaller.h"
#include "support/TestDebianPackage.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

// Named: the folder's tests are built as one unit.
namespace installhelpertest {

using Refusal = PackageInstaller::Refusal;

const QString kHelper = QStringLiteral(GLIMMORA_UPDATE_INSTALL_HELPER);

int fixtureCount = 0;

class UpdateInstallHelperTest : public testing::Test {
protected:
  UpdateInstallHelperTest()
      : folder(testsupport::sandboxHome() + QStringLiteral("/helper-%1").arg(++fixtureCount)), keys(Ed25519::generateKeyPair()),
        installer(QStringList{kHelper}) {
    writeScript(QStringLiteral("apt-get"), QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1/apt-arguments'\n"
                                                          "cp \"$4\" '%1/apt-package'\nexit ${APT_EXIT:-0}\n")
                                               .arg(folder));
    qputenv("GLIMMORA_TEST_UPDATE_TOOLS", (folder + QStringLiteral("/tools")).toLocal8Bit());
    qputenv("GLIMMORA_TEST_UPDATE_PUBLIC_KEY", keys.publicKey.toBase64());
  }
  ~UpdateInstallHelperTest() override {
    qunsetenv("GLIMMORA_TEST_UPDATE_TOOLS");
    qunsetenv("GLIMMORA_TEST_UPDATE_PUBLIC_KEY");
    qunsetenv("APT_EXIT");
  }

  void writeScript(const QString &tool, const QString &text) {
    const QString path = folder + QStringLiteral("/tools/") + tool;
    testsupport::writeFile(path, text.toUtf8());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  static QByteArray package(const QString &version, const QString &name = QStringLiteral("glimmora"),
                            const QString &architecture = DebianPackages::systemArchitecture()) {
    const QByteArray bytes = testsupport::debianPackage(name, version, architecture);
    EXPECT_FALSE(bytes.isEmpty());
    return bytes;
  }
  // Hands `bytes` to the helper as release `version`, signed over `signedBytes`.
  Result<void> install(const QByteArray &bytes, const QString &version = QStringLiteral("2.0.0"),
                       std::optional<QByteArray> signedBytes = std::nullopt) {
    const QString path = folder + QStringLiteral("/update-%1.deb").arg(++m_packages);
    testsupport::writeFile(path, bytes);
    const auto package = PackageInstaller::open(path);
    EXPECT_TRUE(package.ok());
    if (!package) return package.error();
    std::optional<Result<void>> outcome;
    installer.install(*package, version, Ed25519::sign(keys.secretKey, signedBytes.value_or(bytes)),
                      [&outcome](const Result<void> &result) { outcome = result; });
    EXPECT_TRUE(testsupport::waitUntil([&outcome] { return outcome.has_value(); }, 15000));
    return outcome.value_or(Result<void>::failure(QStringLiteral("no answer")));
  }
  [[nodiscard]] bool aptRan() const { return QFile::exists(folder + QStringLiteral("/apt-arguments")); }
  // What the helper leaves in the temporary folder (its private folders).
  static QStringList privateFolders() {
    return QDir(QDir::tempPath()).entryList({QStringLiteral("glimmora-update-*")}, QDir::AllEntries | QDir::Hidden);
  }

  QString folder;
  Ed25519::KeyPair keys;
  PackageInstaller installer;
  int m_packages = 0;
};

TEST_F(UpdateInstallHelperTest, ASignedPackageIsInstalledFromACopyOnlyItsOwnerReaches) {
  const QByteArray signedPackage = package(QStringLiteral("2.0.0-1"));
  writeScript(QStringLiteral("apt-get"),
              QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1/apt-arguments'\ncp \"$4\" '%1/apt-package'\n"
                             "stat -c '%a %u' \"$(dirname \"$4\")\" > '%1/apt-folder'\nstat -c '%a' \"$4\" > '%1/apt-file'\n")
                  .arg(folder));
  const Result<void> result = install(signedPackage);
  ASSERT_TRUE(result.ok()) << result.errorMessage().toStdString() << ": " << result.error().cause.toStdString();
  const QStringList arguments =
      QString::fromUtf8(testsupport::readFile(folder + QStringLiteral("/apt-arguments"))).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(arguments.size(), 4);
  EXPECT_EQ(arguments.mid(0, 3), (QStringList{QStringLiteral("install"), QStringLiteral("--yes"), QStringLiteral("--no-remove")}));
  EXPECT_TRUE(arguments[3].startsWith(QDir::tempPath() + QStringLiteral("/glimmora-update-")));
  EXPECT_EQ(testsupport::readFile(folder + QStringLiteral("/apt-package")), signedPackage);
  EXPECT_EQ(testsupport::readFile(folder + QStringLiteral("/apt-folder")).trimmed(),
            QByteArray("700 ") + QByteArray::number(::geteuid()));
  EXPECT_EQ(testsupport::readFile(folder + QStringLiteral("/apt-file")).trimmed(), QByteArray("600"));
  EXPECT_TRUE(privateFolders().isEmpty());
}

struct RefusedCase {
  const char *name;
  // The package handed over and the release version the application was offered.
  QByteArray (*package)();
  QString version;
  Refusal refusal;
};

QByteArray otherArchitecturePackage() {
  const QString other =
      DebianPackages::systemArchitecture() == QLatin1String("arm64") ? QStringLiteral("amd64") : QStringLiteral("arm64");
  return testsupport::debianPackage(QStringLiteral("glimmora"), QStringLiteral("2.0.0"), other);
}

const RefusedCase kRefusedCases[] = {
    {"other_program", [] { return testsupport::debianPackage(QStringLiteral("coreutils"), QStringLiteral("2.0.0"),
                                                             DebianPackages::systemArchitecture()); },
     QStringLiteral("2.0.0"), Refusal::otherProgram},
    {"other_architecture", otherArchitecturePackage, QStringLiteral("2.0.0"), Refusal::otherArchitecture},
    {"older_version_than_offered", [] { return testsupport::debianPackage(QStringLiteral("glimmora"), QStringLiteral("1.9.0"),
                                                                          DebianPackages::systemArchitecture()); },
     QStringLiteral("2.0.0"), Refusal::otherVersion},
    {"offered_version_only_as_prefix", [] { return testsupport::debianPackage(QStringLiteral("glimmora"), QStringLiteral("2.0.0.1"),
                                                                              DebianPackages::systemArchitecture()); },
     QStringLiteral("2.0.0"), Refusal::otherVersion},
    {"epoch", [] { return testsupport::debianPackage(QStringLiteral("glimmora"), QStringLiteral("1:2.0.0"),
                                                     DebianPackages::systemArchitecture()); },
     QStringLiteral("2.0.0"), Refusal::epoch},
    {"not_a_package", [] { return QByteArray("!<arch>\nsigned, but no package\n"); }, QStringLiteral("2.0.0"),
     Refusal::notAPackage},
};

class UpdateInstallHelperRefusals : public UpdateInstallHelperTest, public testing::WithParamInterface<RefusedCase> {};

// Signed by the maker and still not this update: apt-get never sees it.
TEST_P(UpdateInstallHelperRefusals, SignedButNotTheOfferedPackage) {
  const Result<void> result = install(GetParam().package(), GetParam().version);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind<Refusal>(), GetParam().refusal) << result.errorMessage().toStdString();
  EXPECT_FALSE(aptRan());
  EXPECT_TRUE(privateFolders().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Packages, UpdateInstallHelperRefusals, testing::ValuesIn(kRefusedCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(UpdateInstallHelperTest, APackageNotSignedByTheMakerIsRefused) {
  const QByteArray signedPackage = package(QStringLiteral("2.0.0"));
  const Result<void> other = install(package(QStringLiteral("2.0.0-7")), QStringLiteral("2.0.0"), signedPackage);
  EXPECT_EQ(other.error().kind<Refusal>(), Refusal::signatureMismatch);
  QByteArray cut = signedPackage;
  cut.chop(1);
  EXPECT_EQ(install(cut, QStringLiteral("2.0.0"), signedPackage).error().kind<Refusal>(), Refusal::signatureMismatch);
  // Signed with another key: the helper checks with its own.
  qputenv("GLIMMORA_TEST_UPDATE_PUBLIC_KEY", Ed25519::generateKeyPair().publicKey.toBase64());
  EXPECT_EQ(install(signedPackage).error().kind<Refusal>(), Refusal::signatureMismatch);
  EXPECT_FALSE(aptRan());
}

struct InstalledCase {
  const char *name;
  QString installed;  // what dpkg-query answers; empty: not installed
  bool installs;
};

class UpdateInstallHelperInstalled : public UpdateInstallHelperTest, public testing::WithParamInterface<InstalledCase> {};

// An older signed release is never put back over a newer one.
TEST_P(UpdateInstallHelperInstalled, OnlyANewerVersionReplacesTheInstalledOne) {
  if (GetParam().installed.isEmpty())
    writeScript(QStringLiteral("dpkg-query"), QStringLiteral("#!/bin/sh\necho 'no packages found' >&2\nexit 1\n"));
  else
    writeScript(QStringLiteral("dpkg-query"), QStringLiteral("#!/bin/sh\nprintf '%1'\n").arg(GetParam().installed));
  const Result<void> result = install(package(QStringLiteral("2.0.0-1")));
  EXPECT_EQ(result.ok(), GetParam().installs) << result.errorMessage().toStdString();
  EXPECT_EQ(aptRan(), GetParam().installs);
  if (!GetParam().installs) {
    EXPECT_EQ(result.error().kind<Refusal>(), Refusal::notNewer);
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, UpdateInstallHelperInstalled,
                         testing::Values(InstalledCase{"none_installed", QString(), true},
                                         InstalledCase{"older_installed", QStringLiteral("1.9.3-2"), true},
                                         InstalledCase{"older_revision_installed", QStringLiteral("2.0.0"), true},
                                         InstalledCase{"same_installed", QStringLiteral("2.0.0-1"), false},
                                         InstalledCase{"newer_installed", QStringLiteral("2.1.0-1"), false},
                                         InstalledCase{"epoch_installed", QStringLiteral("1:1.0.0"), false}),
                         [](const auto &info) { return std::string(info.param.name); });

struct ArgumentCase {
  const char *name;
  QString version;
};

class UpdateInstallHelperArguments : public UpdateInstallHelperTest, public testing::WithParamInterface<ArgumentCase> {};

// The version reaches dpkg's comparison and the refusals: only a release version passes.
TEST_P(UpdateInstallHelperArguments, AnythingButAReleaseVersionIsRefused) {
  const Result<void> result = install(package(QStringLiteral("2.0.0")), GetParam().version);
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.errorMessage().contains(QStringLiteral("refused its arguments"))) << result.errorMessage().toStdString();
  EXPECT_FALSE(aptRan());
}

INSTANTIATE_TEST_SUITE_P(Arguments, UpdateInstallHelperArguments,
                         testing::Values(ArgumentCase{"empty", QString()}, ArgumentCase{"option", QStringLiteral("--force")},
                                         ArgumentCase{"with_revision", QStringLiteral("2.0.0-1")},
                                         ArgumentCase{"with_space", QStringLiteral("2.0.0 gt")},
                                         ArgumentCase{"trailing_dot", QStringLiteral("2.0.")},
                                         ArgumentCase{"nine_parts", QStringLiteral("1.2.3.4.5.6.7.8.9")}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(UpdateInstallHelperTest, WithoutAKeyNothingInstalls) {
  // This test build was made without a key, and the test gives none.
  qunsetenv("GLIMMORA_TEST_UPDATE_PUBLIC_KEY");
  EXPECT_EQ(install(package(QStringLiteral("2.0.0"))).error().kind<Refusal>(), Refusal::noKey);
  EXPECT_FALSE(aptRan());
}

TEST_F(UpdateInstallHelperTest, AFailingPackageManagerIsReportedWithItsStatus) {
  qputenv("APT_EXIT", "100");
  const Result<void> result = install(package(QStringLiteral("2.0.0")));
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(result.errorMessage().contains(QStringLiteral("failed (100)"))) << result.errorMessage().toStdString();
  EXPECT_FALSE(result.error().kind<Refusal>().has_value());
  EXPECT_TRUE(privateFolders().isEmpty());
}

}  // namespace installhelpertest
