#include "annotation/AnnotationWallpaperStore.h"
#include "annotation/AnnotationNetwork.h"
#include "platform/UserDefaults.h"
#include "support/LocalHttpServer.h"
#include "support/TestArchive.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using testsupport::TestArchiveEntry;

QStringList wallpaperFileNames(const QList<AnnotationCustomWallpaper> &wallpapers) {
  QStringList names;
  for (const auto &wallpaper : wallpapers) names.append(QFileInfo(wallpaper.url.toLocalFile()).fileName());
  return names;
}

class WallpaperStoreTest : public testing::Test {
protected:
  void SetUp() override {
    root = testsupport::sandboxHome() + "/wallpapers-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(root + "/pictures");
    defaults = std::make_unique<UserDefaults>(root + "/defaults.json");
  }

  AnnotationWallpaperStore &start(QList<AnnotationWallpaperPack> packs = {}) {
    store = std::make_unique<AnnotationWallpaperStore>(*defaults, root + "/Data/Wallpapers", packs, &network);
    QSignalSpy reloaded(store.get(), &AnnotationWallpaperStore::reloadFinished);
    EXPECT_TRUE(reloaded.wait(5000));
    return *store;
  }

  QString picture(const QString &name) {
    const QString path = root + "/pictures/" + name;
    testsupport::writeFile(path, "image bytes");
    return path;
  }

  QStringList storedPaths() const {
    QStringList paths;
    defaults->waitUntilWritten();
    for (const QJsonValue &value :
         UserDefaults(defaults->filePath()).object(AnnotationWallpaperStore::kRecentPathsKey).value_or(QJsonArray()).toArray())
      paths.append(value.toString());
    return paths;
  }

  // Installs a pack served from the local server and waits for the outcome.
  void install(AnnotationWallpaperStore &wallpapers, const AnnotationWallpaperPack &pack) {
    QSignalSpy finished(&wallpapers, &AnnotationWallpaperStore::installFinished);
    wallpapers.installPack(pack);
    ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
    EXPECT_FALSE(wallpapers.installingPackIDs().contains(pack.id));
  }

  AnnotationWallpaperPack servedPack(const QString &id, const QList<TestArchiveEntry> &entries, int status = 200) {
    const QString archive = root + "/" + id + ".zip";
    testsupport::writeTestArchive(archive, entries);
    server.answer("/packs/" + id + ".zip", {status, testsupport::readFile(archive), {}});
    return {id, "Title", "Subtitle", server.url("/packs/" + id + ".zip"), "Author", QUrl("https://example.com")};
  }

  // A megabyte of zip that inflates to a gigabyte.
  AnnotationWallpaperPack bombPack() {
    const QString archive = root + "/bomb.zip";
    testsupport::writeZipBomb(archive, qint64(1000) << 20);
    server.answer("/packs/bomb.zip", {200, testsupport::readFile(archive), {}});
    return {"bomb", "Title", "Subtitle", server.url("/packs/bomb.zip"), "Author", QUrl("https://example.com")};
  }
  // An answer that announces more than any pack may be.
  AnnotationWallpaperPack oversizedPack() {
    server.answer("/packs/huge.zip", {200, "PK", {{"Content-Length", QByteArray::number((qint64(3) << 30))}}});
    return {"huge", "Title", "Subtitle", server.url("/packs/huge.zip"), "Author", QUrl("https://example.com")};
  }

  QStringList workFolders() const {
    return QDir(QDir::tempPath()).entryList({"Glimmora-Wallpapers-*"}, QDir::AllEntries | QDir::NoDotAndDotDot);
  }

  QString root;
  std::unique_ptr<UserDefaults> defaults;
  AnnotationNetwork network;
  testsupport::LocalHttpServer server;
  std::unique_ptr<AnnotationWallpaperStore> store;
};

TEST_F(WallpaperStoreTest, ImageFileRule) {
  const struct {
    const char *name;
    QString file;
    bool create;
    bool qualifies;
  } cases[] = {
      {"upper-case extension", "Sky.PNG", true, true},
      {"jpeg", "a/b/c.jpeg", true, true},
      {"resource fork", "._Sky.png", true, false},
      {"below __MACOSX", "__MACOSX/deep/Sky.png", true, false},
      {"not an image", "notes.txt", true, false},
      {"missing", "gone.png", false, false},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.name);
    const QString path = root + "/rule/" + row.file;
    if (row.create) testsupport::writeFile(path, "x");
    EXPECT_EQ(AnnotationWallpaperStore::isSupportedImageFile(path), row.qualifies);
  }
}

TEST_F(WallpaperStoreTest, RecentListKeepsTheNewestTwentyFourOnce) {
  auto &wallpapers = start();
  QStringList added;
  for (int i = 0; i < 25; ++i) {
    added.prepend(picture(QStringLiteral("p%1.png").arg(i)));
    wallpapers.addRecentWallpaper(added.first());
  }
  EXPECT_EQ(storedPaths(), added.mid(0, 24));
  EXPECT_EQ(wallpaperFileNames(wallpapers.recentWallpapers()).first(), QStringLiteral("p24.png"));
  EXPECT_EQ(wallpaperFileNames(wallpapers.recentWallpapers()).last(), QStringLiteral("p1.png"));

  // The same file, written another way, changes nothing and starts no rescan.
  testsupport::waitUntil([&] { return false; }, 200);
  QSignalSpy rescans(&wallpapers, &AnnotationWallpaperStore::reloadFinished);
  QSignalSpy changes(&wallpapers, &AnnotationWallpaperStore::recentWallpapersChanged);
  wallpapers.addRecentWallpaper(root + "/pictures/../pictures/./p10.png");
  wallpapers.addRecentWallpaper(root + "/pictures/notes.txt");
  QTest::qWait(200);
  EXPECT_EQ(rescans.count(), 0);
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(storedPaths(), added.mid(0, 24));
}

TEST_F(WallpaperStoreTest, RescanDropsDeletedFilesAndRewritesOnlyThen) {
  const QString kept = picture("kept.png");
  const QString gone = picture("gone.png");
  defaults->set(AnnotationWallpaperStore::kRecentPathsKey, QJsonArray{gone, kept});
  auto &wallpapers = start();
  EXPECT_EQ(wallpaperFileNames(wallpapers.recentWallpapers()), (QStringList{"gone.png", "kept.png"}));

  QSignalSpy writes(defaults.get(), &UserDefaults::valueChanged);
  QSignalSpy reloaded(&wallpapers, &AnnotationWallpaperStore::reloadFinished);
  wallpapers.reload();
  ASSERT_TRUE(reloaded.wait());
  EXPECT_EQ(writes.count(), 0);

  QFile::remove(gone);
  wallpapers.reload();
  ASSERT_TRUE(reloaded.wait());
  EXPECT_EQ(wallpaperFileNames(wallpapers.recentWallpapers()), QStringList{"kept.png"});
  EXPECT_EQ(storedPaths(), QStringList{kept});
}

// A file chosen while a rescan runs stays in the list when that older scan
// publishes its result.
TEST_F(WallpaperStoreTest, AFileChosenDuringARescanIsNeverDropped) {
  const QString older = picture("older.png");
  defaults->set(AnnotationWallpaperStore::kRecentPathsKey, QJsonArray{older});
  auto &wallpapers = start();
  QList<QStringList> shown;
  QObject::connect(&wallpapers, &AnnotationWallpaperStore::recentWallpapersChanged, &wallpapers,
          [&] { shown.append(wallpaperFileNames(wallpapers.recentWallpapers())); });
  QSignalSpy reloaded(&wallpapers, &AnnotationWallpaperStore::reloadFinished);
  // The scan has read the old list before the file is chosen; it publishes after.
  wallpapers.reload();
  QThreadPool::globalInstance()->waitForDone();
  wallpapers.addRecentWallpaper(picture("chosen.png"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return reloaded.count() == 2; }, 5000));
  ASSERT_FALSE(shown.isEmpty());
  for (const QStringList &list : std::as_const(shown)) EXPECT_EQ(list, (QStringList{"chosen.png", "older.png"}));
  EXPECT_EQ(wallpaperFileNames(wallpapers.recentWallpapers()), (QStringList{"chosen.png", "older.png"}));
  EXPECT_EQ(storedPaths(), (QStringList{root + "/pictures/chosen.png", older}));
}

// A window closed while its scan runs takes the store and its settings with
// it; the scan still finishes on its own.
TEST_F(WallpaperStoreTest, AScanOutlivesItsStoreAndSettings) {
  for (int i = 0; i < 3000; ++i) testsupport::writeFile(root + QStringLiteral("/Data/Wallpapers/big/%1.png").arg(i), "x");
  const AnnotationWallpaperPack big{"big", "Title", "Subtitle", QUrl("https://example.com/big.zip"), "Author", {}};
  defaults->set(AnnotationWallpaperStore::kRecentPathsKey, QJsonArray{picture("kept.png")});
  store = std::make_unique<AnnotationWallpaperStore>(*defaults, root + "/Data/Wallpapers", QList{big}, &network);
  store->reload();
  store.reset();
  defaults.reset();
  // Released memory is handed out again at once and scribbled over, so a scan
  // that still reads the settings trips over it instead of reading stale bytes.
  std::vector<std::vector<char>> scribbles;
  for (int round = 0; round < 8; ++round)
    for (std::size_t size = 8; size <= 1024; size += 8) scribbles.emplace_back(size, char(0xA5));
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
}

TEST_F(WallpaperStoreTest, PackImagesAreFoundInNestedFoldersInNameOrder) {
  const QString folder = root + "/pack";
  for (const char *file : {"z/img10.png", "img2.png", "a/b.png", "deep/er/A.png", "._img1.png", "__MACOSX/img0.png", "x.txt"})
    testsupport::writeFile(folder + "/" + file, "x");
  QStringList names;
  for (const QString &path : AnnotationWallpaperStore::wallpaperPaths(folder)) names.append(QFileInfo(path).fileName());
  EXPECT_EQ(names, (QStringList{"A.png", "b.png", "img2.png", "img10.png"}));
}

TEST_F(WallpaperStoreTest, InstalledPackIsListedAndLeavesNoWorkFolder) {
  const auto pack = servedPack("aurora", {{"Aurora/one.png", "1"}, {"Aurora/two.jpg", "2"}, {"README.txt", "hi"}});
  auto &wallpapers = start({pack});
  EXPECT_TRUE(wallpapers.installedWallpapersByPackID().value("aurora").isEmpty());
  install(wallpapers, pack);
  EXPECT_TRUE(wallpapers.packErrorsByID().isEmpty()) << wallpapers.packErrorsByID().value("aurora").toStdString();
  EXPECT_EQ(wallpaperFileNames(wallpapers.installedWallpapersByPackID().value("aurora")),
            (QStringList{"one.png", "two.jpg"}));
  EXPECT_TRUE(QFileInfo(wallpapers.wallpapersDirectory() + "/aurora/README.txt").isFile());
  EXPECT_EQ(workFolders(), QStringList());

  // A second install replaces the first copy.
  server.answer("/packs/aurora.zip", [&](const auto &) {
    const QString archive = root + "/second.zip";
    testsupport::writeTestArchive(archive, {{"three.webp", "3"}});
    return testsupport::LocalHttpServer::Response{200, testsupport::readFile(archive), {}};
  });
  install(wallpapers, pack);
  EXPECT_EQ(wallpaperFileNames(wallpapers.installedWallpapersByPackID().value("aurora")), QStringList{"three.webp"});
}

TEST_F(WallpaperStoreTest, FailedInstallsStoreTheirTextAndPlaceNothing) {
  const struct {
    const char *name;
    AnnotationWallpaperPack pack;
    QString error;
  } cases[] = {
      {"HTTP 404", servedPack("missing", {{"a.png", "1"}}, 404), "Download failed with HTTP 404."},
      {"no image", servedPack("empty", {{"notes.txt", "1"}}), "No supported images were found in this pack."},
      {"escaping entry", servedPack("evil", {{"a.png", "1"}, {"../../escaped.png", "x"}}),
       "Could not unpack the wallpaper pack. The archive entry \"../../escaped.png\" cannot be unpacked safely."},
      {"unsafe id", {"../up", "", "", server.url("/packs/evil.zip"), "", {}},
       "Could not unpack the wallpaper pack. The pack's name is not valid."},
      {"local file", {"local", "", "", QUrl("file:///etc/passwd"), "", {}},
       "Only secure (https) addresses are downloaded."},
      {"plain http", {"plain", "", "", QUrl("http://example.com/pack.zip"), "", {}},
       "Only secure (https) addresses are downloaded."},
      {"compression bomb", bombPack(), "Could not unpack the wallpaper pack. The archive unpacks to more than 100 times its own size."},
      {"announced beyond the cap", oversizedPack(), "The download is larger than 1074 MB and was stopped."},
  };
  auto &wallpapers = start();
  for (const auto &row : cases) {
    SCOPED_TRACE(row.name);
    install(wallpapers, row.pack);
    EXPECT_EQ(wallpapers.packErrorsByID().value(row.pack.id), row.error);
    EXPECT_FALSE(QFileInfo::exists(wallpapers.wallpapersDirectory() + "/" + row.pack.id));
    EXPECT_EQ(workFolders(), QStringList());
  }
  EXPECT_FALSE(QFileInfo::exists(root + "/escaped.png"));
  EXPECT_FALSE(QFileInfo::exists(root + "/Data/escaped.png"));
  EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + "/escaped.png"));
}

TEST_F(WallpaperStoreTest, SecondInstallOfARunningPackChangesNothing) {
  const auto pack = servedPack("slow", {{"a.png", "1"}});
  auto &wallpapers = start({pack});
  QSignalSpy finished(&wallpapers, &AnnotationWallpaperStore::installFinished);
  QSignalSpy installing(&wallpapers, &AnnotationWallpaperStore::installingPackIDsChanged);
  wallpapers.installPack(pack);
  wallpapers.installPack(pack);
  ASSERT_TRUE(finished.wait(10000));
  QTest::qWait(200);
  EXPECT_EQ(finished.count(), 1);
  EXPECT_EQ(installing.count(), 2);
  EXPECT_EQ(server.requests().size(), 1);
}

}  // namespace
