#include "platform/BoundedFileReader.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Error = BoundedFileReader::Error;

class BoundedFileReaderTest : public testing::Test {
protected:
  QTemporaryDir root{testsupport::sandboxHome() + QStringLiteral("/bounded-XXXXXX")};
  QString folder = root.path() + QStringLiteral("/project");
  QString outside = root.path() + QStringLiteral("/elsewhere.json");
  QString path = folder + QStringLiteral("/doc.json");

  void SetUp() override {
    QDir().mkpath(folder);
    testsupport::writeFile(outside, R"({"secret":true})");
  }
  void link(const QString &target, const QString &at) const {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0);
  }
};

TEST_F(BoundedFileReaderTest, ReadsARegularFileUpToItsLimit) {
  testsupport::writeFile(path, "0123456789");
  const auto whole = BoundedFileReader::read(path, 10);
  ASSERT_TRUE(whole) << whole.errorMessage().toStdString();
  EXPECT_EQ(*whole, QByteArray("0123456789"));
  const auto over = BoundedFileReader::read(path, 9);
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().kind<Error>(), Error::refused);
  testsupport::writeFile(path, "");
  EXPECT_EQ(BoundedFileReader::read(path, 10).valueOr("x"), QByteArray());
}

TEST_F(BoundedFileReaderTest, FollowsALinkOnlyWithinItsFolder) {
  testsupport::writeFile(folder + QStringLiteral("/inner/real.json"), "{}");
  link(QStringLiteral("inner/real.json"), path);
  EXPECT_EQ(BoundedFileReader::read(path, 100).valueOr("refused"), QByteArray("{}"));

  struct Case {
    const char *name;
    QString target;
    Error error;
  };
  const Case cases[] = {
      {"device", QStringLiteral("/dev/zero"), Error::refused},
      {"fileElsewhere", outside, Error::refused},
      {"parentFolderClimb", QStringLiteral("../elsewhere.json"), Error::refused},
      {"dangling", folder + QStringLiteral("/gone.json"), Error::missing},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(path);
    link(c.target, path);
    const auto read = BoundedFileReader::read(path, 1 << 20);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind<Error>(), c.error) << read.errorMessage().toStdString();
  }
}

TEST_F(BoundedFileReaderTest, AFileTheUserPickedMayLeadAnywhereButStillOnlyToADocument) {
  link(outside, path);
  EXPECT_EQ(BoundedFileReader::read(path, 100, BoundedFileReader::Links::followAnywhere).valueOr("refused"),
            QByteArray(R"({"secret":true})"));
  const QString device = folder + QStringLiteral("/device.json");
  link(QStringLiteral("/dev/zero"), device);
  const auto read = BoundedFileReader::read(device, 100, BoundedFileReader::Links::followAnywhere);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().kind<Error>(), Error::refused);
}

TEST_F(BoundedFileReaderTest, RefusesWhatIsNoRegularFileWithoutWaitingOnIt) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  QElapsedTimer clock;
  clock.start();
  const auto fifo = BoundedFileReader::read(path, 1 << 20);
  // A pipe with no writer would hold a blocking open for ever.
  EXPECT_LT(clock.elapsed(), 2000);
  ASSERT_FALSE(fifo);
  EXPECT_EQ(fifo.error().kind<Error>(), Error::refused);

  const auto directory = BoundedFileReader::read(folder, 1 << 20);
  ASSERT_FALSE(directory);
  EXPECT_EQ(directory.error().kind<Error>(), Error::refused);
  const auto missing = BoundedFileReader::read(folder + QStringLiteral("/none.json"), 1 << 20);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind<Error>(), Error::missing);
}

TEST_F(BoundedFileReaderTest, ARefusedDocumentIsKeptAsideAndReportedOthersStay) {
  link(QStringLiteral("/dev/zero"), path);
  testsupport::writeFile(path + QStringLiteral(".recovery"), "an earlier one");
  testsupport::LogCapture log;
  ASSERT_FALSE(BoundedFileReader::readDocument(path, 1 << 20));
  EXPECT_FALSE(QFileInfo(path).isSymLink() || QFileInfo::exists(path)) << "the document's place is free";
  const QFileInfo kept(path + QStringLiteral(".recovery-2"));
  EXPECT_TRUE(kept.isSymLink()) << "the link itself moved, nothing was read through it";
  EXPECT_EQ(kept.symLinkTarget(), QStringLiteral("/dev/zero"));
  EXPECT_EQ(testsupport::readFile(path + QStringLiteral(".recovery")), QByteArray("an earlier one"));
  EXPECT_TRUE(log.contains(QStringLiteral("glimmora.platform"), QStringLiteral("is a link out of its folder")));

  // A missing document is no fault, and an unreadable one may be readable later.
  const QString locked = folder + QStringLiteral("/locked.json");
  testsupport::writeFile(locked, "{}");
  ::chmod(QFile::encodeName(locked).constData(), 0);
  const auto unreadable = BoundedFileReader::readDocument(locked, 100);
  if (::geteuid() != 0) {
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error().kind<Error>(), Error::unreadable);
  }
  EXPECT_TRUE(QFileInfo::exists(locked));
  EXPECT_FALSE(BoundedFileReader::readDocument(folder + QStringLiteral("/none.json"), 100));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/none.json.recovery")));
}

TEST_F(BoundedFileReaderTest, AnOversizedDocumentIsRefusedUnreadAndKept) {
  // Sparse: 200 MB long, a few blocks on disk.
  {
    QFile big(path);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(200'000'000));
  }
  const auto read = BoundedFileReader::readDocument(path, 1 << 20);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().kind<Error>(), Error::refused);
  EXPECT_EQ(QFileInfo(path + QStringLiteral(".recovery")).size(), 200'000'000);
}

TEST_F(BoundedFileReaderTest, ADocumentReplacedByRenameWhileItIsReadIsReadNotKeptAside) {
  // Writers replace a document by renaming a new file over it; a reader that
  // meets a rename must read one whole version and leave the document in place.
  testsupport::writeFile(path, "0");
  std::atomic<bool> writing = true;
  std::thread writer([&] {
    const QByteArray staged = QFile::encodeName(path + QStringLiteral(".new"));
    for (int round = 1; round <= 1000; ++round) {
      testsupport::writeFile(QFile::decodeName(staged), QByteArray::number(round));
      std::rename(staged.constData(), QFile::encodeName(path).constData());
    }
    writing = false;
  });
  int failures = 0;
  qint64 last = 0;
  bool ordered = true;
  // Read at least once, however late this thread gets to run.
  do {
    const auto bytes = BoundedFileReader::readDocument(path, 100);
    if (!bytes) {
      ++failures;
      continue;
    }
    const qint64 version = bytes->toLongLong();
    ordered = ordered && version >= last;
    last = version;
  } while (writing);
  writer.join();
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(ordered) << "every read is one whole version, never an older one";
  EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".recovery")));
  EXPECT_EQ(testsupport::readFile(path), QByteArray("1000"));
}

}  // namespace
