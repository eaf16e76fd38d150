#include "platform/ArchiveExtractor.h"
#include "platform/ArchiveExtractorModule.h"
#include "support/RefusedModule.h"
#include "support/TestArchive.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using testsupport::TestArchiveEntry;
using testsupport::TestArchiveFormat;
using EntryKind = TestArchiveEntry::Kind;

// A fresh folder holding "archive" (the input) and "out/inside" (the destination).
struct ExtractionScene {
  QString root = testsupport::sandboxHome() + "/extract-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
  QString archive = root + "/archive";
  QString destination = root + "/out/inside";

  // Every file and link under the scene's root except the archive.
  QStringList writtenOutsideDestination() const {
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QFileInfo info(path);
      if (path == archive || info.isDir() || path.startsWith(destination + "/")) continue;
      found.append(path);
    }
    return found;
  }
};

TEST(ArchiveExtractor, UnpacksFilesAndFoldersInsideTheDestination) {
  ExtractionScene scene;
  QDir().mkpath(scene.root);
  testsupport::writeTestArchive(scene.archive, {{"pack/", {}, EntryKind::directory},
                                                {"pack/a.png", "A"},
                                                {"./pack/deep/b.jpg", "BB"},
                                                {"c.txt", ""}});
  const auto result = ArchiveExtractor::extract(scene.archive, scene.destination);
  ASSERT_TRUE(result) << result.errorMessage().toStdString();
  EXPECT_EQ(testsupport::readFile(scene.destination + "/pack/a.png"), QByteArray("A"));
  EXPECT_EQ(testsupport::readFile(scene.destination + "/pack/deep/b.jpg"), QByteArray("BB"));
  EXPECT_TRUE(QFileInfo(scene.destination + "/c.txt").isFile());
}

TEST(ArchiveExtractor, HostileEntriesRefuseTheArchiveAndNothingLandsOutside) {
  const struct {
    const char *name;
    QList<TestArchiveEntry> entries;
    TestArchiveFormat format;
    ArchiveExtractor::Refusal refusal;
  } cases[] = {
      {"parent folder", {{"ok.png", "1"}, {"../x", "escaped"}}, TestArchiveFormat::zip, ArchiveExtractor::Refusal::unsafeEntry},
      {"parent inside the path", {{"a/../../x", "escaped"}}, TestArchiveFormat::zip, ArchiveExtractor::Refusal::unsafeEntry},
      {"absolute path", {{"/tmp/glimmora-absolute-x", "escaped"}}, TestArchiveFormat::tar, ArchiveExtractor::Refusal::unsafeEntry},
      {"symbolic link then file through it",
       {{"link", {}, EntryKind::symlink, ".."}, {"link/x", "escaped"}},
       TestArchiveFormat::zip,
       ArchiveExtractor::Refusal::unsafeEntry},
      {"hard link", {{"a.png", "1"}, {"b.png", {}, EntryKind::hardlink, "a.png"}}, TestArchiveFormat::tar,
       ArchiveExtractor::Refusal::unsafeEntry},
      {"device", {{"null", {}, EntryKind::characterDevice}}, TestArchiveFormat::tar, ArchiveExtractor::Refusal::unsafeEntry},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.name);
    ExtractionScene scene;
    QDir().mkpath(scene.root);
    testsupport::writeTestArchive(scene.archive, row.entries, row.format);
    const auto result = ArchiveExtractor::extract(scene.archive, scene.destination);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind<ArchiveExtractor::Refusal>(), row.refusal);
    EXPECT_EQ(scene.writtenOutsideDestination(), QStringList());
    EXPECT_FALSE(QFileInfo::exists("/tmp/glimmora-absolute-x"));
  }
}

TEST(ArchiveExtractor, EntryCountAndSizeAreBounded) {
  ExtractionScene scene;
  QDir().mkpath(scene.root);
  QList<TestArchiveEntry> many;
  for (int i = 0; i < 10'000; ++i) many.append({QStringLiteral("f%1.png").arg(i), {}});
  testsupport::writeTestArchive(scene.archive, many);
  const auto crowded = ArchiveExtractor::extract(scene.archive, scene.destination);
  ASSERT_FALSE(crowded);
  EXPECT_EQ(crowded.error().kind<ArchiveExtractor::Refusal>(), ArchiveExtractor::Refusal::tooManyEntries);
  EXPECT_LE(QDir(scene.destination).entryList(QDir::Files).size(), 4096);

  testsupport::writeTestArchive(scene.archive, {{"big.png", QByteArray(4096, 'x')}});
  const auto large = ArchiveExtractor::extract(scene.archive, scene.root + "/large", {10, 1000});
  ASSERT_FALSE(large);
  EXPECT_EQ(large.error().kind<ArchiveExtractor::Refusal>(), ArchiveExtractor::Refusal::tooLarge);
  EXPECT_LE(QFileInfo(scene.root + "/large/big.png").size(), 1000 + 65536);

  testsupport::writeFile(scene.archive, "this is not an archive");
  const auto garbage = ArchiveExtractor::extract(scene.archive, scene.root + "/garbage");
  ASSERT_FALSE(garbage);
  EXPECT_EQ(garbage.error().kind<ArchiveExtractor::Refusal>(), ArchiveExtractor::Refusal::unreadable);
}

// What an archive unpacks to is counted as the entries declare it, holes
// included, and against the archive's own size: neither a tar whose hole
// stands for a terabyte nor a megabyte of zip that inflates to a gigabyte
// gets to write it.
TEST(ArchiveExtractor, SparseFilesAndCompressionBombsAreRefused) {
  ExtractionScene sparse;
  QDir().mkpath(sparse.root);
  testsupport::writeTestArchive(sparse.archive,
                                {{"wall.png", QByteArray(512, 'p'), EntryKind::file, {}, qint64(1) << 40}},
                                TestArchiveFormat::tar);
  ASSERT_LT(QFileInfo(sparse.archive).size(), 64 * 1024) << "the terabyte is a hole";
  const auto holes = ArchiveExtractor::extract(sparse.archive, sparse.destination);
  ASSERT_FALSE(holes);
  EXPECT_EQ(holes.error().kind<ArchiveExtractor::Refusal>(), ArchiveExtractor::Refusal::unsafeEntry);
  EXPECT_TRUE(holes.errorMessage().contains(QStringLiteral("sparse"))) << holes.errorMessage().toStdString();
  EXPECT_LE(QFileInfo(sparse.destination + "/wall.png").size(), 512);

  ExtractionScene bomb;
  QDir().mkpath(bomb.root);
  testsupport::writeZipBomb(bomb.archive, qint64(1000) << 20);
  ASSERT_LT(QFileInfo(bomb.archive).size(), qint64(2) << 20) << "about a megabyte";
  const auto inflated = ArchiveExtractor::extract(bomb.archive, bomb.destination);
  ASSERT_FALSE(inflated);
  EXPECT_EQ(inflated.error().kind<ArchiveExtractor::Refusal>(), ArchiveExtractor::Refusal::tooLarge);
  EXPECT_TRUE(inflated.errorMessage().contains(QStringLiteral("times its own size"))) << inflated.errorMessage().toStdString();
  EXPECT_LE(QFileInfo(bomb.destination + "/zeros.png").size(), qint64(64) << 20);

  // Made the same way but within the allowance, it unpacks whole: the
  // refusal is the bomb's size, not a damaged file.
  ExtractionScene small;
  QDir().mkpath(small.root);
  testsupport::writeZipBomb(small.archive, qint64(8) << 20);
  const auto allowed = ArchiveExtractor::extract(small.archive, small.destination);
  ASSERT_TRUE(allowed) << allowed.errorMessage().toStdString();
  EXPECT_EQ(QFileInfo(small.destination + "/zeros.png").size(), qint64(8) << 20);
}

}  // namespace

// Without its module an archive is refused as unreadable and nothing is
// unpacked; the same archive unpacks once the module loads.
TEST(ArchiveExtractor, WithoutItsModuleTheArchiveIsRefusedAsUnreadable) {
  ExtractionScene scene;
  QDir().mkpath(scene.root);
  testsupport::writeTestArchive(scene.archive, {{"a.png", "A"}});
  {
    const testsupport::RefusedModule refused(kArchiveModuleName);
    const auto result = ArchiveExtractor::extract(scene.archive, scene.destination);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind<ArchiveExtractor::Refusal>(), ArchiveExtractor::Refusal::unreadable);
    EXPECT_EQ(result.errorMessage(), QStringLiteral("The archive module could not be loaded."));
    EXPECT_FALSE(QFileInfo::exists(scene.destination + "/a.png"));
  }
  ASSERT_TRUE(ArchiveExtractor::extract(scene.archive, scene.destination));
  EXPECT_EQ(testsupport::readFile(scene.destination + "/a.png"), QByteArray("A"));
}
