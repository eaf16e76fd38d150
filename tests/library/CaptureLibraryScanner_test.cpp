#include "library/CaptureLibraryScanner.h"
#include "library/LibraryPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class LibraryScan : public testing::Test {
protected:
  void SetUp() override {
    root = testsupport::sandboxHome() + QStringLiteral("/scan-") +
           QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
    historyDirectory = root + QStringLiteral("/History");
    recordings = root + QStringLiteral("/Recordings");
    QDir().mkpath(historyDirectory);
    QDir().mkpath(recordings);
  }

  CaptureLibraryHistorySnapshot still(const QString &fileName, const QDateTime &modified = QDateTime::fromSecsSinceEpoch(1000)) {
    testsupport::writeFile(historyDirectory + QLatin1Char('/') + fileName, "png bytes");
    CaptureLibraryHistorySnapshot snapshot;
    snapshot.id = QUuid::createUuid();
    snapshot.name = fileName;
    snapshot.fileName = fileName;
    snapshot.createdAt = QDateTime::fromSecsSinceEpoch(500);
    snapshot.modifiedAt = modified;
    snapshot.width = 10;
    snapshot.height = 20;
    return snapshot;
  }

  QString project(const QString &name, const QByteArray &manifest = {}) {
    const QString folder = recordings + QLatin1Char('/') + name + QStringLiteral(".glimmora-rec");
    testsupport::writeFile(folder + QStringLiteral("/screen.mov"), "movie");
    if (!manifest.isEmpty()) testsupport::writeFile(folder + QStringLiteral("/capture.json"), manifest);
    return folder;
  }

  CaptureLibraryScan run(const CaptureLibraryHistory &history, std::optional<QString> excluded = std::nullopt) {
    return CaptureLibraryScanner::scan(history, historyDirectory, recordings, excluded);
  }

  static const CaptureLibraryItem *find(const CaptureLibraryScan &scan, const QString &id) {
    const auto it = std::find_if(scan.items.begin(), scan.items.end(), [&](const auto &item) { return item.id == id; });
    return it == scan.items.end() ? nullptr : &*it;
  }

  QString root, historyDirectory, recordings;
};

TEST_F(LibraryScan, HistoryCapturesBecomeItemsInOrderAndMissingFilesAreSkipped) {
  auto first = still(QStringLiteral("a.png"));
  auto gone = still(QStringLiteral("gone.png"));
  QFile::remove(historyDirectory + QStringLiteral("/gone.png"));
  auto text = still(QStringLiteral("t.png"));
  text.capturedText = QString();
  const auto scan = run({{first, gone, text}, true});
  ASSERT_EQ(scan.items.size(), 2u);
  EXPECT_TRUE(scan.complete);
  const CaptureLibraryItem &item = scan.items[0];
  EXPECT_EQ(item.id, first.id.toString(QUuid::WithoutBraces).toUpper());
  EXPECT_EQ(item.historyIDs, QSet<QUuid>{first.id});
  EXPECT_EQ(item.fileURL, QUrl::fromLocalFile(historyDirectory + QStringLiteral("/a.png")));
  EXPECT_GT(item.byteCount, 0);
  EXPECT_EQ(scan.items[1].capturedText, QString());
}

TEST_F(LibraryScan, ModifiedIsTheLaterDateButTheKeyCarriesTheFiles) {
  const QDateTime fileDate = QDateTime::fromMSecsSinceEpoch(1'700'000'000'250);
  auto olderRecord = still(QStringLiteral("a.png"), QDateTime::fromSecsSinceEpoch(1000));
  auto newerRecord = still(QStringLiteral("b.png"), QDateTime::fromSecsSinceEpoch(1'800'000'000));
  for (const char *name : {"a.png", "b.png"}) {
    QFile file(historyDirectory + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(fileDate, QFileDevice::FileModificationTime));
  }
  const auto scan = run({{olderRecord, newerRecord}, true});
  ASSERT_EQ(scan.items.size(), 2u);
  EXPECT_EQ(scan.items[0].modifiedAt, fileDate);
  EXPECT_EQ(scan.items[0].thumbnailKey, historyDirectory + QStringLiteral("/a.png:1700000000.25"));
  EXPECT_EQ(scan.items[1].modifiedAt, newerRecord.modifiedAt);
  EXPECT_EQ(scan.items[1].thumbnailKey, historyDirectory + QStringLiteral("/b.png:1700000000.25"));
}

TEST_F(LibraryScan, KeySecondsAreShortestWithAFraction) {
  EXPECT_EQ(CaptureLibraryScanner::keySeconds(QDateTime::fromSecsSinceEpoch(1000)), QStringLiteral("1000.0"));
  EXPECT_EQ(CaptureLibraryScanner::keySeconds(QDateTime::fromMSecsSinceEpoch(-1500)), QStringLiteral("-1.5"));
}

TEST_F(LibraryScan, RecordsOfOneRecordingFoldIntoOneItem) {
  const QString folder = project(QStringLiteral("Rec"));
  auto a = still(QStringLiteral("x.mov"));
  a.sessionPath = folder + QStringLiteral("/");
  a.isVideo = true;
  a.duration = 12.0;
  auto b = a;
  b.id = QUuid::createUuid();
  b.sessionPath = folder + QStringLiteral("/./");
  CaptureSource source;
  source.appName = QStringLiteral("Terminal");
  b.source = source;
  const auto scan = run({{a, b}, true});
  ASSERT_EQ(scan.items.size(), 1u);
  const CaptureLibraryItem &item = scan.items.front();
  EXPECT_EQ(item.id, QStringLiteral("recording:") + folder);
  EXPECT_EQ(item.historyIDs, (QSet<QUuid>{a.id, b.id}));
  EXPECT_EQ(item.duration, 12.0);
  EXPECT_EQ(item.source, source);
  EXPECT_EQ(item.name, QStringLiteral("Rec"));
  EXPECT_TRUE(item.isVideo);
  EXPECT_EQ(item.fileURL, QUrl::fromLocalFile(folder + QStringLiteral("/screen.mov")));
}

// A history that spells a folder of the Recordings folder through a link
// listed it twice: two items of one project, each opening its own editor.
TEST_F(LibraryScan, AFolderReachedThroughALinkIsOneRecording) {
  const QString folder = project(QStringLiteral("Linked"));
  const QString elsewhere = project(QStringLiteral("Other"));
  const QString link = root + QStringLiteral("/Shortcut");
  ASSERT_TRUE(QFile::link(recordings, link));
  const QString spelledThroughTheLink = link + QStringLiteral("/Linked.glimmora-rec");
  auto first = still(QStringLiteral("x.mov"));
  first.sessionPath = spelledThroughTheLink;
  first.isVideo = true;
  auto second = first;
  second.id = QUuid::createUuid();
  second.sessionPath = folder;

  for (const auto &records : {std::vector{first}, std::vector{first, second}, std::vector{second, first}}) {
    const auto scan = run({records, true});
    ASSERT_EQ(scan.items.size(), 2u) << records.size() << " records";
    // Named and found where the Recordings folder lists it, whichever record comes first.
    const auto *item = find(scan, QStringLiteral("recording:") + folder);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->session->directoryURL, QUrl::fromLocalFile(folder));
    QSet<QUuid> ids;
    for (const auto &record : records) ids.insert(record.id);
    EXPECT_EQ(item->historyIDs, ids);
    EXPECT_TRUE(find(scan, QStringLiteral("recording:") + elsewhere));
  }
  // The recording in progress is left out however it is spelt.
  const auto recording = run({{first}, true}, spelledThroughTheLink);
  ASSERT_EQ(recording.items.size(), 1u);
  EXPECT_EQ(recording.items.front().id, QStringLiteral("recording:") + elsewhere);
}

// Outside the Recordings folder, a project the history names through a link
// is found at the path the history gives.
TEST_F(LibraryScan, AFolderOutsideTheRecordingsFolderKeepsTheHistorysPath) {
  const QString outside = root + QStringLiteral("/Projects/Away.glimmora-rec");
  testsupport::writeFile(outside + QStringLiteral("/screen.mov"), "movie");
  ASSERT_TRUE(QFile::link(root + QStringLiteral("/Projects"), root + QStringLiteral("/ProjectsLink")));
  auto throughLink = still(QStringLiteral("a.mov"));
  throughLink.sessionPath = root + QStringLiteral("/ProjectsLink/Away.glimmora-rec");
  auto direct = throughLink;
  direct.id = QUuid::createUuid();
  direct.sessionPath = outside;
  const auto scan = run({{throughLink, direct}, true});
  ASSERT_EQ(scan.items.size(), 1u);
  EXPECT_EQ(scan.items.front().id, QStringLiteral("recording:") + *throughLink.sessionPath);
  EXPECT_EQ(scan.items.front().historyIDs, (QSet<QUuid>{throughLink.id, direct.id}));
}

TEST_F(LibraryScan, ProjectFoldersWithoutRecordsUseTheirManifestAndFinalVideo) {
  const QString folder = project(QStringLiteral("Alone"),
                                 R"({"version":1,"createdAt":"2026-01-02T03:04:05Z","duration":7.5,"pixelWidth":1280,"pixelHeight":720,
                                     "pixelScale":1,"includesSystemAudio":false,"includesMicrophone":false,
                                     "source":{"appName":"Firefox","bundleIdentifier":"org.mozilla.firefox"}})");
  testsupport::writeFile(folder + QStringLiteral("/Alone.mov"), "final");
  testsupport::writeFile(folder + QStringLiteral("/project.json"), R"({"version":1,"displayName":"  Demo  "})");
  const QString bare = project(QStringLiteral("Bare"));
  const auto scan = run({});
  const auto *item = find(scan, QStringLiteral("recording:") + folder);
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->historyIDs.isEmpty());
  EXPECT_EQ(item->name, QStringLiteral("Demo"));
  EXPECT_EQ(item->createdAt, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
  EXPECT_EQ(item->pixelWidth, 1280);
  EXPECT_EQ(item->fileURL, QUrl::fromLocalFile(folder + QStringLiteral("/Alone.mov")));
  EXPECT_TRUE(item->thumbnailKey.startsWith(folder + QStringLiteral("/Alone.mov:")));
  ASSERT_TRUE(item->source);
  EXPECT_EQ(item->source->bundleIdentifier, QStringLiteral("org.mozilla.firefox"));
  const auto *plain = find(scan, QStringLiteral("recording:") + bare);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->pixelWidth, 0);
  EXPECT_FALSE(plain->duration);
}

TEST_F(LibraryScan, DraftsEditsAndTheRecordingInProgress) {
  const QString folder = project(QStringLiteral("Edited"));
  testsupport::writeFile(folder + QStringLiteral("/edit.json"), R"({"a":1})");
  testsupport::writeFile(folder + QStringLiteral("/edit.draft.json"), R"({"a":2})");
  const QString live = project(QStringLiteral("Live"));
  const auto scan = run({}, live);
  ASSERT_EQ(scan.items.size(), 1u);
  EXPECT_TRUE(scan.items.front().hasEdits);
  EXPECT_TRUE(scan.items.front().hasDraft);
  testsupport::writeFile(folder + QStringLiteral("/edit.draft.json"), R"({"a":1})");
  EXPECT_FALSE(run({}, live).items.front().hasDraft);
}

TEST_F(LibraryScan, RecordsOfMissingOrForeignFoldersGiveNothing) {
  auto deleted = still(QStringLiteral("d.mov"));
  deleted.sessionPath = recordings + QStringLiteral("/Deleted.glimmora-rec");
  auto foreign = still(QStringLiteral("f.mov"));
  const QString other = root + QStringLiteral("/elsewhere/Other.rec");
  testsupport::writeFile(other + QStringLiteral("/screen.mov"), "movie");
  foreign.sessionPath = other;
  EXPECT_TRUE(run({{deleted, foreign}, true}).items.empty());
}

TEST_F(LibraryScan, AnUnreadableHistoryFolderOrHistoryMakesTheScanIncomplete) {
  auto record = still(QStringLiteral("a.png"));
  EXPECT_FALSE(run({{record}, false}).complete);
  QDir(historyDirectory).removeRecursively();
  const auto scan = run({{record}, true});
  EXPECT_TRUE(scan.items.empty());
  EXPECT_FALSE(scan.complete);
}

TEST_F(LibraryScan, CancellationGivesNothing) {
  auto record = still(QStringLiteral("a.png"));
  std::atomic<bool> cancelled = true;
  EXPECT_TRUE(CaptureLibraryScanner::scan({{record}, true}, historyDirectory, recordings, std::nullopt, &cancelled).items.empty());
}

TEST_F(LibraryScan, SizeOnDiskSumsEveryFileBelowAFolder) {
  const QString folder = project(QStringLiteral("Sized"));
  testsupport::writeFile(folder + QStringLiteral("/.hidden/deep.bin"), QByteArray(10000, 'x'));
  const qint64 movie = CaptureLibraryScanner::fileSize(folder + QStringLiteral("/screen.mov"));
  const qint64 deep = CaptureLibraryScanner::fileSize(folder + QStringLiteral("/.hidden/deep.bin"));
  EXPECT_GE(deep, 10000);
  EXPECT_GE(CaptureLibraryScanner::sizeOnDisk(folder), movie + deep);
  EXPECT_EQ(CaptureLibraryScanner::sizeOnDisk(root + QStringLiteral("/missing")), 0);
}

}  // namespace
