#include "library/CaptureFeaturePrint.h"
#include "library/CaptureLibraryIndexStore.h"
#include "library/InterfaceCaptures.h"
#include "library/LibraryPrinters.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>

namespace {

class IndexStore : public testing::Test {
protected:
  void SetUp() override {
    directory = testsupport::sandboxHome() + QStringLiteral("/store-") +
                QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name()) + QStringLiteral("/Library Index");
  }
  static CaptureAnalysis analysis(const QString &id, bool hasPrint = true) {
    CaptureAnalysis value;
    value.id = id;
    value.fingerprint = id + QStringLiteral(":1.0");
    value.hasFeaturePrint = hasPrint;
    return value;
  }
  static QByteArray print(const QImage &image) { return *CaptureFeaturePrint::make(image); }
  QString directory;
};

TEST_F(IndexStore, FilesAreNamedByTheFirstHalfOfTheSha256OfTheId) {
  EXPECT_EQ(CaptureLibraryIndexStore::fileStem(QStringLiteral("abc")), QStringLiteral("ba7816bf8f01cfea414140de5dae2223"));
  CaptureLibraryIndexStore store(directory);
  EXPECT_FALSE(QDir(directory).exists());
  ASSERT_TRUE(store.save(analysis(QStringLiteral("abc")), QByteArray("print")).result());
  EXPECT_TRUE(QFile::exists(directory + QStringLiteral("/ba7816bf8f01cfea414140de5dae2223.json")));
  EXPECT_EQ(testsupport::readFile(directory + QStringLiteral("/ba7816bf8f01cfea414140de5dae2223.print")), QByteArray("print"));
}

// Entries are written after every analysis: the writing thread yields to the interface.
TEST_F(IndexStore, ItsThreadRunsBelowTheInterface) {
  if (getpriority(PRIO_PROCESS, 0) != 0) GTEST_SKIP() << "the tests run at a niceness of their own";
  CaptureLibraryIndexStore store(directory);
  ASSERT_TRUE(store.save(analysis(QStringLiteral("abc")), QByteArray("print")).result());
  int seen = 0;
  for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    // The kernel keeps the first 15 bytes of a thread's name.
    if (!testsupport::readFile(QStringLiteral("/proc/self/task/%1/comm").arg(task)).startsWith("CaptureLibraryI")) continue;
    ++seen;
    const id_t thread = task.toUInt();
    EXPECT_EQ(getpriority(PRIO_PROCESS, thread), 17);
    EXPECT_EQ(sched_getscheduler(pid_t(thread)), SCHED_IDLE);
  }
  EXPECT_EQ(seen, 1);
}

TEST_F(IndexStore, LoadsOnlyReadableAnalysisFiles) {
  CaptureLibraryIndexStore store(directory);
  EXPECT_TRUE(store.loadAll().result().isEmpty());
  ASSERT_TRUE(store.save(analysis(QStringLiteral("good")), std::nullopt).result());
  testsupport::writeFile(directory + QStringLiteral("/upper.JSON"), QJsonDocument(analysis(QStringLiteral("upper")).toJson()).toJson());
  testsupport::writeFile(directory + QStringLiteral("/broken.json"), "{not json");
  QJsonObject withoutKeywords = analysis(QStringLiteral("nokeywords")).toJson();
  withoutKeywords.remove(QStringLiteral("keywords"));
  testsupport::writeFile(directory + QStringLiteral("/nokeywords.json"), QJsonDocument(withoutKeywords).toJson());
  const auto loaded = store.loadAll().result();
  EXPECT_EQ(loaded.keys(), QStringList{QStringLiteral("good")});
  EXPECT_EQ(loaded.value(QStringLiteral("good")), analysis(QStringLiteral("good")));
  EXPECT_TRUE(QFile::exists(directory + QStringLiteral("/broken.json")));
}

TEST_F(IndexStore, SavingWithoutAPrintKeepsTheEarlierPrintAndRemoveDeletesBoth) {
  CaptureLibraryIndexStore store(directory);
  const QString id = QStringLiteral("item");
  ASSERT_TRUE(store.save(analysis(id), QByteArray("first")).result());
  ASSERT_TRUE(store.save(analysis(id), std::nullopt).result());
  EXPECT_EQ(testsupport::readFile(store.filePath(id, QStringLiteral("print"))), QByteArray("first"));
  store.remove({id, QStringLiteral("never-saved")}).waitForFinished();
  EXPECT_FALSE(QFile::exists(store.filePath(id, QStringLiteral("print"))));
  EXPECT_FALSE(QFile::exists(store.filePath(id, QStringLiteral("json"))));
}

TEST_F(IndexStore, NearestOrdersByDistanceKeepsTiesAndHonoursTheLimit) {
  CaptureLibraryIndexStore store(directory);
  const QImage screen = InterfaceCaptures::make({{QStringLiteral("Revenue"), QStringLiteral("Expenses")}, false, 15});
  const QImage nearCopy = InterfaceCaptures::make({{QStringLiteral("Revenue"), QStringLiteral("Expenses!")}, false, 15});
  const QImage dark = InterfaceCaptures::make({{QStringLiteral("Terminal")}, true, 13});
  ASSERT_TRUE(store.save(analysis(QStringLiteral("target")), print(screen)).result());
  ASSERT_TRUE(store.save(analysis(QStringLiteral("near")), print(nearCopy)).result());
  ASSERT_TRUE(store.save(analysis(QStringLiteral("twinA")), print(dark)).result());
  ASSERT_TRUE(store.save(analysis(QStringLiteral("twinB")), print(dark)).result());
  ASSERT_TRUE(store.save(analysis(QStringLiteral("photo")), print(InterfaceCaptures::photo())).result());
  testsupport::writeFile(store.filePath(QStringLiteral("damaged"), QStringLiteral("print")), "garbage");
  const QStringList among{QStringLiteral("photo"), QStringLiteral("twinB"), QStringLiteral("twinA"), QStringLiteral("near"),
                          QStringLiteral("damaged"), QStringLiteral("absent")};
  const QStringList all = store.nearest(QStringLiteral("target"), among, 9).result();
  ASSERT_EQ(all.size(), 4);
  EXPECT_EQ(all.first(), QStringLiteral("near"));
  // Equal prints keep the order of the candidates.
  EXPECT_EQ(all.indexOf(QStringLiteral("twinA")), all.indexOf(QStringLiteral("twinB")) + 1);
  EXPECT_EQ(store.nearest(QStringLiteral("target"), among, 1).result(), QStringList{QStringLiteral("near")});
  EXPECT_TRUE(store.nearest(QStringLiteral("target"), among, 0).result().isEmpty());
  EXPECT_TRUE(store.nearest(QStringLiteral("absent"), among, 9).result().isEmpty());
  // A new print replaces the one kept in memory.
  ASSERT_TRUE(store.save(analysis(QStringLiteral("photo")), print(nearCopy)).result());
  const QStringList nearest = store.nearest(QStringLiteral("target"), among, 2).result();
  EXPECT_EQ(QSet<QString>(nearest.begin(), nearest.end()), (QSet<QString>{QStringLiteral("near"), QStringLiteral("photo")}));
}

TEST_F(IndexStore, AFailedSaveIsLoggedOncePerRun) {
  // A file where the folder should be: nothing can be saved.
  testsupport::writeFile(directory, "in the way");
  CaptureLibraryIndexStore store(directory);
  testsupport::LogCapture log;
  EXPECT_FALSE(store.save(analysis(QStringLiteral("a")), std::nullopt).result());
  EXPECT_FALSE(store.save(analysis(QStringLiteral("b")), std::nullopt).result());
  EXPECT_EQ(log.count(QStringLiteral("glimmora.library"), QStringLiteral("[Glimmora] Failed to save Library index entry: ")), 1);
}

}  // namespace

// Links planted at an analysis's files, to files outside the data folder,
// are replaced by the save; their targets are never written.
TEST_F(IndexStore, LinksPlantedAtItsFilesLeaveTheirTargetsUntouched) {
  const QString stem = directory + QLatin1Char('/') + CaptureLibraryIndexStore::fileStem(QStringLiteral("linked"));
  const QString target = testsupport::sandboxHome() + QStringLiteral("/outside-index.json");
  testsupport::writeFile(target, "precious");
  QDir().mkpath(directory);
  ASSERT_TRUE(QFile::link(target, stem + QStringLiteral(".json")));
  const QString printTarget = testsupport::sandboxHome() + QStringLiteral("/outside-print.bin");
  testsupport::writeFile(printTarget, "precious print");
  ASSERT_TRUE(QFile::link(printTarget, stem + QStringLiteral(".print")));
  CaptureLibraryIndexStore store(directory);
  ASSERT_TRUE(store.save(analysis(QStringLiteral("linked")), QByteArray("print")).result());
  EXPECT_EQ(testsupport::readFile(target), QByteArray("precious"));
  EXPECT_EQ(testsupport::readFile(printTarget), QByteArray("precious print"));
  EXPECT_FALSE(QFileInfo(stem + QStringLiteral(".json")).isSymLink());
  EXPECT_FALSE(QFileInfo(stem + QStringLiteral(".print")).isSymLink());
  EXPECT_EQ(testsupport::readFile(stem + QStringLiteral(".print")), QByteArray("print"));
}
