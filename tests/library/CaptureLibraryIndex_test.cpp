#include "library/CaptureLibraryAnalyzer.h"
#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibraryIndexStore.h"
#include "library/InterfaceCaptures.h"
#include "library/LibraryPrinters.h"
#include "platform/UserDefaults.h"
#include "support/FakeLibraryServices.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <mutex>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Analysis without the recogniser: each picture "reads" as the file's base name.
class LibraryIndexTest : public testing::Test {
protected:
  void SetUp() override {
    root = testsupport::sandboxHome() + QStringLiteral("/index-") +
           QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir().mkpath(root + QStringLiteral("/files"));
    defaults = std::make_unique<UserDefaults>(root + QStringLiteral("/defaults.json"));
    services.load = [this](const QString &path, int) {
      if (!QFile::exists(path)) return QImage();
      std::lock_guard lock(mutex);
      reads << QFileInfo(path).completeBaseName();
      readPolicy = sched_getscheduler(0);
      readNiceness = getpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)));
      // One line of ink, so that the capture has exactly one text line.
      QImage image(160, 60, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter painter(&image);
      QFont font(QStringLiteral("Inter"));
      font.setPixelSize(20);
      painter.setFont(font);
      painter.drawText(QPoint(20, 38), QStringLiteral("word"));
      return image;
    };
    services.recognize = [](const QImage &, const std::vector<QRect> &, const std::function<bool()> &) {
      return std::vector<CaptureTextLine>{{QStringLiteral("word"), QRectF(0, 0, 1, 1)}};
    };
    index = std::make_unique<CaptureLibraryIndex>(root + QStringLiteral("/Library Index"), *defaults, pacing, services);
    index->publishDelayMs = 50;
    index->pauseIntervalMs = 20;
  }
  void TearDown() override { index.reset(); }

  CaptureLibraryItem item(const QString &name, int createdSeconds = 0) {
    const QString path = root + QStringLiteral("/files/") + name + QStringLiteral(".png");
    if (!QFile::exists(path)) testsupport::writeFile(path, "image");
    CaptureLibraryItem value;
    value.id = name;
    value.name = name;
    value.fileURL = QUrl::fromLocalFile(path);
    value.createdAt = QDateTime::fromSecsSinceEpoch(createdSeconds);
    value.thumbnailKey = path + QStringLiteral(":1.0");
    return value;
  }

  // Reading runs at the lowest priority: a busy machine may hold it back for long.
  // Every test syncs first: the sync kept is taken in once the analyses are loaded.
  bool startAndSettle() {
    QSignalSpy counts(index.get(), &CaptureLibraryIndex::countsChanged);
    index->start();
    return testsupport::waitUntil([&] { return index->isLoaded() && counts.count() > 0 && !index->isRunning(); }, 45000);
  }
  // A sync, taken in once the index is loaded (planned on its own thread).
  void sync(std::vector<CaptureLibraryItem> items, bool complete = true) {
    QSignalSpy counts(index.get(), &CaptureLibraryIndex::countsChanged);
    index->sync(std::move(items), complete);
    if (index->isLoaded()) {
      EXPECT_TRUE(counts.wait(10000)) << "the sync was not taken in";
    }
  }
  bool settle() {
    return testsupport::waitUntil([this] { return !index->isRunning() && index->readingCount() == 0; }, 45000);
  }

  QString root;
  std::unique_ptr<UserDefaults> defaults;
  testsupport::FakeLibraryIndexPacing pacing;
  testsupport::FakeLibraryPictures services;
  std::unique_ptr<CaptureLibraryIndex> index;
  std::mutex mutex;
  QStringList reads;
  std::atomic<int> readPolicy{-1};  // the scheduling class of the thread that read last
  std::atomic<int> readNiceness{0};
};

TEST_F(LibraryIndexTest, ASyncBeforeLoadingIsKeptAndReadsNewestFirst) {
  index->publishDelayMs = 60'000;
  sync({item(QStringLiteral("one"), 1), item(QStringLiteral("three"), 3), item(QStringLiteral("two"), 2)});
  EXPECT_EQ(index->readingCount(), 0);
  QSignalSpy published(index.get(), &CaptureLibraryIndex::analysesChanged);
  ASSERT_TRUE(startAndSettle());
  ASSERT_TRUE(testsupport::waitUntil([&] { return index->analyses().size() == 3; }));
  EXPECT_EQ(reads, (QStringList{QStringLiteral("three"), QStringLiteral("two"), QStringLiteral("one")}));
  const CaptureAnalysis analysis = index->analyses().value(QStringLiteral("two"));
  EXPECT_EQ(analysis.text(), QStringLiteral("word"));
  EXPECT_TRUE(analysis.hasFeaturePrint);
  // The end of the work publishes whatever waits, in one batch after the load.
  EXPECT_EQ(published.count(), 2);
  EXPECT_TRUE(QFile::exists(index->store().filePath(QStringLiteral("two"), QStringLiteral("print"))));
}

TEST_F(LibraryIndexTest, CurrentAnalysesAreNotReadAgainAndChangedFilesAre) {
  std::vector<CaptureLibraryItem> items{item(QStringLiteral("a")), item(QStringLiteral("b"))};
  sync(items);
  ASSERT_TRUE(startAndSettle());
  ASSERT_TRUE(testsupport::waitUntil([&] { return index->analyses().size() == 2; }));
  reads.clear();
  sync(items);
  EXPECT_EQ(index->readingCount(), 0);
  items[1].thumbnailKey += QStringLiteral("5");
  sync(items);
  ASSERT_TRUE(settle());
  EXPECT_EQ(reads, QStringList{QStringLiteral("b")});
  // A restarted index reads nothing: the files hold current analyses.
  index.reset();
  index = std::make_unique<CaptureLibraryIndex>(root + QStringLiteral("/Library Index"), *defaults, pacing, services);
  reads.clear();
  sync(items);
  ASSERT_TRUE(startAndSettle());
  EXPECT_EQ(index->analyses().size(), 2);
  EXPECT_TRUE(reads.isEmpty());
}

TEST_F(LibraryIndexTest, VanishedItemsLoseTheirFilesUnlessTheScanWasIncomplete) {
  sync({item(QStringLiteral("keep")), item(QStringLiteral("gone"))});
  ASSERT_TRUE(startAndSettle());
  ASSERT_TRUE(testsupport::waitUntil([&] { return index->analyses().size() == 2; }));
  const QString goneFile = index->store().filePath(QStringLiteral("gone"), QStringLiteral("json"));
  const int revision = index->revision();
  sync({});
  sync({item(QStringLiteral("keep"))}, false);
  EXPECT_EQ(index->analyses().size(), 2);
  EXPECT_EQ(index->revision(), revision);
  sync({item(QStringLiteral("keep"))});
  EXPECT_EQ(index->analyses().keys(), QStringList{QStringLiteral("keep")});
  EXPECT_EQ(index->revision(), revision + 1);
  ASSERT_TRUE(testsupport::waitUntil([&] { return !QFile::exists(goneFile); }));
}

// Syncs are planned one after another on the index's thread; only the latest
// is taken in, so an earlier one that thought an item gone drops nothing.
TEST_F(LibraryIndexTest, OnlyTheLatestOfQuickSyncsIsTakenIn) {
  sync({item(QStringLiteral("keep")), item(QStringLiteral("other"))});
  ASSERT_TRUE(startAndSettle());
  ASSERT_TRUE(testsupport::waitUntil([&] { return index->analyses().size() == 2; }));
  const int revision = index->revision();
  const QString otherFile = index->store().filePath(QStringLiteral("other"), QStringLiteral("json"));
  ASSERT_TRUE(QFile::exists(otherFile));
  reads.clear();
  index->sync(std::vector{item(QStringLiteral("keep"))});
  index->sync(std::vector{item(QStringLiteral("keep")), item(QStringLiteral("other")), item(QStringLiteral("new"))});
  ASSERT_TRUE(testsupport::waitUntil([&] { return index->analyses().size() == 3; }));
  EXPECT_TRUE(index->analyses().contains(QStringLiteral("other")));
  EXPECT_TRUE(QFile::exists(otherFile));
  EXPECT_EQ(index->latestItems()->size(), 3u);
  ASSERT_TRUE(settle());
  EXPECT_EQ(reads, QStringList{QStringLiteral("new")}) << "an analysis was dropped and read again";
  EXPECT_GT(index->revision(), revision);
}

// A scan or a search holds a copy of the analyses while it runs: what is
// published meanwhile (merged apart from the GUI thread) arrives all the same.
TEST_F(LibraryIndexTest, AnalysesPublishedWhileACopyIsHeldArriveAndLeaveTheCopy) {
  sync({item(QStringLiteral("a"))});
  ASSERT_TRUE(startAndSettle());
  ASSERT_TRUE(testsupport::waitUntil([&] { return index->analyses().size() == 1; }));
  const QHash<QString, CaptureAnalysis> held = index->analyses();
  QSignalSpy published(index.get(), &CaptureLibraryIndex::analysesChanged);
  sync({item(QStringLiteral("a")), item(QStringLiteral("b")), item(QStringLiteral("c"))});
  ASSERT_TRUE(testsupport::waitUntil([&] { return index->analyses().size() == 3; }));
  EXPECT_EQ(held.keys(), QStringList{QStringLiteral("a")});
  QSet<QString> ids;
  for (const auto &signal : published) ids.unite(signal.at(0).value<QSet<QString>>());
  EXPECT_EQ(ids, (QSet<QString>{QStringLiteral("b"), QStringLiteral("c")}));
  EXPECT_EQ(index->analyses().value(QStringLiteral("c")).text(), QStringLiteral("word"));
}

TEST_F(LibraryIndexTest, UnreadableItemsWaitForTheirFileToChange) {
  CaptureLibraryItem broken = item(QStringLiteral("broken"));
  QFile::remove(broken.fileURL.toLocalFile());
  sync({broken});
  ASSERT_TRUE(startAndSettle());
  EXPECT_TRUE(index->analyses().isEmpty());
  sync({broken});
  EXPECT_EQ(index->readingCount(), 0);
  testsupport::writeFile(broken.fileURL.toLocalFile(), "image");
  broken.thumbnailKey = broken.fileURL.toLocalFile() + QStringLiteral(":2.0");
  sync({broken});
  ASSERT_TRUE(testsupport::waitUntil([&] { return index->analyses().contains(QStringLiteral("broken")); }));
}

TEST_F(LibraryIndexTest, AFailedSaveServesTheRunIsLoggedOnceAndIsSavedLater) {
  const QString folder = root + QStringLiteral("/Library Index");
  testsupport::writeFile(folder, "in the way");
  testsupport::LogCapture log;
  const std::vector<CaptureLibraryItem> items{item(QStringLiteral("a"), 1), item(QStringLiteral("b"), 2)};
  sync(items);
  ASSERT_TRUE(startAndSettle());
  ASSERT_TRUE(testsupport::waitUntil([&] { return index->analyses().size() == 2; }));
  EXPECT_EQ(log.count(QStringLiteral("glimmora.library"), QStringLiteral("Failed to save Library index entry")), 1);
  // Later syncs neither read the captures again nor log again, and save once the folder can be made.
  reads.clear();
  sync(items);
  EXPECT_EQ(index->readingCount(), 0);
  ASSERT_TRUE(testsupport::waitUntil([&] { return index->unsavedCount() == 2; }));
  QFile::remove(folder);
  sync(items);
  ASSERT_TRUE(testsupport::waitUntil([&] {
    return QFile::exists(index->store().filePath(QStringLiteral("b"), QStringLiteral("json"))) &&
           QFile::exists(index->store().filePath(QStringLiteral("a"), QStringLiteral("print")));
  }));
  EXPECT_TRUE(reads.isEmpty());
  EXPECT_EQ(log.count(QStringLiteral("glimmora.library"), QStringLiteral("Failed to save Library index entry")), 1);
}

TEST_F(LibraryIndexTest, PausesWhileToldAndStopsWhenAnalysisIsOff) {
  pacing.paused = true;
  sync({item(QStringLiteral("a"))});
  index->start();
  ASSERT_TRUE(testsupport::waitUntil([&] { return index->isRunning(); }));
  QTest::qWait(100);
  EXPECT_TRUE(reads.isEmpty());
  EXPECT_EQ(index->readingCount(), 1);
  pacing.paused = false;
  ASSERT_TRUE(testsupport::waitUntil([&] { return index->analyses().size() == 1; }));
  defaults->setBool(QStringLiteral("libraryAnalyzeCaptures"), false);
  sync({item(QStringLiteral("a")), item(QStringLiteral("b"))});
  EXPECT_EQ(index->readingCount(), 0);
  EXPECT_EQ(index->unsortedExistingCount(), 0);
}

// Reading yields to every other thread of the machine, a capture's above all.
TEST_F(LibraryIndexTest, ReadsRunAtTheLowestPriority) {
  sync({item(QStringLiteral("a"))});
  ASSERT_TRUE(startAndSettle());
  ASSERT_TRUE(testsupport::waitUntil([&] { return index->analyses().size() == 1; }));
  EXPECT_EQ(readPolicy, SCHED_IDLE);
  EXPECT_EQ(readNiceness, 19);
  EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER) << "the test's own thread is untouched";
}

TEST_F(LibraryIndexTest, SimilarLeavesOutTheItemAndCapturesWithoutPrints) {
  sync({item(QStringLiteral("a")), item(QStringLiteral("b")), item(QStringLiteral("c"))});
  ASSERT_TRUE(startAndSettle());
  ASSERT_TRUE(testsupport::waitUntil([&] { return index->analyses().size() == 3; }));
  auto similar = [&](const QString &id) {
    auto future = index->similar(id, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("x")}, 9);
    testsupport::waitUntil([&] { return future.isFinished(); });
    return future.result();
  };
  EXPECT_EQ(similar(QStringLiteral("a")), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
  EXPECT_TRUE(similar(QStringLiteral("x")).isEmpty());
}

}  // namespace
