#include "app/AppHistoryRecordings.h"
#include "capture/ScreenshotHistoryFile.h"
#include "capture/ScreenshotHistoryItem.h"

#include "platform/JsonCoding.h"
#include "recording/RecordingProjectStore.h"
#include "support/FakeEditDocumentNormalizer.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QJsonObject parse(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

void touch(const QString &path, const QByteArray &bytes = "x") {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(bytes);
}

ScreenshotHistoryItem fullItem() {
  ScreenshotHistoryItem item;
  item.id = QUuid::fromString(QStringLiteral("{6f1c9a2e-4b7d-4e8a-9c3f-1a2b3c4d5e6f}"));
  item.createdAt = JsonCoding::dateFromReferenceSeconds(763637213.25);
  item.updatedAt = JsonCoding::dateFromReferenceSeconds(763637300.5);
  item.fileName = QStringLiteral("Glimmora_2025-03-14-09-26-53.png");
  item.pixelWidth = 2880;
  item.pixelHeight = 1800;
  item.kind = PreviewMediaKind::image;
  item.duration = 12.5;
  item.hasEdits = true;
  item.recordingSessionPath = QStringLiteral("/data/Recordings/a.glimmora-rec");
  item.displayName = QStringLiteral("Invoice");
  item.source = CaptureSource{QStringLiteral("org.example.Browser"), QStringLiteral("Browser"), QStringLiteral("Inbox")};
  item.capturedText = QStringLiteral("Invoice\nTotal 12");
  item.pageURL = QStringLiteral("https://example.com/a/b");
  return item;
}

const char *kMinimal = R"({"id":"6F1C9A2E-4B7D-4E8A-9C3F-1A2B3C4D5E6F","createdAt":10.5,"updatedAt":11,
  "fileName":"a.png","pixelWidth":3,"pixelHeight":4})";

}  // namespace

TEST(ScreenshotHistoryItem, JsonFormWritesRequiredKeysAndOnlyPresentOptionals) {
  ScreenshotHistoryItem item = fullItem();
  const QJsonObject full = item.toJson();
  EXPECT_EQ(full.value(QStringLiteral("id")).toString(), QStringLiteral("6F1C9A2E-4B7D-4E8A-9C3F-1A2B3C4D5E6F"));
  EXPECT_DOUBLE_EQ(full.value(QStringLiteral("createdAt")).toDouble(), 763637213.25);
  EXPECT_EQ(full.value(QStringLiteral("kind")).toString(), QStringLiteral("image"));
  EXPECT_EQ(full.value(QStringLiteral("hasEdits")), QJsonValue(true));
  EXPECT_EQ(full.value(QStringLiteral("source")).toObject().value(QStringLiteral("windowTitle")).toString(),
            QStringLiteral("Inbox"));
  EXPECT_EQ(full.size(), 14);
  EXPECT_EQ(ScreenshotHistoryItem::fromJson(full), item);

  item.duration.reset();
  item.recordingSessionPath.reset();
  item.displayName.reset();
  item.source.reset();
  item.capturedText.reset();
  item.pageURL.reset();
  item.hasEdits = false;
  const QJsonObject bare = item.toJson();
  const QStringList expected{QStringLiteral("createdAt"), QStringLiteral("fileName"),   QStringLiteral("hasEdits"),
                             QStringLiteral("id"),        QStringLiteral("kind"),       QStringLiteral("pixelHeight"),
                             QStringLiteral("pixelWidth"), QStringLiteral("updatedAt")};
  EXPECT_EQ(bare.keys(), expected);
  EXPECT_EQ(bare.value(QStringLiteral("hasEdits")), QJsonValue(false));
  EXPECT_EQ(ScreenshotHistoryItem::fromJson(bare), item);
}

struct DecodeCase {
  const char *name;
  const char *extra;  // members merged into the minimal record (JSON object text)
  bool decodes;
};

class HistoryRecordDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(HistoryRecordDecoding, FollowsTheKeyTable) {
  QJsonObject record = parse(kMinimal);
  const QJsonObject extra = parse(GetParam().extra);
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    if (it.value().isString() && it.value().toString() == QLatin1String("<remove>"))
      record.remove(it.key());
    else
      record.insert(it.key(), it.value());
  }
  EXPECT_EQ(ScreenshotHistoryItem::fromJson(record).has_value(), GetParam().decodes);
}

INSTANTIATE_TEST_SUITE_P(
    Records, HistoryRecordDecoding,
    testing::Values(DecodeCase{"minimal", "{}", true},
                    DecodeCase{"kind_video", R"({"kind":"video"})", true},
                    DecodeCase{"kind_null_is_image", R"({"kind":null})", true},
                    DecodeCase{"kind_gif", R"({"kind":"gif"})", false},
                    DecodeCase{"kind_wrong_case", R"({"kind":"Image"})", false},
                    DecodeCase{"kind_number", R"({"kind":1})", false},
                    DecodeCase{"no_updatedAt", R"({"updatedAt":"<remove>"})", false},
                    DecodeCase{"null_updatedAt", R"({"updatedAt":null})", false},
                    DecodeCase{"no_id", R"({"id":"<remove>"})", false},
                    DecodeCase{"bad_id", R"({"id":"not-a-uuid"})", false},
                    DecodeCase{"lower_case_id", R"({"id":"6f1c9a2e-4b7d-4e8a-9c3f-1a2b3c4d5e6f"})", true},
                    DecodeCase{"date_as_string", R"({"createdAt":"2025-03-14"})", false},
                    DecodeCase{"fractional_width", R"({"pixelWidth":1.5})", false},
                    DecodeCase{"width_as_string", R"({"pixelWidth":"3"})", false},
                    DecodeCase{"no_height", R"({"pixelHeight":"<remove>"})", false},
                    DecodeCase{"duration_null", R"({"duration":null})", true},
                    DecodeCase{"duration_string", R"({"duration":"5"})", false},
                    DecodeCase{"hasEdits_null", R"({"hasEdits":null})", true},
                    DecodeCase{"hasEdits_number", R"({"hasEdits":1})", false},
                    DecodeCase{"displayName_null", R"({"displayName":null})", true},
                    DecodeCase{"displayName_number", R"({"displayName":4})", false},
                    DecodeCase{"source_without_app", R"({"source":{"windowTitle":"x"}})", false},
                    DecodeCase{"source_null", R"({"source":null})", true},
                    DecodeCase{"extra_key", R"({"tags":["a"]})", true},
                    DecodeCase{"file_name_with_folder", R"({"fileName":"../../.ssh/id_rsa"})", false},
                    DecodeCase{"file_name_dot_dot", R"({"fileName":".."})", false},
                    DecodeCase{"file_name_empty", R"({"fileName":""})", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ScreenshotHistoryItem, MissingAndNullOptionalsReadAsDefaults) {
  QJsonObject record = parse(kMinimal);
  record.insert(QStringLiteral("duration"), QJsonValue::Null);
  record.insert(QStringLiteral("displayName"), QJsonValue::Null);
  record.insert(QStringLiteral("tags"), QJsonArray{1, 2});
  const auto item = ScreenshotHistoryItem::fromJson(record);
  ASSERT_TRUE(item.has_value());
  EXPECT_EQ(item->kind, PreviewMediaKind::image);
  EXPECT_FALSE(item->hasEdits);
  EXPECT_FALSE(item->duration.has_value());
  EXPECT_FALSE(item->displayName.has_value());
  EXPECT_FALSE(item->toJson().contains(QStringLiteral("tags")));
  EXPECT_FALSE(item->toJson().contains(QStringLiteral("duration")));
}

TEST(ScreenshotHistoryItem, EscapedSlashesReadLikePlainOnes) {
  const QJsonObject record = QJsonDocument::fromJson(
      R"({"id":"6F1C9A2E-4B7D-4E8A-9C3F-1A2B3C4D5E6F","createdAt":1,"updatedAt":1,"fileName":"a.png",
          "pixelWidth":1,"pixelHeight":1,"pageURL":"https:\/\/example.com\/x"})").object();
  EXPECT_EQ(ScreenshotHistoryItem::fromJson(record)->pageURL, QStringLiteral("https://example.com/x"));
}

class HistoryItemAddresses : public testing::Test {
protected:
  const testsupport::FakeEditDocumentNormalizer editDocuments{};
  RecordingProjectStore projects{editDocuments};
  AppHistoryRecordings recordings{projects};
  QTemporaryDir root{testsupport::sandboxHome() + QStringLiteral("/addresses-XXXXXX")};
  QString history() const { return root.path() + QStringLiteral("/History"); }
  QString project() const { return root.path() + QStringLiteral("/Recordings/Glimmora_2025_ABC123.glimmora-rec"); }
  ScreenshotHistoryItem recording() const {
    ScreenshotHistoryItem item;
    item.fileName = QStringLiteral("Glimmora_2025_ABC123.mov");
    item.kind = PreviewMediaKind::video;
    item.recordingSessionPath = project();
    return item;
  }
};

TEST_F(HistoryItemAddresses, ScreenshotLivesInTheHistoryFolder) {
  ScreenshotHistoryItem item;
  item.fileName = QStringLiteral("shot.png");
  EXPECT_EQ(item.url(history(), recordings), QUrl::fromLocalFile(history() + QStringLiteral("/shot.png")));
  EXPECT_EQ(item.editorURL(history(), recordings), item.url(history(), recordings));
}

TEST_F(HistoryItemAddresses, RecordingPointsIntoItsProject) {
  touch(project() + QStringLiteral("/screen.mov"));
  const ScreenshotHistoryItem item = recording();
  EXPECT_EQ(item.url(history(), recordings), QUrl::fromLocalFile(project() + QStringLiteral("/screen.mov")));
  EXPECT_EQ(item.editorURL(history(), recordings), QUrl::fromLocalFile(project()));

  touch(project() + QStringLiteral("/Glimmora_2025_ABC123.mov"));
  EXPECT_EQ(item.url(history(), recordings), QUrl::fromLocalFile(project() + QStringLiteral("/Glimmora_2025_ABC123.mov")));
  EXPECT_EQ(item.editorURL(history(), recordings), QUrl::fromLocalFile(project()));
}

TEST_F(HistoryItemAddresses, RecordingWithoutScreenMovieFallsBackToItsLabel) {
  QDir().mkpath(project());
  const ScreenshotHistoryItem item = recording();
  const QUrl label = QUrl::fromLocalFile(history() + QStringLiteral("/Glimmora_2025_ABC123.mov"));
  EXPECT_EQ(item.url(history(), recordings), label);
  EXPECT_EQ(item.editorURL(history(), recordings), label);
}

class HistoryFileReading : public HistoryItemAddresses {
protected:
  QString path() const { return root.path() + QStringLiteral("/history.json"); }
  void writeFile(const QByteArray &bytes) { touch(path(), bytes); }
  static QByteArray record(const char *id, double createdAt, const char *fileName, const char *more = "") {
    return QStringLiteral(R"({"id":"%1","createdAt":%2,"updatedAt":%2,"fileName":"%3","pixelWidth":1,"pixelHeight":1%4})")
        .arg(QLatin1String(id))
        .arg(createdAt)
        .arg(QLatin1String(fileName))
        .arg(QLatin1String(more))
        .toUtf8();
  }
};

TEST_F(HistoryFileReading, MissingEmptyAndMalformedFiles) {
  EXPECT_EQ(ScreenshotHistoryFile::read(path()).state, ScreenshotHistoryFile::Contents::State::missing);
  writeFile("[]");
  const auto empty = ScreenshotHistoryFile::read(path());
  EXPECT_EQ(empty.state, ScreenshotHistoryFile::Contents::State::read);
  EXPECT_TRUE(empty.items.isEmpty());
  for (const QByteArray &bytes : {QByteArray("[{"), QByteArray("{}"), QByteArray("")}) {
    writeFile(bytes);
    const auto broken = ScreenshotHistoryFile::read(path());
    EXPECT_EQ(broken.state, ScreenshotHistoryFile::Contents::State::unreadable) << bytes.constData();
    EXPECT_TRUE(broken.items.isEmpty());
  }
}

TEST_F(HistoryFileReading, OneBrokenRecordKeepsTheOthers) {
  writeFile("[" + record("00000000-0000-0000-0000-000000000001", 5, "a.png") + "," +
            record("00000000-0000-0000-0000-000000000002", 6, "b.png", R"(,"kind":"gif")") + "," +
            record("00000000-0000-0000-0000-000000000003", 7, "c.png") + "]");
  const auto contents = ScreenshotHistoryFile::read(path());
  ASSERT_EQ(contents.items.size(), 2);
  EXPECT_EQ(contents.items[0].fileName, QStringLiteral("a.png"));
  EXPECT_EQ(contents.items[1].fileName, QStringLiteral("c.png"));
  ASSERT_EQ(contents.undecodable.size(), 1);
  EXPECT_EQ(contents.undecodable[0].toObject().value(QStringLiteral("kind")).toString(), QStringLiteral("gif"));
}

TEST_F(HistoryFileReading, LoadingDropsVanishedFilesAndSortsNewestFirstStably) {
  for (const char *name : {"old.png", "tie1.png", "tie2.png", "new.png"})
    touch(history() + QLatin1Char('/') + QLatin1String(name));
  writeFile("[" + record("00000000-0000-0000-0000-000000000001", 1, "old.png") + "," +
            record("00000000-0000-0000-0000-000000000002", 5, "tie1.png") + "," +
            record("00000000-0000-0000-0000-000000000003", 3, "gone.png") + "," +
            record("00000000-0000-0000-0000-000000000004", 5, "tie2.png") + "," +
            record("00000000-0000-0000-0000-000000000005", 9, "new.png") + "]");
  const auto items = ScreenshotHistoryFile::loadable(ScreenshotHistoryFile::read(path()).items, history(), recordings);
  QStringList names;
  for (const auto &item : items) names << item.fileName;
  EXPECT_EQ(names, (QStringList{QStringLiteral("new.png"), QStringLiteral("tie1.png"), QStringLiteral("tie2.png"),
                                QStringLiteral("old.png")}));
}

TEST_F(HistoryFileReading, RecordingWhoseProjectLostItsMovieIsDropped) {
  touch(project() + QStringLiteral("/screen.mov"));
  ScreenshotHistoryItem item = recording();
  item.id = QUuid::createUuid();
  item.createdAt = item.updatedAt = QDateTime::currentDateTimeUtc();
  EXPECT_EQ(ScreenshotHistoryFile::loadable({item}, history(), recordings).size(), 1);
  QFile::remove(project() + QStringLiteral("/screen.mov"));
  EXPECT_TRUE(ScreenshotHistoryFile::loadable({item}, history(), recordings).isEmpty());
}

TEST_F(HistoryFileReading, WritesACompactArrayThatReadsBack) {
  ScreenshotHistoryItem first = fullItem();
  first.recordingSessionPath.reset();
  ScreenshotHistoryItem second = first;
  second.id = QUuid::createUuid();
  second.fileName = QStringLiteral("second.png");
  const auto written = ScreenshotHistoryFile::write(path(), {first, second});
  ASSERT_TRUE(written) << written.errorMessage().toStdString();
  QFile file(path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_FALSE(bytes.contains('\n'));
  EXPECT_TRUE(bytes.startsWith("[{"));
  const auto contents = ScreenshotHistoryFile::read(path());
  EXPECT_EQ(contents.items, (QList<ScreenshotHistoryItem>{first, second}));
}

TEST_F(HistoryFileReading, KeepAsideAddsOnlyNewRecordsAndRescuesAnUnreadableFile) {
  const QString recovery = root.path() + QStringLiteral("/history.recovery.json");
  const QJsonArray bad{QJsonObject{{QStringLiteral("kind"), QStringLiteral("gif")}}};
  ASSERT_TRUE(ScreenshotHistoryFile::keepAside(recovery, bad));
  ASSERT_TRUE(ScreenshotHistoryFile::keepAside(recovery, bad));
  QFile file(recovery);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).array(), bad);
  file.close();

  touch(recovery, "garbage");
  ASSERT_TRUE(ScreenshotHistoryFile::keepAside(recovery, bad));
  EXPECT_TRUE(QFileInfo::exists(recovery + QStringLiteral(".recovery")));
  QFile moved(recovery + QStringLiteral(".recovery"));
  ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
  EXPECT_EQ(moved.readAll(), QByteArray("garbage"));
}
