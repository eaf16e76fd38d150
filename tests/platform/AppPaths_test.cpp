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

// Where the file system puts a path decides, not its text: a link inside the
// folder that leads out of it leaves the folder.
struct LinkedInsideCase {
  const char *name;
  const char *path;    // relative to the fixture's root
  const char *folder;  // the same
  bool inside;
};

class AppPathsLinkedInside : public testing::TestWithParam<LinkedInsideCase> {
protected:
  void SetUp() override {
    root = testsupport::sandboxHome() + QStringLiteral("/linked");
    QDir(root).removeRecursively();
    QDir().mkpath(root + QStringLiteral("/Data/Recordings/Own"));
    QDir().mkpath(root + QStringLiteral("/Outside/Project"));
    QFile::link(root + QStringLiteral("/Outside"), root + QStringLiteral("/Data/Recordings/out"));
    QFile::link(root + QStringLiteral("/Data/Recordings/Own"), root + QStringLiteral("/Data/Recordings/own-link"));
    QFile::link(root + QStringLiteral("/Data"), root + QStringLiteral("/DataAlias"));
  }
  QString root;
};

TEST_P(AppPathsLinkedInside, FollowsTheLinksOnTheWay) {
  const QString path = root + QLatin1Char('/') + QLatin1String(GetParam().path);
  const QString folder = root + QLatin1Char('/') + QLatin1String(GetParam().folder);
  EXPECT_EQ(AppPaths::isInside(path, folder), GetParam().inside) << AppPaths::resolvedPath(path).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppPathsLinkedInside,
    testing::Values(
        LinkedInsideCase{"a_link_inside_leading_out", "Data/Recordings/out/Project", "Data/Recordings", false},
        LinkedInsideCase{"a_missing_file_below_a_link_leading_out", "Data/Recordings/out/New/x.mov", "Data/Recordings", false},
        LinkedInsideCase{"dot_dot_after_a_link_goes_up_from_its_target", "Data/Recordings/out/../Outside/Project",
                         "Data/Recordings", false},
        LinkedInsideCase{"dot_dot_that_stays_inside", "Data/Recordings/Own/../Own", "Data/Recordings", true},
        LinkedInsideCase{"a_link_inside_leading_inside", "Data/Recordings/own-link/screen.mov", "Data/Recordings", true},
        LinkedInsideCase{"the_folder_reached_through_a_link", "Data/Recordings/Own", "DataAlias/Recordings", true},
        LinkedInsideCase{"a_path_through_the_folders_link", "DataAlias/Recordings/Own", "Data/Recordings", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AppPaths, SweepKeepsTheEntriesItIsToldToKeep) {
  const QString folder = AppPaths::temporaryDirectory();
  QDir(folder).mkpath(QStringLiteral("Kept"));
  QFile kept(folder + QStringLiteral("/Kept/capture.png"));
  ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
  kept.close();
  QDir(folder).mkpath(QStringLiteral("Other"));
  AppPaths::sweepTemporaryDirectory({QStringLiteral("Kept")});
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Kept/capture.png")));
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Kept")});
}

TEST(AppPaths, BareFileNames) {
  EXPECT_TRUE(AppPaths::isBareFileName(QStringLiteral("clip.m4a")));
  for (const char *bad : {"", ".", "..", "a/b", "../x", "/abs"})
    EXPECT_FALSE(AppPaths::isBareFileName(QString::fromUtf8(bad))) << bad;
}
