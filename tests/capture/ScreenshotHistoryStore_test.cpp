#include "capture/ScreenshotHistoryStore.h"

#include "capture/ScreenshotFileError.h"
#include "capture/ScreenshotFileNaming.h"
#include "capture/ScreenshotHistoryFile.h"
#include "capture/ScreenshotHistoryWriter.h"
#include "platform/AppPaths.h"
#include "platform/JsonCoding.h"
#include "app/AppHistoryRecordings.h"
#include "recording/RecordingProjectStore.h"
#include "capture/ScreenshotHistoryImport.h"
#include "support/FakeEditDocumentNormalizer.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using testsupport::readFile;
using testsupport::writeFile;



QJsonArray readArray(const QString &path) { return QJsonDocument::fromJson(readFile(path)).array(); }

// What the store's file holds once its writes are done.
QJsonArray writtenFile(ScreenshotHistoryStore &store) {
  store.waitForPendingWrites();
  return readArray(store.historyFilePath());
}
QJsonArray keptRecords(ScreenshotHistoryStore &store) {
  store.waitForPendingWrites();
  return readArray(store.recoveryFilePath());
}
bool fileWritten(ScreenshotHistoryStore &store) {
  store.waitForPendingWrites();
  return QFileInfo::exists(store.historyFilePath());
}

class HistoryStoreTest : public testing::Test {
protected:
  // The recorder's projects, as the application answers for them.
  const testsupport::FakeEditDocumentNormalizer editDocuments{};
  RecordingProjectStore projects{editDocuments};
  AppHistoryRecordings recordings{projects};
  QTemporaryDir sandbox{testsupport::sandboxHome() + QStringLiteral("/store-XXXXXX")};
  QString root() const { return sandbox.path() + QStringLiteral("/Glimmora"); }
  QString outside(const QString &name) const { return sandbox.path() + QStringLiteral("/outside/") + name; }

  QUrl png(const QString &name, QSize size = QSize(32, 20)) const {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    const QString path = outside(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    image.save(path, "PNG");
    return QUrl::fromLocalFile(path);
  }

  // A recording project folder in the store's Recordings folder.
  QString project(const QString &name, const char *movie = "movie-64x48.mov", std::optional<QByteArray> manifest = {}) const {
    const QString folder = root() + QStringLiteral("/Recordings/") + name + QStringLiteral(".glimmora-rec");
    QDir().mkpath(folder);
    QFile::copy(testsupport::dataPath(QStringLiteral("platform/") + QLatin1String(movie)), folder + QStringLiteral("/screen.mov"));
    if (manifest) writeFile(folder + QStringLiteral("/capture.json"), *manifest);
    return folder;
  }

  // A store opened over three captures, its first read taken in by itself as
  // at a launch (until then the read's result shares the list).
  std::unique_ptr<ScreenshotHistoryStore> reopenedOverThreeCaptures() {
    {
      ScreenshotHistoryStore first(root(), recordings);
      for (const char *name : {"a.png", "b.png", "c.png"})
        first.importScreenshot(png(QString::fromLatin1(name)), std::nullopt, std::nullopt);
    }
    auto store = std::make_unique<ScreenshotHistoryStore>(root(), recordings);
    EXPECT_TRUE(testsupport::waitUntil([&] { return store->isLoaded(); }));
    QTest::qWait(10);
    EXPECT_EQ(store->items().size(), 3);
    return store;
  }

  static QByteArray manifest(double duration, int width, int height) {
    return QStringLiteral(R"({"version":1,"createdAt":"2024-05-06T07:08:09Z","duration":%1,"pixelWidth":%2,"pixelHeight":%3,"pixelScale":1,"includesSystemAudio":false,"includesMicrophone":false})")
        .arg(duration)
        .arg(width)
        .arg(height)
        .toUtf8();
  }
};

}  // namespace

TEST_F(HistoryStoreTest, ImportingACaptureRecordsAnImageWithItsPixelSize) {
  ScreenshotHistoryStore store(root(), recordings);
  QSignalSpy changed(&store, &ScreenshotHistoryStore::itemsChanged);
  CaptureSource source{QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), QStringLiteral("notes.txt")};

  const QUrl stored = store.importScreenshot(png(QStringLiteral("capture.png"), QSize(1366, 768)), source, std::nullopt);

  EXPECT_TRUE(store.isInHistory(stored));
  EXPECT_TRUE(QFileInfo::exists(stored.toLocalFile()));
  EXPECT_TRUE(QFileInfo::exists(outside(QStringLiteral("capture.png")))) << "a file from elsewhere stays where it was";
  EXPECT_TRUE(stored.fileName().startsWith(QStringLiteral("Glimmora_")));
  EXPECT_TRUE(stored.fileName().endsWith(QStringLiteral(".png")));
  EXPECT_EQ(changed.count(), 1);

  const QJsonArray file = writtenFile(store);
  ASSERT_EQ(file.size(), 1);
  const QJsonObject record = file[0].toObject();
  EXPECT_EQ(record.value(QStringLiteral("kind")).toString(), QStringLiteral("image"));
  EXPECT_EQ(record.value(QStringLiteral("pixelWidth")).toInt(), 1366);
  EXPECT_EQ(record.value(QStringLiteral("pixelHeight")).toInt(), 768);
  EXPECT_EQ(record.value(QStringLiteral("fileName")).toString(), stored.fileName());
  EXPECT_EQ(record.value(QStringLiteral("hasEdits")), QJsonValue(false));
  EXPECT_EQ(CaptureSource::fromJson(record.value(QStringLiteral("source"))), source);
  EXPECT_FALSE(record.contains(QStringLiteral("displayName")));
  const double now = JsonCoding::referenceSeconds(QDateTime::currentDateTimeUtc());
  EXPECT_NEAR(record.value(QStringLiteral("createdAt")).toDouble(), now, 10);

  // Another store over the same folder reads the same list back.
  ScreenshotHistoryStore reread(root(), recordings);
  EXPECT_EQ(reread.items(), store.items());
}

TEST_F(HistoryStoreTest, CapturesOfOneSecondGetNumberedNamesAndNewestComesFirst) {
  const QUrl source = png(QStringLiteral("same.png"));
  for (int attempt = 0; attempt < 5; ++attempt) {
    // A fresh folder each time: an attempt that crossed a second leaves its names taken.
    ScreenshotHistoryStore store(root() + QString::number(attempt), recordings);
    const QString before = ScreenshotFileNaming::timestamp(QDateTime::currentDateTime());
    const QUrl first = store.importScreenshot(source, std::nullopt, std::nullopt);
    const QUrl second = store.importScreenshot(source, std::nullopt, std::nullopt);
    if (ScreenshotFileNaming::timestamp(QDateTime::currentDateTime()) != before) continue;  // crossed a second
    EXPECT_EQ(first.fileName(), QStringLiteral("Glimmora_") + before + QStringLiteral(".png"));
    EXPECT_EQ(second.fileName(), QStringLiteral("Glimmora_") + before + QStringLiteral("-1.png"));
    EXPECT_EQ(store.items().first().fileName, second.fileName());
    const QJsonArray file = writtenFile(store);
    EXPECT_EQ(file.first().toObject().value(QStringLiteral("fileName")).toString(), second.fileName());
    return;
  }
  FAIL() << "every attempt crossed a second boundary";
}

TEST_F(HistoryStoreTest, AnExtensionlessSourceIsStoredAsPng) {
  ScreenshotHistoryStore store(root(), recordings);
  QFile::rename(png(QStringLiteral("scan.png"), QSize(5, 4)).toLocalFile(), outside(QStringLiteral("scan")));
  const QUrl stored = store.importScreenshot(QUrl::fromLocalFile(outside(QStringLiteral("scan"))), std::nullopt, std::nullopt);
  EXPECT_TRUE(stored.fileName().endsWith(QStringLiteral(".png")));
  ASSERT_EQ(store.items().size(), 1);
  EXPECT_EQ(store.items().first().pixelWidth, 5);
  EXPECT_EQ(store.items().first().pixelHeight, 4);
}

TEST_F(HistoryStoreTest, AFailedImportReturnsTheSourceAndChangesNothing) {
  ScreenshotHistoryStore store(root(), recordings);
  QSignalSpy changed(&store, &ScreenshotHistoryStore::itemsChanged);
  const QUrl missing = QUrl::fromLocalFile(outside(QStringLiteral("gone.png")));
  EXPECT_EQ(store.importScreenshot(missing, std::nullopt, std::nullopt), missing);
  EXPECT_TRUE(store.items().isEmpty());
  EXPECT_EQ(changed.count(), 0);
  EXPECT_FALSE(fileWritten(store));
  EXPECT_TRUE(QDir(store.historyDirectory()).entryList(QDir::Files).isEmpty()) << "no reserved name is left behind";
}

TEST_F(HistoryStoreTest, TextCaptureIsNamedByTheSummaryOfItsText) {
  ScreenshotHistoryStore store(root(), recordings);
  const QString text = QStringLiteral("\n\n   Quarterly   report  \nsecond line");
  store.importScreenshot(png(QStringLiteral("text.png")), std::nullopt, text);
  EXPECT_EQ(store.items().first().displayName, QStringLiteral("Quarterly report"));
  EXPECT_EQ(store.items().first().capturedText, text);

  const QString longLine = QString(70, QLatin1Char('x'));
  store.importScreenshot(png(QStringLiteral("long.png")), std::nullopt, longLine);
  EXPECT_EQ(store.items().first().displayName, QString(59, QLatin1Char('x')) + QChar(0x2026));

  const QString exact = QString(60, QLatin1Char('y'));
  store.importScreenshot(png(QStringLiteral("exact.png")), std::nullopt, exact);
  EXPECT_EQ(store.items().first().displayName, exact);
}

// Captures arrive in the private temporary folder; once in the history they
// are removed there. Files opened from elsewhere are never removed.
TEST_F(HistoryStoreTest, ATemporaryCaptureIsRemovedOnceImported) {
  ScreenshotHistoryStore store(root(), recordings);
  const auto temporary = AppPaths::createTemporaryFile(QStringLiteral("capture"), QStringLiteral(".png"));
  ASSERT_TRUE(temporary.ok());
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(*temporary, "PNG"));

  const QUrl stored = store.importScreenshot(QUrl::fromLocalFile(*temporary), std::nullopt, std::nullopt);
  EXPECT_TRUE(store.isInHistory(stored));
  EXPECT_FALSE(QFileInfo::exists(*temporary));
  EXPECT_EQ(store.items().first().pixelWidth, 10);
}

// Within one file system the capture itself becomes the history's file: the
// same inode, no byte read, and the mode a copy would have had.
TEST_F(HistoryStoreTest, ATemporaryCaptureIsMovedIntoTheHistoryNotCopied) {
  ScreenshotHistoryStore store(root(), recordings);
  const auto temporary = AppPaths::createTemporaryFile(QStringLiteral("capture"), QStringLiteral(".png"));
  ASSERT_TRUE(temporary.ok());
  QImage image(12, 8, QImage::Format_RGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(*temporary, "PNG"));
  ASSERT_EQ(::chmod(QFile::encodeName(*temporary).constData(), 0600), 0);
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(*temporary).constData(), &before), 0);
  QDir().mkpath(root() + QStringLiteral("/History"));
  struct stat folder {};
  ASSERT_EQ(::stat(QFile::encodeName(root()).constData(), &folder), 0);
  if (folder.st_dev != before.st_dev) GTEST_SKIP() << "the temporary folder lies on another file system here";

  const mode_t previousMask = ::umask(027);
  const QUrl stored = store.importScreenshot(QUrl::fromLocalFile(*temporary), std::nullopt, std::nullopt);
  ::umask(previousMask);
  ASSERT_TRUE(store.isInHistory(stored));
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(stored.toLocalFile()).constData(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 0777, mode_t(0640));
  EXPECT_FALSE(QFileInfo::exists(*temporary));
  EXPECT_EQ(QImage(stored.toLocalFile()).size(), QSize(12, 8));
  EXPECT_EQ(store.items().first().pixelWidth, 12);
}

// What is moved is only ever a regular file: a link in the capture's place is
// refused and its target stays where it is.
TEST_F(HistoryStoreTest, ALinkInTheCapturesPlaceIsNotMoved) {
  const QUrl target = png(QStringLiteral("target.png"));
  const QString link = sandbox.path() + QStringLiteral("/capture.png");
  ASSERT_TRUE(QFile::link(target.toLocalFile(), link));
  const auto moved = ScreenshotHistoryImport::moveIntoFolder(link, root() + QStringLiteral("/History"));
  ASSERT_FALSE(moved);
  EXPECT_EQ(ScreenshotFileError::kindOf(moved.error()), ScreenshotFileError::Kind::refused);
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(QFileInfo::exists(target.toLocalFile()));
  EXPECT_TRUE(QDir(root() + QStringLiteral("/History")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Across file systems the capture is copied whole and only then removed.
TEST_F(HistoryStoreTest, ACaptureOnAnotherFileSystemIsCopiedThenRemoved) {
  QTemporaryDir elsewhere(QStringLiteral("/dev/shm/glimmora-move-XXXXXX"));
  if (!elsewhere.isValid()) GTEST_SKIP() << "no second file system to move from";
  struct stat source {};
  struct stat folder {};
  const QString history = root() + QStringLiteral("/History");
  QDir().mkpath(history);
  ASSERT_EQ(::stat(QFile::encodeName(elsewhere.path()).constData(), &source), 0);
  ASSERT_EQ(::stat(QFile::encodeName(history).constData(), &folder), 0);
  if (source.st_dev == folder.st_dev) GTEST_SKIP() << "/dev/shm shares the history's file system here";
  QImage image(7, 5, QImage::Format_RGB32);
  image.fill(Qt::green);
  const QString path = elsewhere.path() + QStringLiteral("/capture.png");
  ASSERT_TRUE(image.save(path, "PNG"));

  const auto moved = ScreenshotHistoryImport::moveIntoFolder(path, history);
  ASSERT_TRUE(moved) << moved.errorMessage().toStdString();
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_EQ(moved->pixelSize, QSize(7, 5));
  EXPECT_EQ(QImage(moved->path), image);
  EXPECT_EQ(QDir(history).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(moved->path).fileName()});
}

TEST_F(HistoryStoreTest, RecordingTakesSizeAndDurationFromItsManifest) {
  ScreenshotHistoryStore store(root(), recordings);
  const QString folder = project(QStringLiteral("Glimmora_2024_AAAAAA"), "movie-64x48.mov", manifest(12.5, 2560, 1440));
  const QUrl url = store.importRecordingSession(QUrl::fromLocalFile(folder + QLatin1Char('/')));
  EXPECT_EQ(url, QUrl::fromLocalFile(folder + QStringLiteral("/screen.mov")));
  ASSERT_EQ(store.items().size(), 1);
  const ScreenshotHistoryItem &item = store.items().first();
  EXPECT_EQ(item.kind, PreviewMediaKind::video);
  EXPECT_EQ(item.pixelWidth, 2560);
  EXPECT_EQ(item.pixelHeight, 1440);
  EXPECT_EQ(item.duration, 12.5);
  EXPECT_EQ(item.createdAt, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));
  EXPECT_EQ(item.fileName, QStringLiteral("Glimmora_2024_AAAAAA.mov"));
  EXPECT_EQ(item.recordingSessionPath, folder);
  EXPECT_EQ(store.editorURL(url), QUrl::fromLocalFile(folder));

  // A second import finds the record and reads nothing.
  QFile::remove(folder + QStringLiteral("/capture.json"));
  EXPECT_EQ(store.importRecordingSession(QUrl::fromLocalFile(folder)), url);
  EXPECT_EQ(store.items().size(), 1);

  // The final video, once made, is what the record stands for.
  writeFile(folder + QStringLiteral("/Glimmora_2024_AAAAAA.mp4"), "movie");
  EXPECT_EQ(store.url(store.items().first()), QUrl::fromLocalFile(folder + QStringLiteral("/Glimmora_2024_AAAAAA.mp4")));
}

TEST_F(HistoryStoreTest, RecordingWithoutManifestSizesReadsItsMovie) {
  ScreenshotHistoryStore store(root(), recordings);
  const QString zero = project(QStringLiteral("zero"), "movie-rotated.mov", manifest(0, 0, 0));
  store.importRecordingSession(QUrl::fromLocalFile(zero));
  const ScreenshotHistoryItem fromMovie = store.items().first();
  EXPECT_EQ(fromMovie.pixelWidth, 48) << "the movie is stored sideways and shown upright";
  EXPECT_EQ(fromMovie.pixelHeight, 64);
  ASSERT_TRUE(fromMovie.duration.has_value());
  EXPECT_NEAR(*fromMovie.duration, 1.0, 0.05);
  EXPECT_EQ(fromMovie.createdAt, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));

  const QString silent = project(QStringLiteral("silent"), "audio-only.m4a");
  const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
  store.importRecordingSession(QUrl::fromLocalFile(silent));
  const ScreenshotHistoryItem noVideo = store.items().first();
  EXPECT_EQ(noVideo.pixelWidth, 0);
  EXPECT_EQ(noVideo.pixelHeight, 0);
  EXPECT_GE(noVideo.createdAt, before);
}

TEST_F(HistoryStoreTest, AFolderThatIsNoProjectAddsNothing) {
  ScreenshotHistoryStore store(root(), recordings);
  const QString folder = sandbox.path() + QStringLiteral("/plain-folder");
  QDir().mkpath(folder);
  EXPECT_EQ(store.importRecordingSession(QUrl::fromLocalFile(folder)),
            QUrl::fromLocalFile(folder + QStringLiteral("/screen.mov")));
  EXPECT_TRUE(store.items().isEmpty());
}

TEST_F(HistoryStoreTest, RenameTrimsAndPageAddressKeepsTheUpdateTime) {
  ScreenshotHistoryStore store(root(), recordings);
  const QUrl stored = store.importScreenshot(png(QStringLiteral("a.png")), std::nullopt, std::nullopt);
  const QUuid id = store.items().first().id;
  const QDateTime imported = store.items().first().updatedAt;

  store.setPageURL(stored, QStringLiteral("https://example.com/page"));
  EXPECT_EQ(store.items().first().pageURL, QStringLiteral("https://example.com/page"));
  EXPECT_EQ(store.items().first().updatedAt, imported);
  EXPECT_EQ(writtenFile(store)[0].toObject().value(QStringLiteral("pageURL")).toString(),
            QStringLiteral("https://example.com/page"));

  QThread::msleep(5);
  store.rename(id, QStringLiteral("  Login screen \n"));
  EXPECT_EQ(store.items().first().displayName, QStringLiteral("Login screen"));
  EXPECT_GT(store.items().first().updatedAt, imported);
  store.rename(id, QStringLiteral(" \t\n"));
  EXPECT_FALSE(store.items().first().displayName.has_value());
  EXPECT_FALSE(writtenFile(store)[0].toObject().contains(QStringLiteral("displayName")));

  QSignalSpy changed(&store, &ScreenshotHistoryStore::itemsChanged);
  store.rename(QUuid::createUuid(), QStringLiteral("nobody"));
  store.setPageURL(QUrl::fromLocalFile(outside(QStringLiteral("nothing.png"))), QStringLiteral("x"));
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(HistoryStoreTest, RecentItemsAreTheFirstFive) {
  ScreenshotHistoryStore store(root(), recordings);
  const QUrl source = png(QStringLiteral("r.png"));
  for (int i = 0; i < 3; ++i) store.importScreenshot(source, std::nullopt, std::nullopt);
  EXPECT_EQ(store.recentItems(), store.items());
  for (int i = 0; i < 4; ++i) store.importScreenshot(source, std::nullopt, std::nullopt);
  EXPECT_EQ(store.recentItems(), store.items().mid(0, 5));
}

TEST_F(HistoryStoreTest, DeletingAnAnnotatedScreenshotRemovesItsCompanions) {
  ScreenshotHistoryStore store(root(), recordings);
  const QUrl stored = store.importScreenshot(png(QStringLiteral("d.png")), std::nullopt, std::nullopt);
  const QUrl kept = store.importScreenshot(png(QStringLiteral("k.png")), std::nullopt, std::nullopt);
  writeFile(ScreenshotHistoryStore::baseImageURL(stored).toLocalFile(), "base");
  writeFile(ScreenshotHistoryStore::sidecarURL(stored).toLocalFile(), "{}");

  EXPECT_FALSE(store.deleteItem(QUrl::fromLocalFile(outside(QStringLiteral("d.png")))));
  EXPECT_EQ(store.items().size(), 2);

  EXPECT_TRUE(store.deleteItem(stored));
  EXPECT_FALSE(QFileInfo::exists(stored.toLocalFile()));
  EXPECT_FALSE(QFileInfo::exists(ScreenshotHistoryStore::baseImageURL(stored).toLocalFile()));
  EXPECT_FALSE(QFileInfo::exists(ScreenshotHistoryStore::sidecarURL(stored).toLocalFile()));
  ASSERT_EQ(store.items().size(), 1);
  EXPECT_EQ(store.url(store.items().first()), kept);
  EXPECT_EQ(writtenFile(store).size(), 1);
}

TEST_F(HistoryStoreTest, DeletingARecordingRemovesItsProjectAndReloadsTheList) {
  ScreenshotHistoryStore store(root(), recordings);
  const QString folder = project(QStringLiteral("deleted"), "movie-64x48.mov", manifest(3, 10, 10));
  const QUrl movie = store.importRecordingSession(QUrl::fromLocalFile(folder));
  QSignalSpy reloaded(&projects, &RecordingProjectStore::reloadRequested);
  EXPECT_TRUE(store.deleteItem(movie));
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_TRUE(store.items().isEmpty());
  EXPECT_EQ(reloaded.count(), 1);
}

// The path of a project comes from the history file; a project folder outside
// the application's Recordings folder is never removed.
TEST_F(HistoryStoreTest, ARecordingOutsideTheRecordingsFolderIsNeverRemoved) {
  const QString elsewhere = sandbox.path() + QStringLiteral("/Documents/Mine.glimmora-rec");
  writeFile(elsewhere + QStringLiteral("/screen.mov"), "movie");
  writeFile(elsewhere + QStringLiteral("/precious.txt"), "keep me");
  const QString sibling = root() + QStringLiteral("/Recordings-old/Old.glimmora-rec");
  writeFile(sibling + QStringLiteral("/screen.mov"), "movie");
  ScreenshotHistoryStore store(root(), recordings);
  store.importRecordingSession(QUrl::fromLocalFile(elsewhere));
  store.importRecordingSession(QUrl::fromLocalFile(sibling));
  ASSERT_EQ(store.items().size(), 2);

  for (const ScreenshotHistoryItem &item : QList<ScreenshotHistoryItem>(store.items())) store.deleteItem(item);
  EXPECT_TRUE(store.items().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/precious.txt")));
  EXPECT_TRUE(QFileInfo::exists(sibling + QStringLiteral("/screen.mov")));
}

TEST_F(HistoryStoreTest, ForgettingProjectsAndTrashedItemsTouchesNoFile) {
  ScreenshotHistoryStore store(root(), recordings);
  const QString folder = project(QStringLiteral("forgotten"), "movie-64x48.mov", manifest(3, 10, 10));
  store.importRecordingSession(QUrl::fromLocalFile(folder));
  const QUrl still = store.importScreenshot(png(QStringLiteral("t.png")), std::nullopt, std::nullopt);

  store.deleteRecordingSession(QUrl::fromLocalFile(folder));
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/screen.mov")));
  ASSERT_EQ(store.items().size(), 1);

  store.waitForPendingWrites();
  QFile::remove(store.historyFilePath());
  store.removeTrashedItems({});
  EXPECT_FALSE(fileWritten(store)) << "an empty set writes nothing";
  store.removeTrashedItems({QUuid::createUuid()});
  EXPECT_TRUE(fileWritten(store)) << "unknown ids still write the file";
  EXPECT_EQ(store.items().size(), 1);

  store.removeTrashedItems({store.items().first().id});
  EXPECT_TRUE(store.items().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(still.toLocalFile()));
}

TEST_F(HistoryStoreTest, IsInHistoryComparesPathComponents) {
  ScreenshotHistoryStore store(root(), recordings);
  const auto at = [&](const QString &relative) { return QUrl::fromLocalFile(root() + QLatin1Char('/') + relative); };
  EXPECT_TRUE(store.isInHistory(at(QStringLiteral("History/a.png"))));
  EXPECT_TRUE(store.isInHistory(at(QStringLiteral("Other/../History/a.png"))));
  EXPECT_FALSE(store.isInHistory(at(QStringLiteral("History-old/a.png"))));
  EXPECT_FALSE(store.isInHistory(at(QStringLiteral("Historyx.png"))));
  EXPECT_FALSE(store.isInHistory(at(QStringLiteral("History/../a.png"))));
  EXPECT_FALSE(store.isInHistory(at(QStringLiteral("History"))));
}

TEST_F(HistoryStoreTest, LoadDropsVanishedFilesAndTheNextSaveForgetsThem) {
  ScreenshotHistoryStore first(root(), recordings);
  const QUrl gone = first.importScreenshot(png(QStringLiteral("g.png")), std::nullopt, std::nullopt);
  first.importScreenshot(png(QStringLiteral("s.png")), std::nullopt, std::nullopt);
  QFile::remove(gone.toLocalFile());
  first.waitForPendingWrites();

  ScreenshotHistoryStore store(root(), recordings);
  EXPECT_EQ(store.items().size(), 1);
  EXPECT_EQ(writtenFile(store).size(), 2) << "reading never rewrites the file";
  QSignalSpy changed(&store, &ScreenshotHistoryStore::itemsChanged);
  store.load();
  EXPECT_EQ(changed.count(), 0) << "an equal list notifies nobody";
  store.rename(store.items().first().id, QStringLiteral("x"));
  EXPECT_EQ(writtenFile(store).size(), 1);
}

// The file is read on a thread of the store's own: the list arrives by
// itself, and a worker may wait for it without the GUI thread waiting.
TEST_F(HistoryStoreTest, TheFirstReadArrivesByItselfAndWorkersMayWaitForIt) {
  {
    ScreenshotHistoryStore first(root(), recordings);
    first.importScreenshot(png(QStringLiteral("a.png")), std::nullopt, std::nullopt);
    first.importScreenshot(png(QStringLiteral("b.png")), std::nullopt, std::nullopt);
  }
  ScreenshotHistoryStore store(root(), recordings);
  const auto onWorker = store.itemsOnWorker();
  EXPECT_EQ(QtConcurrent::run(onWorker).result().size(), 2);
  EXPECT_TRUE(testsupport::waitUntil([&] { return store.isLoaded(); })) << "nobody asked, yet the read is taken in";
  ASSERT_EQ(store.items().size(), 2);
  EXPECT_EQ(store.itemsOnWorker()().size(), 2);
}

// The list read at the start has room at its front: the next capture goes
// in without moving the records already there (every one of them, at tens of
// thousands, on the GUI thread).
TEST_F(HistoryStoreTest, TheFirstCaptureAfterTheReadMovesNoRecord) {
  const auto opened = reopenedOverThreeCaptures();
  ScreenshotHistoryStore &store = *opened;
  const ScreenshotHistoryItem *newest = store.items().constData();
  store.importScreenshot(png(QStringLiteral("d.png")), std::nullopt, std::nullopt);
  ASSERT_EQ(store.items().size(), 4);
  EXPECT_EQ(store.items().constData() + 1, newest) << "the records were moved into another list";
}

// A worker reading the records (the library's scan) holds them while a
// capture comes in: the list on the GUI thread is not copied for it.
TEST_F(HistoryStoreTest, ACaptureWhileAWorkerReadsTheRecordsMovesNoRecord) {
  const auto opened = reopenedOverThreeCaptures();
  ScreenshotHistoryStore &store = *opened;
  const auto onWorker = store.itemsOnWorker();
  const ScreenshotHistoryItem *newest = store.items().constData();
  store.importScreenshot(png(QStringLiteral("d.png")), std::nullopt, std::nullopt);
  ASSERT_EQ(store.items().size(), 4);
  EXPECT_EQ(store.items().constData() + 1, newest) << "the records were copied into another list";
  const QList<ScreenshotHistoryItem> read = QtConcurrent::run(onWorker).result();
  ASSERT_EQ(read.size(), 3) << "the worker reads the records as they were";
  EXPECT_EQ(read.first().id, store.items().at(1).id);
  // Every change after reaches the next worker.
  store.rename(store.items().at(2).id, QStringLiteral("renamed"));
  store.deleteItem(store.items().at(3));
  EXPECT_EQ(QtConcurrent::run(store.itemsOnWorker()).result(), store.items());
}

// The tray's refresh looks for the files on a worker; the records whose
// files are gone then leave the list, and the file with the next write.
TEST_F(HistoryStoreTest, ALoadInTheBackgroundDropsVanishedFilesLater) {
  ScreenshotHistoryStore store(root(), recordings);
  const QUrl gone = store.importScreenshot(png(QStringLiteral("g.png")), std::nullopt, std::nullopt);
  store.importScreenshot(png(QStringLiteral("s.png")), std::nullopt, std::nullopt);
  QFile::remove(gone.toLocalFile());
  QSignalSpy changed(&store, &ScreenshotHistoryStore::itemsChanged);
  store.loadInBackground();
  EXPECT_EQ(store.items().size(), 2) << "nothing is looked for on the calling thread";
  ASSERT_TRUE(changed.wait(5000));
  ASSERT_EQ(store.items().size(), 1);
  EXPECT_NE(store.items().first().fileName, QFileInfo(gone.toLocalFile()).fileName());
  store.rename(store.items().first().id, QStringLiteral("x"));
  EXPECT_EQ(writtenFile(store).size(), 1);
}

TEST_F(HistoryStoreTest, OneBrokenRecordKeepsTheOthersAndIsKeptAside) {
  writeFile(root() + QStringLiteral("/History/a.png"), "a");
  writeFile(root() + QStringLiteral("/History/b.png"), "b");
  const QByteArray broken = R"({"id":"00000000-0000-0000-0000-000000000009","createdAt":3,"fileName":"c.png","pixelWidth":1,"pixelHeight":1})";
  writeFile(root() + QStringLiteral("/history.json"),
            R"([{"id":"00000000-0000-0000-0000-000000000001","createdAt":1,"updatedAt":1,"fileName":"a.png","pixelWidth":1,"pixelHeight":1},)" +
                broken +
                R"(,{"id":"00000000-0000-0000-0000-000000000002","createdAt":2,"updatedAt":2,"fileName":"b.png","pixelWidth":1,"pixelHeight":1}])");
  ScreenshotHistoryStore store(root(), recordings);
  ASSERT_EQ(store.items().size(), 2);
  EXPECT_EQ(store.items()[0].fileName, QStringLiteral("b.png"));
  EXPECT_EQ(store.items()[1].fileName, QStringLiteral("a.png"));

  store.rename(store.items()[0].id, QStringLiteral("renamed"));
  EXPECT_EQ(writtenFile(store).size(), 2);
  const QJsonArray kept = keptRecords(store);
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(kept[0].toObject(), QJsonDocument::fromJson(broken).object());

  // Saving again does not duplicate what was kept.
  store.rename(store.items()[0].id, QStringLiteral("again"));
  EXPECT_EQ(keptRecords(store).size(), 1);
}

TEST_F(HistoryStoreTest, AnUnreadableHistoryFileIsKeptBeforeItIsReplaced) {
  writeFile(root() + QStringLiteral("/history.json"), "[{\"id\": truncated");
  ScreenshotHistoryStore store(root(), recordings);
  EXPECT_TRUE(store.items().isEmpty());
  EXPECT_EQ(readFile(store.historyFilePath()), QByteArray("[{\"id\": truncated")) << "loading leaves the file alone";

  store.importScreenshot(png(QStringLiteral("n.png")), std::nullopt, std::nullopt);
  store.waitForPendingWrites();
  EXPECT_EQ(readFile(store.historyFilePath() + QStringLiteral(".recovery")), QByteArray("[{\"id\": truncated"));
  EXPECT_EQ(writtenFile(store).size(), 1);
}

TEST_F(HistoryStoreTest, AHistoryFileThatIsNoDocumentIsNeverReadAndIsKept) {
  QDir().mkpath(root());
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), root() + QStringLiteral("/history.json")));
  QElapsedTimer clock;
  clock.start();
  ScreenshotHistoryStore store(root(), recordings);
  EXPECT_LT(clock.elapsed(), 5000) << "the device was not read";
  EXPECT_TRUE(store.items().isEmpty());
  store.importScreenshot(png(QStringLiteral("n.png")), std::nullopt, std::nullopt);
  store.waitForPendingWrites();
  EXPECT_EQ(QFileInfo(store.historyFilePath() + QStringLiteral(".recovery")).symLinkTarget(), QStringLiteral("/dev/zero"));
  EXPECT_EQ(writtenFile(store).size(), 1);
}

// A full disk: the change stays in memory, the file keeps its old content
// whole, and the failure is reported; the next write that fits carries it.
TEST_F(HistoryStoreTest, AChangeOnAFullDiskKeepsTheOldFileAndTheListInMemory) {
  const QUrl source = png(QStringLiteral("full.png"));
  testsupport::FullDisk disk(root());
  ScreenshotHistoryStore store(root(), recordings);
  store.importScreenshot(source, std::nullopt, std::nullopt);
  const QUuid id = store.items().first().id;
  ASSERT_EQ(writtenFile(store).size(), 1);
  const QByteArray before = readFile(store.historyFilePath());

  {
    testsupport::LogCapture log;
    disk.fill();
    store.rename(id, QStringLiteral("Renamed on a full disk"));
    store.waitForPendingWrites();
    disk.release();
    EXPECT_TRUE(log.contains(QStringLiteral("glimmora.capture"), QStringLiteral("Failed to save screenshot history: ")));
  }
  EXPECT_EQ(readFile(store.historyFilePath()), before);
  EXPECT_EQ(QDir(root()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("history.json")})
      << "no partial file is left beside it";
  // The list in memory is the truth: loading again does not fall back to the stale file.
  store.load();
  EXPECT_EQ(store.items().first().displayName, QStringLiteral("Renamed on a full disk"));

  store.setPageURL(store.url(store.items().first()), QStringLiteral("https://example.com"));
  const QJsonObject record = writtenFile(store).first().toObject();
  EXPECT_EQ(record.value(QStringLiteral("displayName")).toString(), QStringLiteral("Renamed on a full disk"));
  EXPECT_EQ(record.value(QStringLiteral("pageURL")).toString(), QStringLiteral("https://example.com"));
}

TEST_F(HistoryStoreTest, AnImportOnAFullDiskFailsAndLeavesNothingInTheHistoryFolder) {
  const QUrl source = png(QStringLiteral("big.png"), QSize(400, 300));
  testsupport::FullDisk disk(root());
  ScreenshotHistoryStore store(root(), recordings);
  QDir().mkpath(store.historyDirectory());
  writeFile(store.historyDirectory() + QStringLiteral("/.keep"), "x");
  disk.fill();
  const Result<QUrl> imported = store.tryImportScreenshot(source, std::nullopt, std::nullopt);
  EXPECT_EQ(store.importScreenshot(source, std::nullopt, std::nullopt), source) << "the old form gives the source back";
  disk.release();
  ASSERT_FALSE(imported.ok());
  EXPECT_EQ(ScreenshotFileError::kindOf(imported.error()), ScreenshotFileError::Kind::fileSystem);
  EXPECT_TRUE(store.items().isEmpty());
  EXPECT_EQ(QDir(store.historyDirectory()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral(".keep")});
}

// Later changes are written in the order made, and the last one is on the
// disk once the store is done: a quit waits for it.
TEST_F(HistoryStoreTest, ManyQuickChangesEndWithTheLastListOnDisk) {
  {
    ScreenshotHistoryStore store(root(), recordings);
    const QUrl source = png(QStringLiteral("quick.png"));
    for (int i = 0; i < 3; ++i) store.importScreenshot(source, std::nullopt, std::nullopt);
    const QUuid id = store.items().first().id;
    for (int i = 0; i < 200; ++i) store.rename(id, QStringLiteral("name %1").arg(i));
    store.finishPendingWork();
    EXPECT_EQ(readArray(store.historyFilePath()).first().toObject().value(QStringLiteral("displayName")).toString(),
              QStringLiteral("name 199"));
    store.rename(id, QStringLiteral("last"));
  }
  // Destroying the store (as the application's end does) waits as well.
  EXPECT_EQ(readArray(root() + QStringLiteral("/history.json")).first().toObject().value(QStringLiteral("displayName")).toString(),
            QStringLiteral("last"));
}

struct RefusedImportCase {
  const char *name;
  std::function<QString(const QString &folder)> make;  // the file to open
};

const RefusedImportCase kRefusedImportCases[] = {
    {"a_pipe_named_like_an_image",
     [](const QString &folder) {
       const QString path = folder + QStringLiteral("/pipe.png");
       ::mkfifo(QFile::encodeName(path).constData(), 0600);
       return path;
     }},
    {"a_link_to_an_endless_device",
     [](const QString &folder) {
       const QString path = folder + QStringLiteral("/zero.png");
       QFile::link(QStringLiteral("/dev/zero"), path);
       return path;
     }},
    {"a_file_larger_than_any_image",
     [](const QString &folder) {
       const QString path = folder + QStringLiteral("/huge.png");
       QFile file(path);
       if (file.open(QIODevice::WriteOnly)) file.resize(ScreenshotHistoryImport::kMaxBytes + 1);  // sparse
       return path;
     }},
    {"a_folder",
     [](const QString &folder) -> QString {
       const QString path = folder + QStringLiteral("/folder.png");
       QDir().mkpath(path);
       return path;
     }},
};

class HistoryStoreRefusedImport : public HistoryStoreTest, public testing::WithParamInterface<RefusedImportCase> {};

TEST_P(HistoryStoreRefusedImport, IsNeverReadAndLeavesNoFile) {
  QDir().mkpath(outside(QString()));
  const QString path = GetParam().make(outside(QString()));
  ScreenshotHistoryStore store(root(), recordings);
  const Result<QUrl> imported = store.tryImportScreenshot(QUrl::fromLocalFile(path), std::nullopt, std::nullopt);
  ASSERT_FALSE(imported.ok());
  EXPECT_EQ(ScreenshotFileError::kindOf(imported.error()), ScreenshotFileError::Kind::refused) << imported.errorMessage().toStdString();
  EXPECT_TRUE(store.items().isEmpty());
  EXPECT_TRUE(QDir(store.historyDirectory()).entryList(QDir::Files | QDir::Hidden).isEmpty());

  // Nor in the background, where files opened with the application are copied.
  std::optional<Result<QUrl>> background;
  store.importScreenshotInBackground(QUrl::fromLocalFile(path), std::nullopt, std::nullopt, &store,
                                     [&](const Result<QUrl> &result) { background = result; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return background.has_value(); }));
  ASSERT_FALSE(background->ok());
  EXPECT_EQ(ScreenshotFileError::kindOf(background->error()), ScreenshotFileError::Kind::refused);
  EXPECT_TRUE(QDir(store.historyDirectory()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Files, HistoryStoreRefusedImport, testing::ValuesIn(kRefusedImportCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(HistoryStoreTest, BackgroundImportsCompleteInOrderOnTheGuiThread) {
  ScreenshotHistoryStore store(root(), recordings);
  QStringList completed;
  QList<QUrl> stored;
  for (const QString &name : {QStringLiteral("one.png"), QStringLiteral("two.png"), QStringLiteral("three.png")}) {
    store.importScreenshotInBackground(png(name), std::nullopt, std::nullopt, &store, [&, name](const Result<QUrl> &result) {
      EXPECT_EQ(QThread::currentThread(), store.thread());
      ASSERT_TRUE(result.ok()) << result.errorMessage().toStdString();
      completed << name;
      stored << result.value();
    });
  }
  EXPECT_TRUE(completed.isEmpty()) << "nothing completes before the call returns";
  ASSERT_TRUE(testsupport::waitUntil([&] { return completed.size() == 3; }));
  EXPECT_EQ(completed, (QStringList{QStringLiteral("one.png"), QStringLiteral("two.png"), QStringLiteral("three.png")}));
  ASSERT_EQ(store.items().size(), 3);
  EXPECT_EQ(store.url(store.items().first()), stored.last());
  EXPECT_TRUE(QFileInfo::exists(outside(QStringLiteral("one.png")))) << "a file from elsewhere stays where it was";

  // A caller that is gone by then is not called, but the capture is kept.
  auto *context = new QObject;
  bool called = false;
  store.importScreenshotInBackground(png(QStringLiteral("late.png")), std::nullopt, std::nullopt, context,
                                     [&](const Result<QUrl> &) { called = true; });
  delete context;
  ASSERT_TRUE(testsupport::waitUntil([&] { return store.items().size() == 4; }));
  EXPECT_FALSE(called);
}

// A copy cut off by a kill carries its temporary name; the next launch removes it.
TEST_F(HistoryStoreTest, WhatAnInterruptedImportLeftIsRemovedAtLaunch) {
  ScreenshotHistoryStore store(root(), recordings);
  const QString partial = store.historyDirectory() + QLatin1Char('/') + QLatin1String(ScreenshotHistoryImport::kTemporaryPrefix) +
                          QStringLiteral("Ab12Cd34");
  writeFile(partial, QByteArray(4096, 'p'));
  const QString capture = store.historyDirectory() + QStringLiteral("/Glimmora_2024-01-01-00-00-00.png");
  writeFile(capture, "kept");
  store.recoverInterruptedImports();
  // Removed on the import thread.
  ASSERT_TRUE(testsupport::waitUntil([&] { return !QFileInfo::exists(partial); }));
  store.finishPendingWork();
  EXPECT_TRUE(QFileInfo::exists(capture));
}

// A capture the history could not take is moved out of the sweep's way and
// imported at the next launch.
TEST_F(HistoryStoreTest, ACaptureWhoseImportFailedIsImportedAtTheNextLaunch) {
  const auto temporary = AppPaths::createTemporaryFile(QStringLiteral("Glimmora_capture"), QStringLiteral(".png"));
  ASSERT_TRUE(temporary.ok());
  QImage image(24, 16, QImage::Format_RGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(image.save(*temporary, "PNG"));
  // The History folder cannot be made: a file stands in its place.
  writeFile(root() + QStringLiteral("/History"), "in the way");
  QString keptFolder;
  {
    ScreenshotHistoryStore store(root(), recordings);
    keptFolder = store.keptCapturesDirectory();
    QDir(keptFolder).removeRecursively();
    testsupport::LogCapture log;
    const Result<QUrl> imported = store.tryImportScreenshot(QUrl::fromLocalFile(*temporary), std::nullopt, std::nullopt);
    ASSERT_FALSE(imported.ok());
    EXPECT_TRUE(imported.errorMessage().contains(QLatin1String("will be added the next time Glimmora starts")))
        << imported.errorMessage().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("glimmora.capture"), QStringLiteral("Failed to import screenshot into history: ")));
    EXPECT_TRUE(store.items().isEmpty());
  }
  EXPECT_FALSE(QFileInfo::exists(*temporary));
  const QStringList kept = QDir(keptFolder).entryList(QDir::Files);
  ASSERT_EQ(kept.size(), 1);
  // Kept per user and per data folder, in a folder nobody else may enter.
  EXPECT_FALSE(AppPaths::isInside(keptFolder, AppPaths::temporaryDirectory()));
  struct stat folderInfo {};
  ASSERT_EQ(::stat(QFile::encodeName(keptFolder).constData(), &folderInfo), 0);
  EXPECT_EQ(folderInfo.st_mode & 0777, 0700u);
  EXPECT_EQ(folderInfo.st_uid, ::getuid());

  AppPaths::sweepTemporaryDirectory({ScreenshotHistoryStore::kKeptCapturesFolderName});
  EXPECT_EQ(QDir(keptFolder).entryList(QDir::Files), kept) << "the sweep keeps it";

  QFile::remove(root() + QStringLiteral("/History"));
  ScreenshotHistoryStore relaunched(root(), recordings);
  relaunched.recoverInterruptedImports();
  ASSERT_TRUE(testsupport::waitUntil([&] { return relaunched.items().size() == 1; }));
  EXPECT_EQ(relaunched.items().first().pixelWidth, 24);
  EXPECT_TRUE(QDir(keptFolder).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(writtenFile(relaunched).size(), 1);
}

// Another data folder's instance (another HOME of the same user) keeps its
// captures apart: a launch takes in only its own.
TEST_F(HistoryStoreTest, KeptCapturesBelongToTheirDataFolder) {
  ScreenshotHistoryStore mine(root(), recordings);
  ScreenshotHistoryStore other(sandbox.path() + QStringLiteral("/OtherHome/Glimmora"), recordings);
  ASSERT_FALSE(mine.keptCapturesDirectory().isEmpty());
  ASSERT_NE(mine.keptCapturesDirectory(), other.keptCapturesDirectory());
  QImage image(9, 9, QImage::Format_RGB32);
  image.fill(Qt::yellow);
  QDir().mkpath(other.keptCapturesDirectory());
  ASSERT_TRUE(image.save(other.keptCapturesDirectory() + QStringLiteral("/Glimmora_theirs.png"), "PNG"));
  // A link put among our kept captures is no capture of ours.
  QDir().mkpath(mine.keptCapturesDirectory());
  ASSERT_TRUE(QFile::link(other.keptCapturesDirectory() + QStringLiteral("/Glimmora_theirs.png"),
                          mine.keptCapturesDirectory() + QStringLiteral("/Glimmora_link.png")));

  mine.recoverInterruptedImports();
  testsupport::waitUntil([] { return false; }, 300);
  EXPECT_TRUE(mine.items().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(other.keptCapturesDirectory() + QStringLiteral("/Glimmora_theirs.png")));
}

// A project path read from the file may pass through a link inside the
// Recordings folder that leads elsewhere: nothing there is removed.
TEST_F(HistoryStoreTest, DeletingThroughALinkOnTheWayTouchesNothingOutside) {
  const QString elsewhere = sandbox.path() + QStringLiteral("/Elsewhere");
  writeFile(elsewhere + QStringLiteral("/Mine.glimmora-rec/screen.mov"), "movie");
  writeFile(elsewhere + QStringLiteral("/Mine.glimmora-rec/precious.txt"), "keep me");
  QDir().mkpath(root() + QStringLiteral("/Recordings"));
  ASSERT_TRUE(QFile::link(elsewhere, root() + QStringLiteral("/Recordings/link")));
  ScreenshotHistoryStore store(root(), recordings);
  const QString throughLink = root() + QStringLiteral("/Recordings/link/Mine.glimmora-rec");
  store.importRecordingSession(QUrl::fromLocalFile(throughLink));
  ASSERT_EQ(store.items().size(), 1);

  store.deleteItem(ScreenshotHistoryItem(store.items().first()));
  EXPECT_TRUE(store.items().isEmpty());
  EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/Mine.glimmora-rec/precious.txt")));
  EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/Mine.glimmora-rec/screen.mov")));
}

namespace {

quint32 pngCrc(const QByteArray &bytes) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char byte : bytes) {
    crc ^= quint8(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data) {
  QByteArray chunk(4, 0);
  qToBigEndian<quint32>(quint32(data.size()), chunk.data());
  chunk += type + data;
  QByteArray crc(4, 0);
  qToBigEndian<quint32>(pngCrc(type + data), crc.data());
  return chunk + crc;
}

// A PNG whose header claims `width` by `height` RGB pixels, with a little image data.
QByteArray pngClaiming(quint32 width, quint32 height) {
  QByteArray header(13, 0);
  qToBigEndian<quint32>(width, header.data());
  qToBigEndian<quint32>(height, header.data() + 4);
  header[8] = 8;  // bit depth
  header[9] = 2;  // RGB
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
         pngChunk("IDAT", QByteArray::fromHex("789c636000000001000100")) + pngChunk("IEND", {});
}

struct UndecodableCase {
  const char *name;
  QByteArray bytes;
};

}  // namespace

class HistoryStoreUndecodable : public HistoryStoreTest, public testing::WithParamInterface<UndecodableCase> {};

// What is no image, an empty one, or one too large to show gets no record:
// it is decoded (bounded) before anything is written.
TEST_P(HistoryStoreUndecodable, NeverEntersTheHistory) {
  writeFile(outside(QStringLiteral("picture.png")), GetParam().bytes);
  ScreenshotHistoryStore store(root(), recordings);
  const Result<QUrl> imported =
      store.tryImportScreenshot(QUrl::fromLocalFile(outside(QStringLiteral("picture.png"))), std::nullopt, std::nullopt);
  ASSERT_FALSE(imported.ok());
  EXPECT_EQ(ScreenshotFileError::kindOf(imported.error()), ScreenshotFileError::Kind::refused) << imported.errorMessage().toStdString();
  std::optional<Result<QUrl>> background;
  store.importScreenshotInBackground(QUrl::fromLocalFile(outside(QStringLiteral("picture.png"))), std::nullopt, std::nullopt,
                                     &store, [&](const Result<QUrl> &result) { background = result; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return background.has_value(); }));
  EXPECT_FALSE(background->ok());
  EXPECT_TRUE(store.items().isEmpty());
  EXPECT_FALSE(fileWritten(store));
  EXPECT_TRUE(QDir(store.historyDirectory()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Images, HistoryStoreUndecodable,
                         testing::Values(UndecodableCase{"garbage", QByteArray(3000, 'g')},
                                         UndecodableCase{"zero_by_zero", pngClaiming(0, 0)},
                                         UndecodableCase{"a_60000_square_bomb", pngClaiming(60000, 60000)},
                                         UndecodableCase{"a_header_without_a_picture", QByteArray("\x89PNG\r\n\x1a\n", 8)}),
                         [](const auto &info) { return std::string(info.param.name); });

// Two instances on one data folder (started before the folder lock existed,
// or an older version beside a newer one): every capture keeps its record.
TEST_F(HistoryStoreTest, TwoWritersOfOneFolderKeepEveryRecord) {
  ScreenshotHistoryStore first(root(), recordings);
  ScreenshotHistoryStore second(root(), recordings);
  QList<QUrl> firsts;
  QList<QUrl> seconds;
  for (int i = 0; i < 10; ++i) {
    const Result<QUrl> a = first.tryImportScreenshot(png(QStringLiteral("a%1.png").arg(i)), std::nullopt, std::nullopt);
    const Result<QUrl> b = second.tryImportScreenshot(png(QStringLiteral("b%1.png").arg(i)), std::nullopt, std::nullopt);
    ASSERT_TRUE(a && b);
    firsts << a.value();
    seconds << b.value();
  }
  const auto idOf = [](const ScreenshotHistoryStore &store, const QUrl &file) {
    for (const ScreenshotHistoryItem &item : store.items())
      if (item.fileName == file.fileName()) return item.id;
    return QUuid();
  };
  first.waitForPendingWrites();
  second.waitForPendingWrites();
  EXPECT_EQ(readArray(first.historyFilePath()).size(), 20);
  EXPECT_EQ(ScreenshotHistoryStore(root(), recordings).items().size(), 20);
  // Each list takes in what the other wrote before its own next write.
  second.rename(idOf(second, seconds.last()), QStringLiteral("second's"));
  second.waitForPendingWrites();
  first.rename(idOf(first, firsts.last()), QStringLiteral("first's"));
  first.waitForPendingWrites();
  EXPECT_TRUE(testsupport::waitUntil([&] { return first.items().size() == 20 && second.items().size() == 20; }))
      << first.items().size() << " and " << second.items().size();
  EXPECT_EQ(QDir(first.historyDirectory()).entryList(QDir::Files).size(), 20);

  // A removal by one is a removal for the other, not a record it brings back.
  ASSERT_TRUE(first.deleteItem(firsts.first()));
  first.waitForPendingWrites();
  second.rename(idOf(second, seconds.first()), QStringLiteral("still here"));
  second.waitForPendingWrites();
  EXPECT_EQ(readArray(second.historyFilePath()).size(), 19);
  EXPECT_TRUE(testsupport::waitUntil([&] { return second.items().size() == 19; }));
}

// An older version writes the file whole, knowing nothing of this store:
// what it added comes into the list, and the next write keeps it.
TEST_F(HistoryStoreTest, ARecordAnotherWriterAddedComesIntoTheList) {
  ScreenshotHistoryStore store(root(), recordings);
  store.importScreenshot(png(QStringLiteral("mine.png")), std::nullopt, std::nullopt);
  store.waitForPendingWrites();

  QList<ScreenshotHistoryItem> theirs = ScreenshotHistoryFile::read(store.historyFilePath()).items;
  ScreenshotHistoryItem added;
  added.id = QUuid::createUuid();
  added.createdAt = QDateTime::currentDateTimeUtc().addSecs(-60);
  added.updatedAt = added.createdAt;
  added.fileName = QStringLiteral("Glimmora_theirs.png");
  added.pixelWidth = 3;
  added.pixelHeight = 3;
  writeFile(store.historyDirectory() + QStringLiteral("/Glimmora_theirs.png"), "x");
  theirs.append(added);
  ASSERT_TRUE(ScreenshotHistoryFile::write(store.historyFilePath(), theirs));

  QSignalSpy changed(&store, &ScreenshotHistoryStore::itemsChanged);
  store.rename(store.items().first().id, QStringLiteral("mine"));
  store.waitForPendingWrites();
  ASSERT_TRUE(testsupport::waitUntil([&] { return store.items().size() == 2; }));
  EXPECT_EQ(store.items().last().id, added.id) << "older, so after mine";
  EXPECT_EQ(store.items().first().displayName, QStringLiteral("mine"));
  const QJsonArray file = writtenFile(store);
  ASSERT_EQ(file.size(), 2);
  EXPECT_EQ(file[0].toObject().value(QStringLiteral("displayName")).toString(), QStringLiteral("mine"));
}

namespace {

// A history file of `count` screenshot records whose files exist.
void writeLargeHistory(const QString &root, int count) {
  QDir().mkpath(root + QStringLiteral("/History"));
  QList<ScreenshotHistoryItem> items;
  for (int i = 0; i < count; ++i) {
    ScreenshotHistoryItem item;
    item.id = QUuid::createUuid();
    item.createdAt = JsonCoding::dateFromReferenceSeconds(700000000.0 + count - i);
    item.updatedAt = item.createdAt;
    item.fileName = QStringLiteral("Glimmora_2024-01-01-00-00-00-%1.png").arg(i);
    item.pixelWidth = 2880;
    item.pixelHeight = 1800;
    item.displayName = QStringLiteral("A capture with a name long enough to weigh something");
    QFile(root + QStringLiteral("/History/") + item.fileName).open(QIODevice::WriteOnly);
    items.append(item);
  }
  ASSERT_TRUE(ScreenshotHistoryFile::write(root + QStringLiteral("/history.json"), items));
}

}  // namespace

// A long history is not rewritten for each change: the change is appended
// to the journal, whose changes every reader of this version applies, and
// the file is written whole again when the store is done, for readers that
// know no journal.
TEST_F(HistoryStoreTest, ALongHistoryAppendsEachChangeAndIsWrittenWholeAtTheEnd) {
  writeLargeHistory(root(), 5000);
  ASSERT_GT(QFileInfo(root() + QStringLiteral("/history.json")).size(), ScreenshotHistoryWriter::kWholeFileBelowBytes);
  const ScreenshotHistoryFile::Stamp before = ScreenshotHistoryFile::stampOf(root() + QStringLiteral("/history.json"));
  QUuid renamed;
  {
    ScreenshotHistoryStore store(root(), recordings);
    ASSERT_EQ(store.items().size(), 5000);
    renamed = store.items()[10].id;
    store.rename(renamed, QStringLiteral("journaled"));
    store.importScreenshot(png(QStringLiteral("new.png")), std::nullopt, std::nullopt);
    store.deleteItem(ScreenshotHistoryItem(store.items().last()));
    store.waitForPendingWrites();
    EXPECT_EQ(ScreenshotHistoryFile::stampOf(store.historyFilePath()), before) << "the file itself is not rewritten";
    EXPECT_EQ(readFile(store.journalFilePath()).count('\n'), 3);

    // A reader of the file alone does not see the changes yet.
    const QList<ScreenshotHistoryItem> fileAlone = ScreenshotHistoryFile::read(store.historyFilePath()).items;
    ASSERT_EQ(fileAlone.size(), 5000);
    EXPECT_FALSE(fileAlone[10].displayName == QStringLiteral("journaled"));
    // Another store of this version sees everything.
    EXPECT_EQ(ScreenshotHistoryStore(root(), recordings).items(), store.items());
    store.finishPendingWork();
    EXPECT_FALSE(QFileInfo::exists(store.journalFilePath()));
    const QList<ScreenshotHistoryItem> whole = ScreenshotHistoryFile::read(store.historyFilePath()).items;
    EXPECT_EQ(whole, store.items());
  }
  const QJsonArray file = readArray(root() + QStringLiteral("/history.json"));
  EXPECT_EQ(file.size(), 5000);
  bool found = false;
  for (const QJsonValue &record : file)
    if (record.toObject().value(QStringLiteral("id")).toString() == JsonCoding::uuidString(renamed))
      found = record.toObject().value(QStringLiteral("displayName")).toString() == QStringLiteral("journaled");
  EXPECT_TRUE(found);
}

// The end of a store folds the journal once; with nothing journaled (no
// change, or the fold already done) the file is left as it is.
TEST_F(HistoryStoreTest, TheEndRewritesALongHistoryOnlyWhenItsJournalHoldsChanges) {
  writeLargeHistory(root(), 5000);
  const QString path = root() + QStringLiteral("/history.json");
  const ScreenshotHistoryFile::Stamp untouched = ScreenshotHistoryFile::stampOf(path);
  ScreenshotHistoryFile::Stamp folded;
  {
    ScreenshotHistoryStore store(root(), recordings);
    ASSERT_EQ(store.items().size(), 5000);
    store.finishPendingWork();
    EXPECT_EQ(ScreenshotHistoryFile::stampOf(path), untouched) << "no change, no rewrite";
    store.rename(store.items()[3].id, QStringLiteral("journaled"));
    store.waitForPendingWrites();
    ASSERT_TRUE(QFileInfo::exists(store.journalFilePath()));
    store.finishPendingWork();
    folded = ScreenshotHistoryFile::stampOf(path);
    EXPECT_NE(folded, untouched);
  }
  EXPECT_EQ(ScreenshotHistoryFile::stampOf(path), folded) << "the store's own end writes nothing more";
  EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/history.journal")));
  EXPECT_EQ(ScreenshotHistoryFile::read(path).items[3].displayName, QStringLiteral("journaled"));
  {
    ScreenshotHistoryStore again(root(), recordings);
    EXPECT_EQ(again.items()[3].displayName, QStringLiteral("journaled"));
  }
  EXPECT_EQ(ScreenshotHistoryFile::stampOf(path), folded) << "nor does the end of a store that changed nothing";
}

// Before a quit the journal is folded on the writer's thread; the caller
// hears of it on its own thread once the file holds everything, and not at
// all when the store went first.
TEST_F(HistoryStoreTest, WritesWholeBeforeTheQuitAndSaysSoOnItsOwnThread) {
  writeLargeHistory(root(), 5000);
  const QString path = root() + QStringLiteral("/history.json");
  {
    ScreenshotHistoryStore store(root(), recordings);
    store.rename(store.items()[7].id, QStringLiteral("journaled"));
    store.waitForPendingWrites();
    ASSERT_TRUE(QFileInfo::exists(store.journalFilePath()));
    int told = 0;
    store.writeWholeThen([&] {
      EXPECT_EQ(QThread::currentThread(), store.thread());
      EXPECT_FALSE(QFileInfo::exists(store.journalFilePath()));
      EXPECT_EQ(ScreenshotHistoryFile::read(path).items[7].displayName, QStringLiteral("journaled"));
      ++told;
    });
    EXPECT_EQ(told, 0) << "told only from the event loop";
    EXPECT_TRUE(QTest::qWaitFor([&] { return told > 0; }, 10000));
    const ScreenshotHistoryFile::Stamp folded = ScreenshotHistoryFile::stampOf(path);
    store.finishPendingWork();
    EXPECT_EQ(ScreenshotHistoryFile::stampOf(path), folded) << "the quit has nothing left to write";
    QCoreApplication::processEvents();
    EXPECT_EQ(told, 1);
  }
  int told = 0;
  {
    ScreenshotHistoryStore store(root(), recordings);
    store.rename(store.items()[7].id, QStringLiteral("again"));
    store.writeWholeThen([&] { ++told; });
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(told, 0);
  EXPECT_EQ(ScreenshotHistoryFile::read(path).items[7].displayName, QStringLiteral("again"));
}

// Captures in the History folder without a record (lost to a crash or to a
// second writer) are recorded again at launch; companions and what is no
// image are left alone.
TEST_F(HistoryStoreTest, CapturesWithoutARecordAreRecoveredAtLaunch) {
  ScreenshotHistoryStore store(root(), recordings);
  store.importScreenshot(png(QStringLiteral("recorded.png")), std::nullopt, std::nullopt);
  const QString folder = store.historyDirectory();
  QImage image(6, 4, QImage::Format_RGB32);
  image.fill(Qt::magenta);
  ASSERT_TRUE(image.save(folder + QStringLiteral("/Glimmora_2023-05-06-07-08-09.png"), "PNG"));
  {
    QFile dated(folder + QStringLiteral("/Glimmora_2023-05-06-07-08-09.png"));
    ASSERT_TRUE(dated.open(QIODevice::ReadWrite));
    ASSERT_TRUE(dated.setFileTime(QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9)), QFileDevice::FileModificationTime));
  }
  ASSERT_TRUE(image.save(folder + QStringLiteral("/Glimmora_2023-05-06-07-08-09.base.png"), "PNG"));
  writeFile(folder + QStringLiteral("/Glimmora_2023-05-06-07-08-09.png.glimmora"), "{}");
  writeFile(folder + QStringLiteral("/notes.png"), "not an image");

  store.recoverInterruptedImports();
  ASSERT_TRUE(testsupport::waitUntil([&] { return store.items().size() == 2; }));
  testsupport::waitUntil([] { return false; }, 200);
  ASSERT_EQ(store.items().size(), 2);
  const ScreenshotHistoryItem &recovered = store.items().last();
  EXPECT_EQ(recovered.fileName, QStringLiteral("Glimmora_2023-05-06-07-08-09.png"));
  EXPECT_EQ(QSize(recovered.pixelWidth, recovered.pixelHeight), QSize(6, 4));
  EXPECT_EQ(recovered.createdAt, QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9)).toUTC());
  EXPECT_EQ(writtenFile(store).size(), 2);

  // Once recorded, a later launch finds nothing more to recover.
  ScreenshotHistoryStore relaunched(root(), recordings);
  relaunched.recoverInterruptedImports();
  testsupport::waitUntil([] { return false; }, 300);
  EXPECT_EQ(relaunched.items().size(), 2);
}

// A link planted at the history's files is replaced, its target never written.
TEST_F(HistoryStoreTest, LinksPlantedAtItsFilesLeaveTheirTargetsUntouched) {
  const QString target = outside(QStringLiteral("precious.json"));
  writeFile(target, "precious");
  QDir().mkpath(root());
  ASSERT_TRUE(QFile::link(target, root() + QStringLiteral("/history.json")));
  ASSERT_TRUE(QFile::link(target, root() + QStringLiteral("/history.recovery.json")));
  {
    ScreenshotHistoryStore store(root(), recordings);
    store.importScreenshot(png(QStringLiteral("one.png")), std::nullopt, std::nullopt);
    store.finishPendingWork();
  }
  EXPECT_EQ(readFile(target), QByteArray("precious"));
  EXPECT_FALSE(QFileInfo(root() + QStringLiteral("/history.json")).isSymLink());
  EXPECT_EQ(readArray(root() + QStringLiteral("/history.json")).size(), 1);
}
