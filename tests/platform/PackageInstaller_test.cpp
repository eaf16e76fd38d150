#include "platform/PackageInstaller.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Refusal = PackageInstaller::Refusal;

// A stand-in for the privileged helper: records its arguments and what came
// on its standard input, answers with `exitCode`.
QString helperAnswering(int exitCode) {
  const QString path = testsupport::sandboxHome() + QStringLiteral("/helper-%1.sh").arg(exitCode);
  testsupport::writeFile(path, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.arguments'\ncat > '%1.input'\n"
                                              "echo trouble >&2\nexit %2\n")
                                   .arg(path)
                                   .arg(exitCode)
                                   .toUtf8());
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

QString packageFile(const QString &name, const QByteArray &bytes) {
  const QString path = testsupport::sandboxHome() + QStringLiteral("/packages/") + name;
  testsupport::writeFile(path, bytes);
  return path;
}

std::optional<Result<void>> installWith(PackageInstaller &installer, const PackageInstaller::OpenPackage &package,
                                        const QString &version = QStringLiteral("2.0"),
                                        const QByteArray &signature = QByteArray(64, 's')) {
  std::optional<Result<void>> outcome;
  installer.install(package, version, signature, [&outcome](const Result<void> &result) { outcome = result; });
  testsupport::waitUntil([&outcome] { return outcome.has_value(); }, 10000);
  return outcome;
}

TEST(PackageInstaller, TheSystemsCommandIsPkexecRunningTheHelperByAbsolutePaths) {
  EXPECT_EQ(PackageInstaller::defaultCommand(),
            (QStringList{QStringLiteral("/usr/bin/pkexec"), QStringLiteral("/usr/lib/glimmora/glimmora-update-install")}));
}

TEST(PackageInstaller, HandsTheVersionAndSignatureAfterTheCommandsArgumentsAndThePackageAsInput) {
  const QString program = helperAnswering(0);
  PackageInstaller installer({program, QStringLiteral("--first")});
  const QByteArray bytes = QByteArray("!<arch>\n") + QByteArray(300000, 'p');
  const auto package = PackageInstaller::open(packageFile(QStringLiteral("a package.deb"), bytes));
  ASSERT_TRUE(package.ok());
  const QByteArray signature(64, '\x5a');
  const auto outcome = installWith(installer, *package, QStringLiteral("2.0.1"), signature);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_TRUE(outcome->ok());
  EXPECT_EQ(testsupport::readFile(program + QStringLiteral(".arguments")),
            QByteArray("--first\n2.0.1\n") + signature.toBase64() + '\n');
  EXPECT_EQ(testsupport::readFile(program + QStringLiteral(".input")), bytes);
}

// What the helper reads is what was opened and checked: another file put in
// its place afterwards, or a descriptor read to its end, changes nothing.
TEST(PackageInstaller, ThePackageComesFromTheOpenedFileNotItsName) {
  const QString program = helperAnswering(0);
  PackageInstaller installer({program});
  const QByteArray checked(200000, 'c');
  const QString path = packageFile(QStringLiteral("checked.deb"), checked);
  const auto package = PackageInstaller::open(path);
  ASSERT_TRUE(package.ok());
  char buffer[100];
  ASSERT_EQ(::read((*package)->get(), buffer, sizeof buffer), ssize_t(sizeof buffer));
  const QString other = packageFile(QStringLiteral("other.deb"), QByteArray(1000, 'o'));
  ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
  const auto outcome = installWith(installer, *package);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_TRUE(outcome->ok());
  EXPECT_EQ(testsupport::readFile(program + QStringLiteral(".input")), checked);
}

TEST(PackageInstaller, OpeningMakesThePackageReadOnly) {
  const QString path = packageFile(QStringLiteral("downloaded.deb"), "bytes");
  const auto package = PackageInstaller::open(path);
  ASSERT_TRUE(package.ok());
  EXPECT_EQ(QFileInfo(path).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
  EXPECT_TRUE(QFileInfo(path).permissions() & QFile::ReadOwner);
}

TEST(PackageInstaller, OnlyARegularFileOpensAsAPackage) {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/not-packages");
  const QString target = packageFile(QStringLiteral("target.deb"), "bytes");
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QFile::link(target, folder + QStringLiteral("/link.deb")));
  // A pipe in the package's place would block an open for reading: it is refused at once.
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe.deb")).constData(), 0600), 0);
  EXPECT_FALSE(PackageInstaller::open(folder + QStringLiteral("/link.deb")).ok());
  EXPECT_FALSE(PackageInstaller::open(folder + QStringLiteral("/pipe.deb")).ok());
  EXPECT_FALSE(PackageInstaller::open(folder).ok());
  EXPECT_FALSE(PackageInstaller::open(folder + QStringLiteral("/missing.deb")).ok());
}

struct FailureCase {
  const char *name;
  int exitCode;
  QString message;
  std::optional<Refusal> refusal;
};

class PackageInstallerFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(PackageInstallerFailures, ReachTheCaller) {
  PackageInstaller installer({helperAnswering(GetParam().exitCode)});
  const auto package = PackageInstaller::open(packageFile(QStringLiteral("x.deb"), "x"));
  ASSERT_TRUE(package.ok());
  const auto outcome = installWith(installer, *package);
  ASSERT_TRUE(outcome.has_value());
  ASSERT_FALSE(outcome->ok());
  EXPECT_TRUE(outcome->errorMessage().contains(GetParam().message)) << outcome->errorMessage().toStdString();
  EXPECT_EQ(outcome->error().kind<Refusal>(), GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PackageInstallerFailures,
    testing::Values(FailureCase{"password_not_given", 126, QStringLiteral("not authorised"), std::nullopt},
                    FailureCase{"no_authentication_agent", 127, QStringLiteral("not authorised"), std::nullopt},
                    FailureCase{"package_manager_failed", 100, QStringLiteral("failed (100)"), std::nullopt},
                    FailureCase{"arguments_refused", 64, QStringLiteral("refused its arguments"), std::nullopt},
                    FailureCase{"signature_mismatch", 67, QStringLiteral("signature does not match"),
                                Refusal::signatureMismatch},
                    FailureCase{"not_a_package", 68, QStringLiteral("not a package"), Refusal::notAPackage},
                    FailureCase{"other_architecture", 70, QStringLiteral("another machine"), Refusal::otherArchitecture},
                    FailureCase{"epoch", 72, QStringLiteral("epoch"), Refusal::epoch},
                    FailureCase{"not_newer", 73, QStringLiteral("not newer"), Refusal::notNewer}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PackageInstaller, AMissingProgramOrPackageFails) {
  const auto package = PackageInstaller::open(packageFile(QStringLiteral("y.deb"), "y"));
  ASSERT_TRUE(package.ok());
  PackageInstaller missing({testsupport::sandboxHome() + QStringLiteral("/no-such-helper")});
  const auto outcome = installWith(missing, *package);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_FALSE(outcome->ok());
  PackageInstaller installer({helperAnswering(0)});
  const auto nothing = installWith(installer, nullptr);
  ASSERT_TRUE(nothing.has_value());
  EXPECT_FALSE(nothing->ok());
}

}  // namespace
