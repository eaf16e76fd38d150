#include "recording/RecordingSession.h"

#include "platform/Trash.h"

#include "support/FakeEditDocumentNormalizer.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

class RecordingSessionTest : public testing::Test {
protected:
  void SetUp() override { QDir(RecordingSessionStore::recordingsDirectory()).removeRecursively(); }
  void TearDown() override { QDir(RecordingSessionStore::recordingsDirectory()).removeRecursively(); }

  static RecordingSession folderAt(const QString &name, bool withMovie = true) {
    const QString path = RecordingSessionStore::recordingsDirectory() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    if (withMovie) writeFile(path + QStringLiteral("/screen.mov"), "movie");
    return RecordingSession{QUrl::fromLocalFile(path)};
  }
};

TEST_F(RecordingSessionTest, CreatesDatedFoldersOfTheirOwn) {
  EXPECT_TRUE(RecordingSessionStore::allSessions().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(RecordingSessionStore::recordingsDirectory())) << "listing creates nothing";
  const auto first = RecordingSessionStore::createSession();
  const auto second = RecordingSessionStore::createSession();
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_NE(first->directoryURL, second->directoryURL);
  const QRegularExpression form(
      QStringLiteral("^Glimmora_\\d{4}-\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{2}_[0-9A-F]{6}\\.glimmora-rec$"));
  EXPECT_TRUE(form.match(QFileInfo(first->path()).fileName()).hasMatch()) << first->path().toStdString();
  EXPECT_TRUE(QFileInfo(first->path()).isDir());
}

TEST_F(RecordingSessionTest, ANameThatIsTakenIsNeverShared) {
  // The taken name is made for this second and the next, so that the clock cannot slip past it.
  const QDateTime now = QDateTime::currentDateTime();
  for (int second = 0; second < 2; ++second)
    folderAt(RecordingSessionStore::folderName(now.addSecs(second), QStringLiteral("AAAAAA")), false);
  writeFile(RecordingSessionStore::recordingsDirectory() + QLatin1Char('/') +
                RecordingSessionStore::folderName(now, QStringLiteral("AAAAAA")) + QStringLiteral("/mine.txt"),
            "another recording's");
  QStringList codes{QStringLiteral("AAAAAA"), QStringLiteral("BBBBBB")};
  const auto created = RecordingSessionStore::createSession([&] { return codes.takeFirst(); });
  ASSERT_TRUE(created.ok());
  EXPECT_TRUE(created->path().endsWith(QStringLiteral("_BBBBBB.glimmora-rec")));
  EXPECT_TRUE(QDir(created->path()).isEmpty());
}

TEST_F(RecordingSessionTest, FolderNamesCarryTheLocalTime) {
  EXPECT_EQ(RecordingSessionStore::folderName(QDateTime(QDate(2025, 3, 7), QTime(23, 59, 59)), QStringLiteral("3F9A1C")),
            QStringLiteral("Glimmora_2025-03-07-23-59-59_3F9A1C.glimmora-rec"));
}

struct SessionFolderCase {
  const char *name;
  const char *folder;
  bool withMovie;
  bool isSession;
};

class RecordingSessionFolders : public RecordingSessionTest, public testing::WithParamInterface<SessionFolderCase> {};

TEST_P(RecordingSessionFolders, OnlyAProjectExtensionWithAMovieMakesASession) {
  const auto &row = GetParam();
  const RecordingSession session = folderAt(QString::fromUtf8(row.folder), row.withMovie);
  EXPECT_EQ(RecordingSession::isSessionDirectory(session.directoryURL), row.isSession);
  EXPECT_EQ(RecordingSessionStore::allSessions().size(), row.isSession ? 1 : 0);
}

const SessionFolderCase kSessionFolderCases[] = {
    {"project_with_movie", "A.glimmora-rec", true, true},
    {"project_without_movie", "B.glimmora-rec", false, false},
    {"upper_case_extension", "C.GLIMMORA-REC", true, false},
    {"other_extension", "D.folder", true, false},
    {"hidden_project", ".E.glimmora-rec", true, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, RecordingSessionFolders, testing::ValuesIn(kSessionFolderCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RecordingSessionTest, DiscardedFootageGoesToTheTrashWhereItCanBePutBack) {
  const RecordingSession session = folderAt(QStringLiteral("Discarded.glimmora-rec"));
  writeFile(session.filePath(QStringLiteral("screen.mov")), "footage");
  RecordingSessionStore::trashSession(session);
  EXPECT_FALSE(QFileInfo::exists(session.path()));
  const QString trashed = Trash::homeTrashDirectory() + QStringLiteral("/files/Discarded.glimmora-rec");
  EXPECT_EQ(readFile(trashed + QStringLiteral("/screen.mov")), QByteArray("footage"));
  EXPECT_TRUE(readFile(Trash::homeTrashDirectory() + QStringLiteral("/info/Discarded.glimmora-rec.trashinfo"))
                  .contains("Discarded.glimmora-rec"));
  RecordingSessionStore::trashSession(session);  // already gone: nothing happens
}

TEST_F(RecordingSessionTest, DeletingRemovesTheFolderAndIgnoresAMissingOne) {
  const RecordingSession session = folderAt(QStringLiteral("Gone.glimmora-rec"));
  writeFile(session.filePath(QStringLiteral("media/clip.mov")), "clip");
  RecordingSessionStore::deleteSession(session);
  EXPECT_FALSE(QFileInfo::exists(session.path()));
  RecordingSessionStore::deleteSession(session);
}

struct DisplayNameCase {
  const char *name;
  const char *projectJson;  // nullptr: no file
  const char *expected;
};

class RecordingSessionDisplayNames : public RecordingSessionTest, public testing::WithParamInterface<DisplayNameCase> {};

TEST_P(RecordingSessionDisplayNames, TrimmedStoredNameElseTheFolderName) {
  const RecordingSession session = folderAt(QStringLiteral("Glimmora_2025-03-07-14-05-09_3F9A1C.glimmora-rec"));
  if (GetParam().projectJson) writeFile(session.filePath(QStringLiteral("project.json")), GetParam().projectJson);
  EXPECT_EQ(session.displayName(), QString::fromUtf8(GetParam().expected));
}

const DisplayNameCase kDisplayNameCases[] = {
    {"no_file", nullptr, "Glimmora_2025-03-07-14-05-09_3F9A1C"},
    {"trimmed_name", R"({"displayName":"  Demo\n"})", "Demo"},
    {"blank_name", R"({"displayName":"   "})", "Glimmora_2025-03-07-14-05-09_3F9A1C"},
    {"wrong_type_elsewhere", R"({"displayName":"Demo","version":"1"})", "Glimmora_2025-03-07-14-05-09_3F9A1C"},
    {"not_json", "{", "Glimmora_2025-03-07-14-05-09_3F9A1C"},
};
INSTANTIATE_TEST_SUITE_P(Cases, RecordingSessionDisplayNames, testing::ValuesIn(kDisplayNameCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct DraftCase {
  const char *name;
  const char *draft;  // nullptr: no file
  const char *saved;
  bool unsaved;
};

class RecordingSessionDrafts : public RecordingSessionTest, public testing::WithParamInterface<DraftCase> {};

TEST_P(RecordingSessionDrafts, ADraftCountsWhenItDecodesAndDiffersFromTheSavedEdit) {
  const RecordingSession session = folderAt(QStringLiteral("Draft.glimmora-rec"));
  if (GetParam().draft) writeFile(session.filePath(QStringLiteral("edit.draft.json")), GetParam().draft);
  if (GetParam().saved) writeFile(session.filePath(QStringLiteral("edit.json")), GetParam().saved);
  EXPECT_EQ(session.hasUnsavedDraft(testsupport::FakeEditDocumentNormalizer{}), GetParam().unsaved);
}

const DraftCase kDraftCases[] = {
    {"no_draft", nullptr, R"({"style":{}})", false},
    {"draft_equal_to_saved", R"({"style":{"a":1}})", R"({"style":{"a":1}})", false},
    {"draft_without_saved", R"({"style":{"a":1}})", nullptr, true},
    {"draft_differs", R"({"style":{"a":2}})", R"({"style":{"a":1}})", true},
    {"draft_undecodable", R"({"zoom":1})", R"({"style":{"a":1}})", false},
    {"saved_undecodable", R"({"style":{"a":1}})", "[]", true},
};
INSTANTIATE_TEST_SUITE_P(Cases, RecordingSessionDrafts, testing::ValuesIn(kDraftCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RecordingSessionTest, TheStudiosNormaliserDecidesWhatEqualEditsAre) {
  const RecordingSession session = folderAt(QStringLiteral("Normalised.glimmora-rec"));
  writeFile(session.filePath(QStringLiteral("edit.draft.json")), R"({"style":{},"zoom":1})");
  writeFile(session.filePath(QStringLiteral("edit.json")), R"({"style":{}})");
  EXPECT_TRUE(session.hasUnsavedDraft(testsupport::FakeEditDocumentNormalizer{}));
  // A decoder that fills the default zoom makes both documents the same edit.
  EXPECT_FALSE(session.hasUnsavedDraft(testsupport::ZoomFillingEditDocumentNormalizer{}));
}

TEST_F(RecordingSessionTest, MetadataUpdatesFromTwoThreadsNeverUndoEachOther) {
  // The Studio stamps its times on a worker while the library renames on the GUI thread.
  const RecordingSession session = folderAt(QStringLiteral("Both.glimmora-rec"));
  const QString path = session.filePath(QStringLiteral("project.json"));
  const QDateTime base(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
  constexpr int kRounds = 60;
  std::atomic<int> lostNames = 0;
  std::atomic<int> lostTimes = 0;
  std::thread stamping([&] {
    for (int round = 0; round < kRounds; ++round) {
      (void)session.updateProjectMetadata([&](RecordingProjectMetadata &m) { m.savedAt = base.addSecs(round); });
      const auto read = RecordingProjectMetadata::read(path);
      if (!read || read->savedAt != base.addSecs(round)) ++lostTimes;
    }
  });
  for (int round = 0; round < kRounds; ++round) {
    (void)session.updateProjectMetadata([&](RecordingProjectMetadata &m) { m.displayName = QString::number(round); });
    const auto read = RecordingProjectMetadata::read(path);
    if (!read || read->displayName != QString::number(round)) ++lostNames;
  }
  stamping.join();
  EXPECT_EQ(lostNames, 0);
  EXPECT_EQ(lostTimes, 0);
  const auto last = RecordingProjectMetadata::read(path);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->displayName, QString::number(kRounds - 1));
  EXPECT_EQ(last->savedAt, base.addSecs(kRounds - 1));
}

TEST_F(RecordingSessionTest, MetadataUpdatesKeepOtherFieldsAndNeverCreateAFolder) {
  const RecordingSession session = folderAt(QStringLiteral("Meta.glimmora-rec"));
  const QString path = session.filePath(QStringLiteral("project.json"));
  const QDateTime opened(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
  EXPECT_TRUE(session.updateProjectMetadata([&](RecordingProjectMetadata &m) { m.lastOpenedAt = opened; }));
  EXPECT_EQ(testsupport::readFile(path), QByteArray(R"({"lastOpenedAt":"2025-01-02T03:04:05Z","version":1})"));

  writeFile(path, R"({"displayName":"Demo","lastOpenedAt":"2025-01-02T03:04:05Z","version":7,"extra":true})");
  EXPECT_TRUE(session.updateProjectMetadata([&](RecordingProjectMetadata &m) { m.savedAt = opened; }));
  const auto saved = RecordingProjectMetadata::read(path);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->displayName, QStringLiteral("Demo"));
  EXPECT_EQ(saved->lastOpenedAt, opened);
  EXPECT_EQ(saved->version, 1);
  EXPECT_FALSE(testsupport::readFile(path).contains("extra"));

  writeFile(path, R"({"displayName":5,"lastOpenedAt":"2025-01-02T03:04:05Z"})");
  EXPECT_TRUE(session.updateProjectMetadata([](RecordingProjectMetadata &m) { m.displayName = QStringLiteral("Renamed"); }));
  EXPECT_EQ(testsupport::readFile(path), QByteArray(R"({"displayName":"Renamed","version":1})"));

  RecordingSessionStore::deleteSession(session);
  EXPECT_FALSE(session.updateProjectMetadata([](RecordingProjectMetadata &m) { m.displayName = QStringLiteral("Late"); }))
      << "a folder that is gone is a failure";
  EXPECT_FALSE(QFileInfo::exists(session.path()));
}

}  // namespace
