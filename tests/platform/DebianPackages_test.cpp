#include "platform/DebianPackages.h"

#include "support/TestDebianPackage.h"
#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(DebianPackages, ReadsTheFieldsThatDecideAnInstallation) {
  const QString path = testsupport::sandboxHome() + QStringLiteral("/fields.deb");
  testsupport::writeFile(path, testsupport::debianPackage(QStringLiteral("glimmora"), QStringLiteral("2.1.0-1"),
                                                          QStringLiteral("amd64")));
  const auto fields = DebianPackages::readFields(path);
  ASSERT_TRUE(fields.ok()) << fields.errorMessage().toStdString();
  EXPECT_EQ(*fields, (DebianPackages::Fields{QStringLiteral("glimmora"), QStringLiteral("2.1.0-1"), QStringLiteral("amd64")}));
}

TEST(DebianPackages, AFileThatIsNoPackageHasNoFields) {
  const QString path = testsupport::sandboxHome() + QStringLiteral("/not-a.deb");
  testsupport::writeFile(path, "!<arch>\nnonsense");
  EXPECT_FALSE(DebianPackages::readFields(path).ok());
  EXPECT_FALSE(DebianPackages::readFields(QStringLiteral("relative.deb")).ok());
}

TEST(DebianPackages, APackageOwnsOnlyTheFilesItsListNames) {
  const QString database = testsupport::sandboxHome() + QStringLiteral("/dpkg-info");
  const QString program = testsupport::sandboxHome() + QStringLiteral("/usr/bin/glimmora");
  const QString other = testsupport::sandboxHome() + QStringLiteral("/usr/bin/glimmora-copy");
  testsupport::writeFile(program, "#!/bin/sh\n");
  testsupport::writeFile(other, "#!/bin/sh\n");
  testsupport::writeFile(database + QStringLiteral("/glimmora.list"), ("/.\n/usr\n" + program + "\n").toUtf8());
  EXPECT_TRUE(DebianPackages::installedBy(QStringLiteral("glimmora"), program, database));
  EXPECT_FALSE(DebianPackages::installedBy(QStringLiteral("glimmora"), other, database));
  EXPECT_FALSE(DebianPackages::installedBy(QStringLiteral("other"), program, database));
  EXPECT_FALSE(DebianPackages::installedBy(QStringLiteral("glimmora"), program, database + QStringLiteral("/none")));
}

}  // namespace
