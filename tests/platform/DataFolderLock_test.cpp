#include "platform/DataFolderLock.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
