#include "platform/AtomicFile.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

QByteArray contentsOf(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes beyond `bytes` fail with EFBIG while it lives: a real short write,
// as on a full disk, without needing a small file system.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) {
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_previous);
    rlimit limit = m_previous;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
  }

private:
  rlimit m_previous{};
  void (*m_previousHandler)(int) = nullptr;
};

class AtomicFileTest : public testing::Test {
protected:
  QTemporaryDir root{testsupport::sandboxHome() + QStringLiteral("/atomic-XXXXXX")};
  QString folder = root.path() + QStringLiteral("/documents");
  QString path = folder + QStringLiteral("/doc.json");
  int filesInFolder() const { return int(QDir(folder).entryList(QDir::Files | QDir::Hidden).size()); }
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndCreatesItsFolder) {
  ASSERT_TRUE(AtomicFile::write(path, "first"));
  ASSERT_TRUE(AtomicFile::write(path, "second, longer"));
  EXPECT_EQ(contentsOf(path), QByteArray("second, longer"));
  EXPECT_EQ(filesInFolder(), 1);
}

// Small documents fail only when the last buffered bytes are flushed; large
// ones fail in the middle of the write.
struct ShortWriteCase {
  const char *name;
  int documentBytes;
  rlim_t limitBytes;
};

class AtomicFileShortWrite : public AtomicFileTest, public testing::WithParamInterface<ShortWriteCase> {};

TEST_P(AtomicFileShortWrite, KeepsTheOldFileAndReportsIt) {
  ASSERT_TRUE(AtomicFile::write(path, "old contents"));
  const QByteArray document(GetParam().documentBytes, 'x');
  Result<void> written = Result<void>::success();
  {
    FileSizeLimit limit(GetParam().limitBytes);
    written = AtomicFile::write(path, document);
  }
  EXPECT_FALSE(written.ok());
  EXPECT_FALSE(written.errorMessage().isEmpty());
  EXPECT_EQ(contentsOf(path), QByteArray("old contents"));
  EXPECT_EQ(filesInFolder(), 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AtomicFileShortWrite,
                         testing::Values(ShortWriteCase{"SmallDocument", 8000, 1024},
                                         ShortWriteCase{"LargeDocument", 1 << 20, 64 * 1024}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(AtomicFileTest, AProducerThatOverrunsTheDiskKeepsTheOldFile) {
  ASSERT_TRUE(AtomicFile::write(path, "old contents"));
  for (const int chunks : {2, 64}) {
    Result<void> written = Result<void>::success();
    {
      FileSizeLimit limit(1024);
      written = AtomicFile::writeWith(path, [chunks](QIODevice &device) {
        const QByteArray chunk(1000, 'y');
        for (int i = 0; i < chunks; ++i) device.write(chunk);  // buffered: may fail only at the flush
        return Result<void>::success();
      });
    }
    EXPECT_FALSE(written.ok()) << chunks;
    EXPECT_EQ(contentsOf(path), QByteArray("old contents")) << chunks;
    EXPECT_EQ(filesInFolder(), 1) << chunks;
  }
}

TEST_F(AtomicFileTest, AProducerFailureIsPassedOnAndLeavesNothing) {
  const auto written = AtomicFile::writeWith(path, [](QIODevice &device) {
    device.write("partial");
    return Result<void>::failure(QStringLiteral("encoder gave up"));
  });
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.errorMessage(), QStringLiteral("encoder gave up"));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(filesInFolder(), 0);
}

// The caller's hidden name: the folder shows only the finished file, and on
// any failure only the old one.
TEST_F(AtomicFileTest, ThroughANamedTemporaryTheOldFileStaysUntilTheNewOneIsWhole) {
  const auto writeBytes = [](QByteArray bytes) {
    return [bytes](QIODevice &device) -> Result<void> {
      if (device.write(bytes) != bytes.size()) return Result<void>::failure(device.errorString());
      return Result<void>::success();
    };
  };
  ASSERT_TRUE(AtomicFile::writeVia(path, QStringLiteral(".hidden-doc.json"), writeBytes("old contents")));
  EXPECT_EQ(contentsOf(path), QByteArray("old contents"));
  EXPECT_EQ(filesInFolder(), 1);

  Result<void> written = Result<void>::success();
  {
    FileSizeLimit limit(1024);
    written = AtomicFile::writeVia(path, QStringLiteral(".hidden-doc.json"), writeBytes(QByteArray(8000, 'x')));
  }
  EXPECT_FALSE(written.ok());
  EXPECT_EQ(contentsOf(path), QByteArray("old contents"));
  EXPECT_EQ(filesInFolder(), 1);

  // A name in use is never written through, nor a name with a separator.
  testsupport::writeFile(folder + QStringLiteral("/.taken"), "someone else's");
  EXPECT_FALSE(AtomicFile::writeVia(path, QStringLiteral(".taken"), writeBytes("new")).ok());
  EXPECT_EQ(testsupport::readFile(folder + QStringLiteral("/.taken")), QByteArray("someone else's"));
  EXPECT_FALSE(AtomicFile::writeVia(path, QStringLiteral("../escape"), writeBytes("new")).ok());
  EXPECT_EQ(contentsOf(path), QByteArray("old contents"));
}

// What stands at the name before a write; every way of writing must replace
// the name itself and leave what a link points at as it was.
struct PlantedCase {
  const char *name;
  bool linkToOutsideFile;  // else a dangling link
  int writer;              // 0 write, 1 writeWith, 2 writeVia
};

class AtomicFilePlantedLink : public AtomicFileTest, public testing::WithParamInterface<PlantedCase> {};

TEST_P(AtomicFilePlantedLink, ReplacesTheLinkNeverItsTarget) {
  const QString outside = root.path() + QStringLiteral("/outside/precious.txt");
  testsupport::writeFile(outside, "precious");
  QDir().mkpath(folder);
  const QString pointedAt = GetParam().linkToOutsideFile ? outside : root.path() + QStringLiteral("/outside/absent.txt");
  ASSERT_TRUE(QFile::link(pointedAt, path));

  const auto produce = [](QIODevice &device) -> Result<void> {
    if (device.write("new document") != 12) return Result<void>::failure(device.errorString());
    return Result<void>::success();
  };
  Result<void> written = Result<void>::success();
  switch (GetParam().writer) {
  case 0: written = AtomicFile::write(path, "new document"); break;
  case 1: written = AtomicFile::writeWith(path, produce); break;
  default: written = AtomicFile::writeVia(path, QStringLiteral(".doc.json.part"), produce); break;
  }
  ASSERT_TRUE(written.ok()) << written.errorMessage().toStdString();
  EXPECT_FALSE(QFileInfo(path).isSymLink());
  EXPECT_EQ(contentsOf(path), QByteArray("new document"));
  EXPECT_EQ(contentsOf(outside), QByteArray("precious"));
  EXPECT_FALSE(QFileInfo::exists(pointedAt) && !GetParam().linkToOutsideFile);
  EXPECT_EQ(filesInFolder(), 1);
}

INSTANTIATE_TEST_SUITE_P(Writers, AtomicFilePlantedLink,
                         testing::Values(PlantedCase{"LinkToOutsideFile_write", true, 0},
                                         PlantedCase{"LinkToOutsideFile_writeWith", true, 1},
                                         PlantedCase{"LinkToOutsideFile_writeVia", true, 2},
                                         PlantedCase{"DanglingLink_write", false, 0},
                                         PlantedCase{"DanglingLink_writeVia", false, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(AtomicFileTest, ALinkPlantedAtTheTemporaryNameIsNeverWrittenThrough) {
  const QString outside = root.path() + QStringLiteral("/outside.txt");
  testsupport::writeFile(outside, "precious");
  QDir().mkpath(folder);
  ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/.doc.json.part")));
  const auto written = AtomicFile::writeVia(path, QStringLiteral(".doc.json.part"),
                                            [](QIODevice &device) { device.write("new"); return Result<void>::success(); });
  EXPECT_FALSE(written.ok());
  EXPECT_EQ(contentsOf(outside), QByteArray("precious"));
  EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(AtomicFileTest, AFolderAtTheNameIsNotReplaced) {
  QDir().mkpath(path);
  EXPECT_FALSE(AtomicFile::write(path, "new").ok());
  EXPECT_TRUE(QFileInfo(path).isDir());
}

// A private document stays private when it is rewritten.
TEST_F(AtomicFileTest, KeepsTheModeOfTheFileItReplaces) {
  ASSERT_TRUE(AtomicFile::write(path, "first"));
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
  ASSERT_TRUE(AtomicFile::write(path, "second"));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(AtomicFileTest, ACopyReplacesTheFileWithTheSourcesBytes) {
  const QString source = root.path() + QStringLiteral("/source.bin");
  QByteArray bytes(3 * 1024 * 1024 + 17, Qt::Uninitialized);  // more than one chunk
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
  ASSERT_TRUE(AtomicFile::write(source, bytes));
  ASSERT_TRUE(AtomicFile::write(path, "old"));
  ASSERT_TRUE(AtomicFile::copy(source, path));
  EXPECT_EQ(contentsOf(path), bytes);
  EXPECT_EQ(contentsOf(source), bytes);
  EXPECT_EQ(filesInFolder(), 1);
}

TEST_F(AtomicFileTest, ACopyThatFailsKeepsTheOldFile) {
  ASSERT_TRUE(AtomicFile::write(path, "old"));
  const auto missing = AtomicFile::copy(root.path() + QStringLiteral("/missing"), path);
  EXPECT_FALSE(missing);
  EXPECT_TRUE(missing.errorMessage().contains(QStringLiteral("doc.json")));
  const QString large = root.path() + QStringLiteral("/large.bin");
  ASSERT_TRUE(AtomicFile::write(large, QByteArray(64 * 1024, 'x')));
  {
    const FileSizeLimit limit(16 * 1024);
    EXPECT_FALSE(AtomicFile::copy(large, path));
  }
  EXPECT_EQ(contentsOf(path), QByteArray("old"));
  EXPECT_EQ(filesInFolder(), 1);
}

TEST_F(AtomicFileTest, ACommitPutsTheWrittenFileInPlaceOfALinkNotThroughIt) {
  const QString outside = root.path() + QStringLiteral("/outside.txt");
  ASSERT_TRUE(AtomicFile::write(outside, "untouched"));
  QDir().mkpath(folder);
  ASSERT_TRUE(QFile::link(outside, path));
  const QString written = folder + QStringLiteral("/.doc.json.part");
  ASSERT_TRUE(AtomicFile::write(written, "new"));
  ASSERT_TRUE(AtomicFile::commit(written, path));
  EXPECT_FALSE(QFileInfo(path).isSymLink());
  EXPECT_EQ(contentsOf(path), QByteArray("new"));
  EXPECT_EQ(contentsOf(outside), QByteArray("untouched"));
  EXPECT_EQ(filesInFolder(), 1);
}

TEST_F(AtomicFileTest, ACommitThatFailsRemovesTheWrittenFileAndKeepsTheOldOne) {
  ASSERT_TRUE(AtomicFile::write(path, "old"));
  const QString written = folder + QStringLiteral("/.doc.json.part");
  // A folder at the name cannot be replaced by a file.
  const QString aFolder = folder + QStringLiteral("/sub");
  ASSERT_TRUE(QDir().mkpath(aFolder + QStringLiteral("/inner")));
  ASSERT_TRUE(AtomicFile::write(written, "new"));
  EXPECT_FALSE(AtomicFile::commit(written, aFolder));
  EXPECT_FALSE(QFileInfo::exists(written));
  EXPECT_TRUE(QFileInfo(aFolder).isDir());
  // Nothing written: nothing is put in place.
  EXPECT_FALSE(AtomicFile::commit(written, path));
  EXPECT_EQ(contentsOf(path), QByteArray("old"));
}

TEST_F(AtomicFileTest, APlacedFileTakesTheOldOnesPlaceWholeAndNothingIsLeftBeside) {
  ASSERT_TRUE(AtomicFile::write(path, "old"));
  const QString written = folder + QStringLiteral("/.doc.json.part");
  ASSERT_TRUE(AtomicFile::write(written, "new and longer"));
  ASSERT_TRUE(AtomicFile::place(written, path));
  EXPECT_EQ(contentsOf(path), QByteArray("new and longer"));
  EXPECT_FALSE(QFileInfo::exists(written));
  EXPECT_EQ(filesInFolder(), 1);
}

TEST_F(AtomicFileTest, APlaceThatFailsKeepsTheWrittenFileAndTheOldOne) {
  ASSERT_TRUE(AtomicFile::write(path, "old"));
  const QString written = folder + QStringLiteral("/.doc.json.part");
  const QString aFolder = folder + QStringLiteral("/sub");
  ASSERT_TRUE(QDir().mkpath(aFolder + QStringLiteral("/inner")));
  ASSERT_TRUE(AtomicFile::write(written, "new"));
  EXPECT_FALSE(AtomicFile::place(written, aFolder));
  EXPECT_EQ(contentsOf(written), QByteArray("new")) << "the caller still has it to roll back with";
  EXPECT_TRUE(QFileInfo(aFolder).isDir());
  // A link at the written name is refused, never followed.
  const QString link = folder + QStringLiteral("/.link.part");
  ASSERT_TRUE(QFile::link(written, link));
  EXPECT_FALSE(AtomicFile::place(link, path));
  EXPECT_EQ(contentsOf(path), QByteArray("old"));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
}

TEST_F(AtomicFileTest, APlaceAcrossFileSystemsCopiesAndThenRemovesTheWrittenFile) {
  QTemporaryDir elsewhere(QStringLiteral("/dev/shm/atomic-XXXXXX"));
  ASSERT_TRUE(AtomicFile::write(path, "old"));
  struct stat here {}, there {};
  if (!elsewhere.isValid() || ::stat(QFile::encodeName(folder).constData(), &here) != 0 ||
      ::stat(QFile::encodeName(elsewhere.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
    GTEST_SKIP() << "no second file system to place from";
  const QString written = elsewhere.path() + QStringLiteral("/movie.mov");
  ASSERT_TRUE(AtomicFile::write(written, "rendered"));
  ASSERT_TRUE(AtomicFile::place(written, path));
  EXPECT_EQ(contentsOf(path), QByteArray("rendered"));
  EXPECT_FALSE(QFileInfo::exists(written));
  EXPECT_EQ(filesInFolder(), 1);
}

}  // namespace
