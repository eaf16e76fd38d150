#include "platform/DataFolderLock.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether another process can take the lock right now (flock(1), not waiting).
bool anotherProcessCanLock(const QString &file) {
  QProcess process;
  process.start(QStringLiteral("flock"), {QStringLiteral("-n"), file, QStringLiteral("true")});
  if (!process.waitForFinished(10000)) return false;
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

class DataFolderLockTest : public testing::Test {
protected:
  QTemporaryDir root{testsupport::sandboxHome() + QStringLiteral("/lock-XXXXXX")};
  QString folder = root.path() + QStringLiteral("/Glimmora");
  QString lockFile = folder + QLatin1Char('/') + DataFolderLock::kFileName;
};

}  // namespace

TEST_F(DataFolderLockTest, OneHolderAtATimeAcrossProcesses) {
  {
    DataFolderLock first(folder);
    ASSERT_EQ(first.acquire(), DataFolderLock::State::acquired);
    EXPECT_EQ(first.acquire(), DataFolderLock::State::acquired) << "asking again changes nothing";
    EXPECT_FALSE(anotherProcessCanLock(lockFile));

    DataFolderLock second(folder);
    EXPECT_EQ(second.acquire(), DataFolderLock::State::heldByAnother);
    EXPECT_EQ(second.holderProcessID(), qint64(::getpid())) << "the file names the holder";
  }
  // Let go with the holder, however it ends.
  EXPECT_TRUE(anotherProcessCanLock(lockFile));
  DataFolderLock later(folder);
  EXPECT_EQ(later.acquire(), DataFolderLock::State::acquired);
}

TEST_F(DataFolderLockTest, ALinkPlantedAtTheLockIsNeverFollowed) {
  const QString target = root.path() + QStringLiteral("/elsewhere.txt");
  testsupport::writeFile(target, "precious");
  QDir().mkpath(folder);
  ASSERT_TRUE(QFile::link(target, lockFile));
  DataFolderLock lock(folder);
  EXPECT_EQ(lock.acquire(), DataFolderLock::State::failed);
  EXPECT_FALSE(lock.errorString().isEmpty());
  EXPECT_EQ(testsupport::readFile(target), QByteArray("precious"));
}

namespace {

// Table rows print by their name.
using ::PrintTo;

// Runs `body` with the effective user and group of "nobody", as a user
// without root's right to open any file; the real ids stay, so that the
// process becomes root again afterwards. False when the ids cannot change.
bool asUnprivilegedUser(const std::function<void()> &body) {
  constexpr uid_t kNobody = 65534;
  if (::setegid(kNobody) != 0) return false;
  if (::seteuid(kNobody) != 0) {
    [[maybe_unused]] const int restored = ::setegid(0);
    return false;
  }
  body();
  const bool back = ::seteuid(0) == 0 && ::setegid(0) == 0;
  EXPECT_TRUE(back) << "the test could not become root again";
  return true;
}

// What can stand at the lock's name so that no lock can be taken there, and
// the words that name it in the reason. Each of these holds for root too.
struct PlantedLock {
  const char *name;
  std::function<bool(const QString &lockFile, const QString &root)> plant;
  const char *reason;
};

const PlantedLock kPlantedLocks[] = {
    {"LinkToAFile",
     [](const QString &lock, const QString &root) {
       testsupport::writeFile(root + QStringLiteral("/elsewhere.txt"), "precious");
       return QFile::link(root + QStringLiteral("/elsewhere.txt"), lock);
     },
     "is a symbolic link"},
    {"LinkToNothing", [](const QString &lock, const QString &root) { return QFile::link(root + QStringLiteral("/gone"), lock); },
     "is a symbolic link"},
    {"Folder", [](const QString &lock, const QString &) { return QDir().mkpath(lock); }, "is a folder"},
    {"Pipe", [](const QString &lock, const QString &) { return ::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0; },
     "is not a regular file"},
};

class DataFolderLockPlanted : public testing::TestWithParam<PlantedLock> {
protected:
  QTemporaryDir root{testsupport::sandboxHome() + QStringLiteral("/planted-XXXXXX")};
  QString folder = root.path() + QStringLiteral("/Glimmora");
  QString lockFile = folder + QLatin1Char('/') + DataFolderLock::kFileName;
};

}  // namespace

TEST_P(DataFolderLockPlanted, FailsWithItsReasonAndTouchesNothing) {
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(GetParam().plant(lockFile, root.path()));
  DataFolderLock lock(folder);
  EXPECT_EQ(lock.acquire(), DataFolderLock::State::failed);
  EXPECT_TRUE(lock.errorString().contains(QLatin1String(GetParam().reason))) << lock.errorString().toStdString();
  EXPECT_TRUE(lock.errorString().contains(lockFile)) << "the reason names the file: " << lock.errorString().toStdString();
  EXPECT_EQ(lock.holderProcessID(), std::nullopt);
  // Asked again, it still fails: nothing was made of the planted name meanwhile.
  EXPECT_EQ(lock.acquire(), DataFolderLock::State::failed);
  if (QFileInfo::exists(root.path() + QStringLiteral("/elsewhere.txt"))) {
    EXPECT_EQ(testsupport::readFile(root.path() + QStringLiteral("/elsewhere.txt")), QByteArray("precious"));
  }
  EXPECT_FALSE(QFileInfo::exists(root.path() + QStringLiteral("/gone")));
}

INSTANTIATE_TEST_SUITE_P(Planted, DataFolderLockPlanted, testing::ValuesIn(kPlantedLocks),
                         [](const auto &info) { return std::string(info.param.name); });

// An immutable file cannot be opened for writing even by root.
TEST_F(DataFolderLockTest, AnImmutableLockFileFailsWithItsReason) {
  QDir().mkpath(folder);
  testsupport::writeFile(lockFile, "");
  int status = -1;
  QProcess chattr;
  chattr.start(QStringLiteral("chattr"), {QStringLiteral("+i"), lockFile});
  if (chattr.waitForFinished(10000) && chattr.exitStatus() == QProcess::NormalExit) status = chattr.exitCode();
  if (status != 0) GTEST_SKIP() << "this file system or user cannot make a file immutable";
  DataFolderLock lock(folder);
  const auto state = lock.acquire();
  const QString reason = lock.errorString();
  QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), lockFile});
  EXPECT_EQ(state, DataFolderLock::State::failed);
  EXPECT_TRUE(reason.contains(QLatin1String("cannot be opened: Operation not permitted"))) << reason.toStdString();
}

// Mode 000 stops any user but root, which opens the file regardless: as root
// the test takes the rights of an ordinary user to see it refused.
TEST(DataFolderLockModes, AnUnreadableLockFileFailsForAnOrdinaryUser) {
  // Under /tmp, which any user may pass through, and owned by the user who tries.
  QTemporaryDir root(QStringLiteral("/tmp/glimmora-lock-mode-XXXXXX"));
  ASSERT_TRUE(root.isValid());
  const QString folder = root.path() + QStringLiteral("/Glimmora");
  const QString lockFile = folder + QLatin1Char('/') + DataFolderLock::kFileName;
  ASSERT_TRUE(QDir().mkpath(folder));
  testsupport::writeFile(lockFile, "");
  const uid_t owner = ::geteuid() == 0 ? 65534 : ::geteuid();
  ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
  ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), owner, owner), 0);
  ASSERT_EQ(::chown(QFile::encodeName(lockFile).constData(), owner, owner), 0);
  const auto tryLock = [&](mode_t mode) {
    std::pair<DataFolderLock::State, QString> outcome{DataFolderLock::State::acquired, {}};
    EXPECT_EQ(::chmod(QFile::encodeName(lockFile).constData(), mode), 0);
    const auto attempt = [&] {
      DataFolderLock lock(folder);
      outcome = {lock.acquire(), lock.errorString()};
    };
    if (::geteuid() == 0) {
      EXPECT_TRUE(asUnprivilegedUser(attempt));
    } else {
      attempt();
    }
    return outcome;
  };
  // The same user takes the lock while the file may be read and written ...
  EXPECT_EQ(tryLock(0600).first, DataFolderLock::State::acquired);
  // ... and is refused, with the reason, while it may not.
  const auto [state, reason] = tryLock(0000);
  EXPECT_EQ(state, DataFolderLock::State::failed);
  EXPECT_TRUE(reason.contains(QLatin1String("cannot be opened: Permission denied"))) << reason.toStdString();
}
