#include "platform/PackageInstaller.h"

#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A stand-in for the package manager: records its arguments, answers with `exitCode`.
QString installerAnswering(int exitCode) {
  const QString path = testsupport::sandboxHome() + QStringLiteral("/installer-%1.sh").arg(exitCode);
  testsupport::writeFile(path, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.arguments'\necho trouble >&2\nexit %2\n")
                                   .arg(path)
                                   .arg(exitCode)
                                   .toUtf8());
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

std::optional<Result<void>> installWith(PackageInstaller &installer, const QString &file) {
  std::optional<Result<void>> outcome;
  installer.install(file, [&outcome](const Result<void> &result) { outcome = result; });
  testsupport::waitUntil([&outcome] { return outcome.has_value(); }, 10000);
  return outcome;
}

TEST(PackageInstaller, TheSystemsCommandRefusesToRemovePackages) {
  EXPECT_EQ(PackageInstaller::defaultCommand(),
            (QStringList{QStringLiteral("pkexec"), QStringLiteral("/usr/bin/apt-get"), QStringLiteral("install"),
                         QStringLiteral("--yes"), QStringLiteral("--no-remove")}));
}

TEST(PackageInstaller, HandsTheFileAfterTheCommandsArguments) {
  const QString program = installerAnswering(0);
  PackageInstaller installer({program, QStringLiteral("install")});
  const auto outcome = installWith(installer, QStringLiteral("/tmp/a package.deb"));
  ASSERT_TRUE(outcome.has_value());
  EXPECT_TRUE(outcome->ok());
  EXPECT_EQ(testsupport::readFile(program + QStringLiteral(".arguments")), QByteArray("install\n/tmp/a package.deb\n"));
}

struct FailureCase {
  const char *name;
  int exitCode;
  QString message;
};

class PackageInstallerFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(PackageInstallerFailures, ReachTheCaller) {
  PackageInstaller installer({installerAnswering(GetParam().exitCode)});
  const auto outcome = installWith(installer, QStringLiteral("/tmp/x.deb"));
  ASSERT_TRUE(outcome.has_value());
  EXPECT_FALSE(outcome->ok());
  EXPECT_TRUE(outcome->errorMessage().contains(GetParam().message)) << outcome->errorMessage().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PackageInstallerFailures,
    testing::Values(FailureCase{"password_not_given", 126, QStringLiteral("not authorised")},
                    FailureCase{"no_authentication_agent", 127, QStringLiteral("not authorised")},
                    FailureCase{"package_manager_failed", 100, QStringLiteral("failed (100)")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PackageInstaller, AMissingProgramOrARelativePathFails) {
  PackageInstaller missing({testsupport::sandboxHome() + QStringLiteral("/no-such-installer")});
  const auto outcome = installWith(missing, QStringLiteral("/tmp/x.deb"));
  ASSERT_TRUE(outcome.has_value());
  EXPECT_FALSE(outcome->ok());
  PackageInstaller installer({installerAnswering(0)});
  const auto relative = installWith(installer, QStringLiteral("x.deb"));
  ASSERT_TRUE(relative.has_value());
  EXPECT_FALSE(relative->ok());
}

}  // namespace
