#include "capture/ScreenshotHistoryStore.h"
#include "support/StillsOnlyRecordings.h"
#include "library/widgets/CaptureLibraryHookup.h"
#include "platform/Graphemes.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

namespace {

ScreenshotHistoryItem hookupRecord(const QString &fileName) {
  ScreenshotHistoryItem item;
  item.id = QUuid::createUuid();
  item.createdAt = QDateTime::fromSecsSinceEpoch(1000);
  item.updatedAt = item.createdAt;
  item.fileName = fileName;
  item.displayName = QStringLiteral("Shown name");
  item.capturedText = QStringLiteral("text");
  return item;
}

TEST(LibraryHookup, CopiesTheHistoryAndTellsWhetherItsFileReadCompletely) {
  testsupport::StillsOnlyRecordings recordings;
  const QString root = testsupport::sandboxHome() + QStringLiteral("/hookup");
  testsupport::writeFile(root + QStringLiteral("/History/a.png"), "png");
  const ScreenshotHistoryItem record = hookupRecord(QStringLiteral("a.png"));
  testsupport::writeFile(root + QStringLiteral("/history.json"), QJsonDocument(QJsonArray{record.toJson()}).toJson());
  {
    ScreenshotHistoryStore store(root, recordings);
    const CaptureLibraryHistory history = CaptureLibraryHookup::historyOf(store);
    EXPECT_TRUE(history.complete);
    ASSERT_EQ(history.records.size(), 1u);
    EXPECT_EQ(history.records[0].id, record.id);
    EXPECT_EQ(history.records[0].name, QStringLiteral("Shown name"));
    EXPECT_EQ(history.records[0].capturedText, QStringLiteral("text"));
  }
  // A record the store could not read: the history it gives is not all there is.
  QJsonObject broken = record.toJson();
  broken.insert(QStringLiteral("kind"), QStringLiteral("hologram"));
  testsupport::writeFile(root + QStringLiteral("/history.json"), QJsonDocument(QJsonArray{record.toJson(), broken}).toJson());
  ScreenshotHistoryStore store(root, recordings);
  EXPECT_FALSE(CaptureLibraryHookup::historyOf(store).complete);

  // Once the store has kept the broken record aside, the history is whole again.
  store.rename(record.id, QStringLiteral("Renamed"));
  store.waitForPendingWrites();
  EXPECT_TRUE(testsupport::waitUntil([&] { return CaptureLibraryHookup::historyOf(store).complete; }));

  // The library gets the store's records and never reads the file itself:
  // a file changed behind the store's back changes nothing here.
  testsupport::writeFile(root + QStringLiteral("/history.json"), "[not json");
  const CaptureLibraryHistory history = CaptureLibraryHookup::historyOf(store);
  EXPECT_TRUE(history.complete);
  ASSERT_EQ(history.records.size(), 1u);
  EXPECT_EQ(history.records[0].name, QStringLiteral("Renamed"));
}

// A history whose names were planted or damaged: each title the library shows
// is the start of the name, bounded, whatever the file holds.
TEST(LibraryHookup, NamesOfNineHundredThousandCharactersReachTheLibraryBounded) {
  testsupport::StillsOnlyRecordings recordings;
  const QString root = testsupport::sandboxHome() + QStringLiteral("/hookup-names");
  testsupport::writeFile(root + QStringLiteral("/History/a.png"), "png");
  const QString huge = QStringLiteral("  Planted ") + QString(900000, QLatin1Char('x'));
  ScreenshotHistoryItem renamed = hookupRecord(QStringLiteral("a.png"));
  renamed.displayName = huge;
  ScreenshotHistoryItem unnamed = hookupRecord(QStringLiteral("a.png"));
  unnamed.id = QUuid::createUuid();
  unnamed.displayName = QStringLiteral(" \n ");
  ScreenshotHistoryItem nameless = hookupRecord(QStringLiteral("a.png"));
  nameless.id = QUuid::createUuid();
  nameless.displayName.reset();
  testsupport::writeFile(root + QStringLiteral("/history.json"),
                         QJsonDocument(QJsonArray{renamed.toJson(), unnamed.toJson(), nameless.toJson()}).toJson());
  ScreenshotHistoryStore store(root, recordings);
  const CaptureLibraryHistory history = CaptureLibraryHookup::historyOf(store);
  ASSERT_EQ(history.records.size(), 3u);
  const QString &title = history.records[0].name;
  EXPECT_EQ(title.size(), Graphemes::kLongestShownName + 1);
  EXPECT_TRUE(title.startsWith(QStringLiteral("Planted xxx"))) << title.left(20).toStdString();
  EXPECT_TRUE(title.endsWith(QChar(0x2026)));
  // A name of nothing but white space shows the file's name.
  EXPECT_EQ(history.records[1].name, QStringLiteral("a.png"));
  EXPECT_EQ(history.records[2].name, QStringLiteral("a.png"));
  // The file keeps the whole name.
  store.waitForPendingWrites();
  EXPECT_TRUE(testsupport::readFile(root + QStringLiteral("/history.json")).contains(huge.trimmed().toUtf8()));
}

TEST(LibraryHookup, TheDeferredHistoryIsTheStoreAsItWasWhenAskedMadeOnAnotherThread) {
  const QString root = testsupport::sandboxHome() + QStringLiteral("/hookup-deferred");
  testsupport::writeFile(root + QStringLiteral("/History/a.png"), "png");
  const ScreenshotHistoryItem record = hookupRecord(QStringLiteral("a.png"));
  testsupport::writeFile(root + QStringLiteral("/history.json"), QJsonDocument(QJsonArray{record.toJson()}).toJson());
  testsupport::StillsOnlyRecordings recordings;
  ScreenshotHistoryStore store(root, recordings);
  // Asked while the store may still read its file: the answer waits for the
  // read on the worker, and takes nothing for gone until the read is in.
  const bool loaded = store.isLoaded();
  const CaptureLibraryHistory deferred = CaptureLibraryHookup::deferredHistoryOf(store);
  EXPECT_TRUE(deferred.records.empty()) << "nothing converted on the asking thread";
  ASSERT_TRUE(deferred.read);
  EXPECT_EQ(deferred.complete, loaded);
  // A change after the question is not part of the answer.
  store.rename(record.id, QStringLiteral("Renamed"));
  const auto records = QtConcurrent::run(deferred.read).result();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].name, QStringLiteral("Shown name"));
  EXPECT_EQ(CaptureLibraryHookup::historyOf(store).records.at(0).name, QStringLiteral("Renamed"));
  EXPECT_TRUE(CaptureLibraryHookup::deferredHistoryOf(store).complete) << "the read is in";
  store.waitForPendingWrites();
}

}  // namespace
