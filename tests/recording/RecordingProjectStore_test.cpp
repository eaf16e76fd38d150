#include "recording/RecordingProjectStore.h"

#include "support/FakeEditDocumentNormalizer.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using testsupport::writeFile;

class ProjectStoreTest : public testing::Test {
protected:
  void SetUp() override { QDir(RecordingSessionStore::recordingsDirectory()).removeRecursively(); }
  void TearDown() override { QDir(RecordingSessionStore::recordingsDirectory()).removeRecursively(); }

  static RecordingSession project(const QString &name, const QByteArray &manifest = {}, const QByteArray &metadata = {}) {
    const QString path = RecordingSessionStore::recordingsDirectory() + QLatin1Char('/') + name + QStringLiteral(".glimmora-rec");
    writeFile(path + QStringLiteral("/screen.mov"), QByteArray(10000, 'm'));
    if (!manifest.isEmpty()) writeFile(path + QStringLiteral("/capture.json"), manifest);
    if (!metadata.isEmpty()) writeFile(path + QStringLiteral("/project.json"), metadata);
    return RecordingSession{QUrl::fromLocalFile(path)};
  }

  static QByteArray manifestCreated(const char *date, double duration = 4) {
    return QStringLiteral(R"({"createdAt":"%1","duration":%2,"includesMicrophone":false,"includesSystemAudio":false,)"
                          R"("pixelHeight":720,"pixelScale":1,"pixelWidth":1280,"version":1})")
        .arg(QLatin1String(date))
        .arg(duration)
        .toUtf8();
  }

  static QStringList names(const QList<RecordingProjectSummary> &rows) {
    QStringList list;
    for (const auto &row : rows) list << row.displayName;
    return list;
  }
};

TEST_F(ProjectStoreTest, SummarisesAFolderFromItsDocuments) {
  const RecordingSession session = project(QStringLiteral("Full"), manifestCreated("2025-03-01T10:00:00Z", 12.5),
                                           R"({"displayName":"Demo","lastOpenedAt":"2025-03-05T08:00:00Z"})");
  writeFile(session.filePath(QStringLiteral("edit.json")), "not even JSON");
  writeFile(session.filePath(QStringLiteral("edit.draft.json")), R"({"style":{}})");
  const auto row = RecordingProjectSummary::summarize(session, testsupport::FakeEditDocumentNormalizer{});
  EXPECT_EQ(row.displayName, QStringLiteral("Demo"));
  EXPECT_EQ(row.createdAt, QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC));
  EXPECT_EQ(row.duration, 12.5);
  EXPECT_EQ(row.pixelSize, QSizeF(1280, 720));
  EXPECT_TRUE(row.isSaved) << "an edit that does not decode still counts as saved";
  EXPECT_TRUE(row.hasUnsavedDraft);
  EXPECT_GE(row.sizeOnDisk, 10000);
  EXPECT_EQ(row.lastOpenedAt, QDateTime(QDate(2025, 3, 5), QTime(8, 0), Qt::UTC));
}

TEST_F(ProjectStoreTest, AFolderWithoutAReadableManifestFallsBack) {
  const auto row = RecordingProjectSummary::summarize(project(QStringLiteral("Broken"), "{\"createdAt\":3}"),
                                                      testsupport::FakeEditDocumentNormalizer{});
  EXPECT_EQ(row.duration, 0);
  EXPECT_EQ(row.pixelSize, QSizeF(0, 0));
  EXPECT_TRUE(row.createdAt.isValid());
  EXPECT_GT(row.createdAt, RecordingProjectSummary::distantPast()) << "the folder's own creation date";
}

TEST_F(ProjectStoreTest, AProjectOfPlantedFilesIsSummarisedAtOnceFromItsFolder) {
  const RecordingSession session = project(QStringLiteral("Planted"));
  for (const char *name : {"capture.json", "project.json", "edit.draft.json"})
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), session.filePath(QLatin1String(name))));
  QElapsedTimer clock;
  clock.start();
  const auto row = RecordingProjectSummary::summarize(session, testsupport::FakeEditDocumentNormalizer{});
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_EQ(row.displayName, QStringLiteral("Planted"));
  EXPECT_EQ(row.duration, 0);
  EXPECT_FALSE(row.hasUnsavedDraft);
  for (const char *name : {"capture.json", "project.json", "edit.draft.json"})
    EXPECT_TRUE(QFileInfo(session.filePath(QLatin1String(name) + QStringLiteral(".recovery"))).isSymLink()) << name;
}

TEST_F(ProjectStoreTest, SortsByTheLastOpeningElseTheCreationNewestFirstAndStably) {
  RecordingProjectSummary lastWeekOpenedToday, yesterday, sameA, sameB, undated;
  lastWeekOpenedToday.displayName = QStringLiteral("opened today");
  lastWeekOpenedToday.createdAt = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
  lastWeekOpenedToday.lastOpenedAt = QDateTime(QDate(2025, 3, 8), QTime(9, 0), Qt::UTC);
  yesterday.displayName = QStringLiteral("yesterday");
  yesterday.createdAt = QDateTime(QDate(2025, 3, 7), QTime(9, 0), Qt::UTC);
  sameA.displayName = QStringLiteral("same a");
  sameA.createdAt = QDateTime(QDate(2025, 3, 2), QTime(9, 0), Qt::UTC);
  sameB = sameA;
  sameB.displayName = QStringLiteral("same b");
  undated.displayName = QStringLiteral("undated");
  undated.createdAt = RecordingProjectSummary::distantPast();
  const auto sorted = RecordingProjectSummary::sorted({undated, sameA, yesterday, sameB, lastWeekOpenedToday});
  EXPECT_EQ(names(sorted), (QStringList{"opened today", "yesterday", "same a", "same b", "undated"}));
}

TEST_F(ProjectStoreTest, AReloadPublishesOnlyChangedRowsAndTheRecentEight) {
  const testsupport::FakeEditDocumentNormalizer editDocuments{};
  RecordingProjectStore store{editDocuments};
  QSignalSpy changed(&store, &RecordingProjectStore::projectsChanged);
  for (int i = 0; i < 9; ++i)
    project(QStringLiteral("P%1").arg(i), manifestCreated(QStringLiteral("2025-03-0%1T10:00:00Z").arg(i + 1).toLatin1().constData()));
  store.reload();
  ASSERT_TRUE(testsupport::waitUntil([&] { return changed.count() == 1; }));
  EXPECT_EQ(store.projects().size(), 9);
  EXPECT_EQ(store.projects().first().displayName, QStringLiteral("P8"));
  EXPECT_EQ(store.recentProjects().size(), 8);
  EXPECT_EQ(store.recentProjects().last().displayName, QStringLiteral("P1"));

  store.reload();
  testsupport::waitUntil([] { return false; }, 500);
  EXPECT_EQ(changed.count(), 1) << "the same rows send no notice";
}

TEST_F(ProjectStoreTest, TwoQuickReloadsPublishTheSecondOnly) {
  const testsupport::FakeEditDocumentNormalizer editDocuments{};
  RecordingProjectStore store{editDocuments};
  QSignalSpy changed(&store, &RecordingProjectStore::projectsChanged);
  project(QStringLiteral("First"), manifestCreated("2025-03-01T10:00:00Z"));
  store.reload();
  project(QStringLiteral("Second"), manifestCreated("2025-03-02T10:00:00Z"));
  store.reload();
  ASSERT_TRUE(testsupport::waitUntil([&] { return store.projects().size() == 2; }));
  testsupport::waitUntil([] { return false; }, 300);
  EXPECT_EQ(changed.count(), 1);
}

}  // namespace
