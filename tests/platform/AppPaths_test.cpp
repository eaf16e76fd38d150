#include "platform/AppPaths.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

TEST(AppPaths, FoldersFollowTheXdgLocations) {
  const QString home = testsupport::sandboxHome();
  EXPECT_EQ(AppPaths::applicationSupportDirectory(), home + QStringLiteral("/data/Glimmora"));
  EXPECT_EQ(AppPaths::configDirectory(), home + QStringLiteral("/config/Glimmora"));
  EXPECT_TRUE(QFileInfo(AppPaths::applicationSupportDirectory()).isDir());
  EXPECT_EQ(AppPaths::picturesDirectory(), home + QStringLiteral("/Pictures"));
}

namespace {

mode_t modeOf(const QString &path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

QString runtimeFolder() { return qEnvironmentVariable("XDG_RUNTIME_DIR"); }
QString cacheFolder() { return qEnvironmentVariable("XDG_CACHE_HOME"); }

// Sets an environment variable for the life of the object.
class ScopedVariable {
public:
  ScopedVariable(const char *name, const QByteArray &value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
  }
  ~ScopedVariable() {
    if (m_had) qputenv(m_name, m_old);
    else qunsetenv(m_name);
  }

private:
  const char *m_name;
  QByteArray m_old;
  bool m_had;
};

}  // namespace

// Per user (in the runtime folder, which is the user's alone) and per data
// folder, so that another local user cannot take its names first and two
// homes of one user never share what they leave behind.
TEST(AppPaths, TemporaryFolderIsPrivateAndPerDataFolder) {
  const QString folder = AppPaths::temporaryDirectory();
  const QString key = AppPaths::dataFolderKey(AppPaths::applicationSupportDirectory());
  EXPECT_EQ(folder, runtimeFolder() + QStringLiteral("/Glimmora/") + key);
  EXPECT_EQ(modeOf(folder), 0700u);
  EXPECT_EQ(modeOf(runtimeFolder() + QStringLiteral("/Glimmora")), 0700u);
  EXPECT_EQ(AppPaths::dataFolderKey(AppPaths::applicationSupportDirectory() + QStringLiteral("/")), key);
  EXPECT_NE(AppPaths::dataFolderKey(testsupport::sandboxHome() + QStringLiteral("/other/Glimmora")), key);
}

TEST(AppPaths, TemporaryFolderTightensALooseMode) {
  const QString folder = AppPaths::temporaryDirectory();
  ASSERT_FALSE(folder.isEmpty());
  ::chmod(QFile::encodeName(folder).constData(), 0777);
  ASSERT_EQ(AppPaths::temporaryDirectory(), folder);
  EXPECT_EQ(modeOf(folder), 0700u);
}

// A runtime folder that is not what it should be (unset, or open to others)
// is not used: the cache folder takes its place, private likewise.
TEST(AppPaths, WithoutAUsableRuntimeFolderTheCacheFolderServes) {
  const QString key = AppPaths::dataFolderKey(AppPaths::applicationSupportDirectory());
  const QString expected = cacheFolder() + QStringLiteral("/Glimmora/Temporary/") + key;
  {
    ScopedVariable runtime("XDG_RUNTIME_DIR", QByteArray());
    EXPECT_EQ(AppPaths::temporaryDirectory(), expected);
  }
  const QString open = testsupport::sandboxHome() + QStringLiteral("/open-runtime");
  QDir().mkpath(open);
  ::chmod(QFile::encodeName(open).constData(), 0777);
  {
    ScopedVariable runtime("XDG_RUNTIME_DIR", QFile::encodeName(open));
    EXPECT_EQ(AppPaths::temporaryDirectory(), expected);
  }
  EXPECT_EQ(modeOf(expected), 0700u);
  EXPECT_FALSE(QFileInfo::exists(open + QStringLiteral("/Glimmora")));
}

TEST(AppPaths, ASymlinkNamedLikeTheFolderIsNeverFollowed) {
  // A folder of this test's own: other tests of the process leave files in the sandbox's "elsewhere".
  const QString elsewhere = testsupport::sandboxHome() + QStringLiteral("/planted-link-target");
  QDir().mkpath(elsewhere);
  const QString planted = runtimeFolder() + QStringLiteral("/Glimmora");
  QDir(planted).removeRecursively();
  ASSERT_TRUE(QFile::link(elsewhere, planted));
  const QString folder = AppPaths::temporaryDirectory();
  EXPECT_TRUE(folder.startsWith(cacheFolder() + QLatin1Char('/'))) << folder.toStdString();
  const auto file = AppPaths::createTemporaryFile(QStringLiteral("capture"), QStringLiteral(".png"));
  ASSERT_TRUE(file.ok());
  EXPECT_TRUE(file->startsWith(folder + QLatin1Char('/')));
  EXPECT_TRUE(QDir(elsewhere).isEmpty());
  QFile::remove(planted);
}

TEST(AppPaths, ThePrivateCacheFolderIsPerDataFolder) {
  const QString mine = AppPaths::privateCacheDirectory(AppPaths::applicationSupportDirectory());
  const QString other = AppPaths::privateCacheDirectory(testsupport::sandboxHome() + QStringLiteral("/other/Glimmora"));
  ASSERT_FALSE(mine.isEmpty());
  EXPECT_NE(mine, other);
  EXPECT_TRUE(mine.startsWith(cacheFolder() + QStringLiteral("/Glimmora/")));
  EXPECT_EQ(modeOf(mine), 0700u);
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
  const Result<QString> escape = AppPaths::createExclusiveFile(folder, QStringLiteral("../escape"), QStringLiteral("png"));
  ASSERT_FALSE(escape.ok());
  EXPECT_EQ(escape.errorMessage(), QStringLiteral("Not a plain file name"));
}

// A name that is taken leads to the next one; any other refusal is the answer
// at once, with the system's reason.
TEST(AppPaths, AnExclusiveFileWhereNoFolderCanBeFailsWithTheReason) {
  const QString plain = testsupport::sandboxHome() + QStringLiteral("/plain");
  QFile file(plain);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const Result<QString> made =
      AppPaths::createExclusiveFile(plain + QStringLiteral("/inside"), QStringLiteral("Shot"), QStringLiteral("png"));
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.errorMessage(), QString::fromLocal8Bit(std::strerror(ENOTDIR)));
}

TEST(AppPaths, SweepEmptiesOnlyThePrivateFolder) {
  const auto file = AppPaths::createTemporaryFile(QStringLiteral("old"), QStringLiteral(".png"));
  ASSERT_TRUE(file.ok());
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
