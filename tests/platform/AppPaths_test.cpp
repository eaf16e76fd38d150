#include "platform/AppPaths.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

TEST(AppPaths, FoldersFollowTheXdgLocations) {
  const QString home = testsupport::sandboxHome();
  EXPECT_EQ(AppPaths::applicationSupportDirectory(), home + QStringLiteral("/data/Glimmora"));
  EXPECT_EQ(AppPaths::configDirectory(), home + QStringLiteral("/config/Glimmora"));
  EXPECT_TRUE(QFileInfo(AppPaths::applicationSupportDirectory()).isDir());
  EXPECT_EQ(AppPaths::picturesDirectory(), home + QStringLiteral("/Pictures"));
}

TEST(AppPaths, TemporaryFolderIsPrivate) {
  const QString folder = AppPaths::temporaryDirectory();
  ASSERT_FALSE(folder.isEmpty());
  EXPECT_EQ(folder, QDir::tempPath() + QStringLiteral("/Glimmora"));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(AppPaths, TemporaryFolderTightensALooseMode) {
  const QString folder = QDir::tempPath() + QStringLiteral("/Glimmora");
  QDir().mkpath(folder);
  ::chmod(QFile::encodeName(folder).constData(), 0777);
  ASSERT_EQ(AppPaths::temporaryDirectory(), folder);
  struct stat info {};
  ::stat(QFile::encodeName(folder).constData(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(AppPaths, ASymlinkNamedLikeTheFolderIsNeverFollowed) {
  const QString elsewhere = testsupport::sandboxHome() + QStringLiteral("/elsewhere");
  QDir().mkpath(elsewhere);
  const QString planted = QDir::tempPath() + QStringLiteral("/Glimmora");
  QDir(planted).removeRecursively();
  ASSERT_TRUE(QFile::link(elsewhere, planted));
  const QString folder = AppPaths::temporaryDirectory();
  EXPECT_EQ(folder, QDir::tempPath() + QStringLiteral("/Glimmora-") + QString::number(::getuid()));
  const auto file = AppPaths::createTemporaryFile(QStringLiteral("capture"), QStringLiteral(".png"));
  ASSERT_TRUE(file.has_value());
  EXPECT_TRUE(file->startsWith(folder + QLatin1Char('/')));
  EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

TEST(AppPaths, TemporaryFilesAreNewPrivateAndDistinct) {
  const auto first = AppPaths::createTemporaryFile(QStringLiteral("Glimmora"), QStringLiteral(".png"));
  const auto second = AppPaths::createTemporaryFile(QStringLiteral("Glimmora"), QStringLiteral(".png"));
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(*first).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 0);
}

TEST(AppPaths, ExclusiveFilesCountUpInsteadOfReusingANames) {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/out");
  const auto first = AppPaths::createExclusiveFile(folder, QStringLiteral("Shot"), QStringLiteral("png"));
  const auto second = AppPaths::createExclusiveFile(folder, QStringLiteral("Shot"), QStringLiteral("png"));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(QFileInfo(*first).fileName(), QStringLiteral("Shot.png"));
  EXPECT_EQ(QFileInfo(*second).fileName(), QStringLiteral("Shot 2.png"));
  EXPECT_FALSE(AppPaths::createExclusiveFile(folder, QStringLiteral("../escape"), QStringLiteral("png")).has_value());
}

TEST(AppPaths, SweepEmptiesOnlyThePrivateFolder) {
  const auto file = AppPaths::createTemporaryFile(QStringLiteral("old"), QStringLiteral(".png"));
  ASSERT_TRUE(file.has_value());
  QDir(AppPaths::temporaryDirectory()).mkpath(QStringLiteral("CompressedImages/nested"));
  const QString outside = QDir::tempPath() + QStringLiteral("/keep.txt");
  QFile keep(outside);
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.close();
  AppPaths::sweepTemporaryDirectory();
  EXPECT_TRUE(QDir(AppPaths::temporaryDirectory()).isEmpty());
  EXPECT_TRUE(QFile::exists(outside));
}

struct InsideCase {
  const char *name;
  const char *path;
  const char *folder;
  bool inside;
};
class AppPathsInside : public testing::TestWithParam<InsideCase> {};
TEST_P(AppPathsInside, DecidesByPathComponents) {
  EXPECT_EQ(AppPaths::isInside(QString::fromUtf8(GetParam().path), QString::fromUtf8(GetParam().folder)),
            GetParam().inside);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, AppPathsInside,
    testing::Values(InsideCase{"child", "/a/History/x.png", "/a/History", true},
                    InsideCase{"nested", "/a/History/b/x.png", "/a/History/", true},
                    InsideCase{"sibling_with_prefix", "/a/History2/x.png", "/a/History", false},
                    InsideCase{"the_folder_itself", "/a/History", "/a/History", false},
                    InsideCase{"dot_dot_escape", "/a/History/../secret.png", "/a/History", false},
                    InsideCase{"empty", "", "/a", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AppPaths, BareFileNames) {
  EXPECT_TRUE(AppPaths::isBareFileName(QStringLiteral("clip.m4a")));
  for (const char *bad : {"", ".", "..", "a/b", "../x", "/abs"})
    EXPECT_FALSE(AppPaths::isBareFileName(QString::fromUtf8(bad))) << bad;
}
