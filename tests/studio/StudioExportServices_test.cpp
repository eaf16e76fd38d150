#include "studio/export/DesktopExportNotifier.h"
#include "studio/export/ExportFolderVideoFileActions.h"
#include "studio/export/LauncherExportProgress.h"
#include "studio/export/ProbedReplacementAudioLoader.h"
#include "studio/exportsettings/RecordingStudioExporter.h"
#include "studio/export/StudioExportFiles.h"

#include "media/MovieProbe.h"
#include "media/TestMovie.h"
#include "platform/AppPaths.h"
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QtConcurrent/QtConcurrentRun>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString writtenMovie(const QString &path, testmovie::Recipe recipe = {}) {
  QString error;
  EXPECT_TRUE(testmovie::write(path, recipe, &error)) << error.toStdString();
  return path;
}

// The major brand of an ISO media file: "qt  " for QuickTime, "isom" and the like for MPEG-4.
QByteArray majorBrand(const QString &path) { return testsupport::readFile(path).mid(8, 4); }

TEST(ExportFolderVideoFileActions, ATakenNameGetsTheNextFreeNumber) {
  QTemporaryDir source;
  QTemporaryDir folder;
  const QString movie = writtenMovie(source.filePath("render.mov"));
  testsupport::writeFile(folder.filePath("Demo.mov"), "old");
  testsupport::writeFile(folder.filePath("Demo 1.mov"), "older");
  const auto saved = ExportFolderVideoFileActions::saveInto(folder.path(), QUrl::fromLocalFile(movie), QString("Demo.mov"));
  ASSERT_TRUE(saved) << saved.errorMessage().toStdString();
  EXPECT_EQ(saved->toLocalFile(), folder.filePath("Demo 2.mov"));
  EXPECT_EQ(testsupport::readFile(saved->toLocalFile()), testsupport::readFile(movie));
  EXPECT_EQ(testsupport::readFile(folder.filePath("Demo.mov")), "old");
  EXPECT_TRUE(QFile::exists(movie)) << "the source stays in place";
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3) << "no partial file is left beside it";
}

TEST(ExportFolderVideoFileActions, AnotherContainerInTheNameRewrapsThePackets) {
  QTemporaryDir source;
  QTemporaryDir folder;
  const QString movie = writtenMovie(source.filePath("Screen Recording.mov"));
  ASSERT_EQ(majorBrand(movie), "qt  ");
  const auto mp4 = ExportFolderVideoFileActions::saveInto(folder.path(), QUrl::fromLocalFile(movie), QString("Clip.MP4"));
  ASSERT_TRUE(mp4) << mp4.errorMessage().toStdString();
  EXPECT_NE(majorBrand(mp4->toLocalFile()), "qt  ");
  const auto probed = MovieProbe::probe(mp4->toLocalFile());
  ASSERT_TRUE(probed);
  EXPECT_TRUE(probed->hasVideo());

  const auto m4v = ExportFolderVideoFileActions::saveInto(folder.path(), QUrl::fromLocalFile(movie), QString("Clip.m4v"));
  ASSERT_TRUE(m4v);
  EXPECT_EQ(testsupport::readFile(m4v->toLocalFile()), testsupport::readFile(movie)) << "an unknown extension copies";

  const auto unnamed = ExportFolderVideoFileActions::saveInto(folder.path(), *mp4, std::nullopt);
  ASSERT_TRUE(unnamed);
  EXPECT_EQ(QFileInfo(unnamed->toLocalFile()).fileName(), "Clip.mov");
  EXPECT_EQ(majorBrand(unnamed->toLocalFile()), "qt  ");
}

TEST(ExportFolderVideoFileActions, AMissingSourceFailsAndLeavesNothing) {
  QTemporaryDir folder;
  const auto saved = ExportFolderVideoFileActions::saveInto(folder.path(), QUrl::fromLocalFile(folder.filePath("gone.mov")),
                                                            QString("Gone.mov"));
  EXPECT_FALSE(saved);
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ExportFolderVideoFileActions, AMovieIsNeverSavedOntoItself) {
  QTemporaryDir folder;
  const QString movie = writtenMovie(folder.filePath("Demo.mov"));
  const QByteArray original = testsupport::readFile(movie);
  for (const QString &same : {movie, folder.filePath("sub/../Demo.mov")}) {
    QDir(folder.path()).mkdir("sub");
    const auto saved = ExportFolderVideoFileActions::save(QUrl::fromLocalFile(movie), QUrl::fromLocalFile(same));
    ASSERT_FALSE(saved) << same.toStdString();
    EXPECT_EQ(saved.errorMessage(), "A movie cannot be saved over itself.");
  }
  EXPECT_EQ(testsupport::readFile(movie), original);
}

TEST(ExportFolderVideoFileActions, AFailedSaveLeavesTheFileThereWhole) {
  QTemporaryDir folder;
  testsupport::writeFile(folder.filePath("Broken.mov"), "not a movie");
  testsupport::writeFile(folder.filePath("Kept.mp4"), "the user's movie");
  const auto saved = ExportFolderVideoFileActions::save(QUrl::fromLocalFile(folder.filePath("Broken.mov")),
                                                        QUrl::fromLocalFile(folder.filePath("Kept.mp4")));
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.errorMessage(), "This recording could not be converted to MP4.");
  EXPECT_EQ(testsupport::readFile(folder.filePath("Kept.mp4")), "the user's movie");
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no partial file beside it";
}

TEST(ExportFolderVideoFileActions, SavesAtTheSameTimeNeverShareAName) {
  QTemporaryDir source;
  QTemporaryDir folder;
  const QString movie = writtenMovie(source.filePath("render.mov"));
  std::vector<QFuture<Result<QUrl>>> saves;
  for (int i = 0; i < 12; ++i)
    saves.push_back(QtConcurrent::run([&] {
      return ExportFolderVideoFileActions::saveInto(folder.path(), QUrl::fromLocalFile(movie), QString("Demo.mov"));
    }));
  QSet<QString> names;
  for (auto &save : saves) {
    const auto saved = save.result();
    ASSERT_TRUE(saved) << saved.errorMessage().toStdString();
    names.insert(saved->toLocalFile());
  }
  EXPECT_EQ(names.size(), 12);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 12);
  for (const QString &name : names) EXPECT_EQ(testsupport::readFile(name), testsupport::readFile(movie));
}

TEST(LauncherExportProgress, ShowsTheMeanOfTheRegisteredExports) {
  LauncherExportProgress dock;
  const QUuid first = dock.beginTask();
  const QUuid second = dock.beginTask();
  dock.update(first, 0.2);
  dock.update(second, 0.6);
  EXPECT_NEAR(*dock.shownProgress(), 0.4, 1e-12);
  dock.update(second, 1.3);
  EXPECT_EQ(dock.progressByTask().value(second), 1.0);
  dock.update(first, -0.1);
  EXPECT_EQ(dock.progressByTask().value(first), 0.0);
  dock.endTask(first);
  EXPECT_NEAR(*dock.shownProgress(), 1.0, 1e-12);
  dock.endTask(second);
  EXPECT_FALSE(dock.shownProgress());
  dock.update(second, 0.5);
  EXPECT_FALSE(dock.shownProgress()) << "a late update does not bring the bar back";
  EXPECT_TRUE(dock.progressByTask().isEmpty());
}

TEST(StudioExportFiles, RendersLiveInTheFolderSweptAtLaunch) {
  const QUrl output = StudioExportFiles::temporaryOutputURL(QStringLiteral("mov"));
  ASSERT_TRUE(output.isLocalFile());
  EXPECT_TRUE(AppPaths::isInside(output.toLocalFile(), AppPaths::temporaryDirectory()));
  EXPECT_TRUE(output.fileName().endsWith(".mov"));
  EXPECT_EQ(QUuid::fromString(QFileInfo(output.toLocalFile()).completeBaseName()).isNull(), false);
  testsupport::writeFile(output.toLocalFile(), "left over");
  AppPaths::sweepTemporaryDirectory();
  EXPECT_FALSE(QFile::exists(output.toLocalFile()));
}

TEST(RecordingStudioExporter, ErrorsReadAsTheirMessages) {
  using Error = RecordingStudioExporter::ExportError;
  EXPECT_EQ(RecordingStudioExporter::failure(Error::writerFailed).message, "Writing the exported video failed.");
  EXPECT_EQ(RecordingStudioExporter::failure(Error::writerFailed, QString("Disk full")).message, "Disk full");
  EXPECT_EQ(RecordingStudioExporter::failure(Error::noVideoTrack).message, "The recording has no video track.");
  EXPECT_TRUE(RecordingStudioExporter::isCancellation(RecordingStudioExporter::failure(Error::cancelled)));
  EXPECT_FALSE(RecordingStudioExporter::isCancellation(RecordingStudioExporter::failure(Error::writerFailed)));
}

TEST(ProbedReplacementAudioLoader, AcceptsOnlyFilesWithSound) {
  QTemporaryDir folder;
  testmovie::Recipe withSound;
  withSound.video = false;
  withSound.seconds = 2;
  const auto loaded = ProbedReplacementAudioLoader::loadNow(
      QUrl::fromLocalFile(writtenMovie(folder.filePath("voice.m4a"), withSound)), QStringLiteral("voice.m4a"));
  ASSERT_TRUE(loaded);
  EXPECT_NEAR(loaded->duration, 2, 0.1);
  EXPECT_EQ(loaded->displayName, "voice.m4a");

  testmovie::Recipe silent;
  silent.audio = false;
  EXPECT_FALSE(ProbedReplacementAudioLoader::loadNow(QUrl::fromLocalFile(writtenMovie(folder.filePath("mute.mov"), silent)),
                                                    QStringLiteral("mute.mov")));
  testsupport::writeFile(folder.filePath("text.wav"), "not sound");
  EXPECT_FALSE(ProbedReplacementAudioLoader::loadNow(QUrl::fromLocalFile(folder.filePath("text.wav")), "text.wav"));
}

// A notification server on the test session bus that keeps what it was sent.
class FakeNotificationServer final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
  QStringList summaries;
  QStringList bodies;
  QList<QStringList> actions;

public Q_SLOTS:
  Q_SCRIPTABLE uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
                           const QStringList &actionList, const QVariantMap &, int) {
    summaries << summary;
    bodies << body;
    actions << actionList;
    return uint(summaries.size());
  }
};

TEST(DesktopExportNotifier, PostsExportCompleteWithTheFileNameOnly) {
  if (!testsupport::haveSessionBus()) GTEST_SKIP() << "needs a session bus (the test script provides one)";
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.interface()->isServiceRegistered("org.freedesktop.Notifications").value())
    GTEST_SKIP() << "a notification server already runs on this bus";
  FakeNotificationServer server;
  ASSERT_TRUE(bus.registerObject("/org/freedesktop/Notifications", &server, QDBusConnection::ExportScriptableSlots));
  ASSERT_TRUE(bus.registerService("org.freedesktop.Notifications"));
  {
    DesktopExportNotifier notifier;
    notifier.notifySuccess(QUrl::fromLocalFile("/home/someone/Movies/<i>Demo & Co.mov"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !server.summaries.isEmpty(); }));
  }
  bus.unregisterService("org.freedesktop.Notifications");
  bus.unregisterObject("/org/freedesktop/Notifications");
  EXPECT_EQ(server.summaries.value(0), "Export Complete");
  EXPECT_EQ(server.bodies.value(0), "&lt;i&gt;Demo &amp; Co.mov has been saved.") << "a file name is never markup";
  EXPECT_TRUE(server.actions.value(0).contains("default"));
}

// The desktop's services on a connection of their own, as another program
// on the session bus: a notification server that can report a click, a file
// manager that keeps what it was asked to show, and a listener of the
// launcher's progress.
class StubNotifications final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
  uint lastID = 0;

public Q_SLOTS:
  Q_SCRIPTABLE uint Notify(const QString &, uint, const QString &, const QString &, const QString &, const QStringList &,
                           const QVariantMap &, int) {
    return ++lastID;
  }
};

class StubFileManager final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
  QStringList shown;

public Q_SLOTS:
  Q_SCRIPTABLE void ShowItems(const QStringList &uris, const QString &) { shown << uris; }
};

class LauncherListener final : public QObject {
  Q_OBJECT
public:
  QList<QVariantMap> updates;

public Q_SLOTS:
  void update(const QString &, const QVariantMap &properties) { updates << properties; }
};

class DesktopServices : public testing::Test {
protected:
  void SetUp() override {
    if (!testsupport::haveSessionBus()) GTEST_SKIP() << "needs a session bus (the test script provides one)";
    // The tests run side by side in processes of their own on one session bus:
    // each holds the desktop's names alone, or one would answer another's calls.
    ASSERT_TRUE(m_busNames.lock()) << m_busNames.error();
    m_desktop = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "desktop"));
    ASSERT_TRUE(m_desktop->isConnected());
  }
  void TearDown() override {
    if (!m_desktop) return;
    for (const QString &name : m_names) m_desktop->unregisterService(name);
    QDBusConnection::disconnectFromBus("desktop");
  }
  bool serve(const QString &name, const QString &path, QObject *object) {
    if (QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value()) return false;
    m_names << name;
    return m_desktop->registerObject(path, object, QDBusConnection::ExportScriptableSlots) && m_desktop->registerService(name);
  }
  QLockFile m_busNames{sharedLockPath()};
  std::unique_ptr<QDBusConnection> m_desktop;
  QStringList m_names;

private:
  static QString sharedLockPath() {
    const QString base = qEnvironmentVariable("GLIMMORA_TEST_TMP", QStringLiteral("/tmp"));
    return base + QStringLiteral("/glimmora-desktop-services.lock");
  }
};

TEST_F(DesktopServices, ClickingTheNotificationShowsTheFileInTheFileManager) {
  StubNotifications notifications;
  StubFileManager fileManager;
  if (!serve("org.freedesktop.Notifications", "/org/freedesktop/Notifications", &notifications) ||
      !serve("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", &fileManager))
    GTEST_SKIP() << "a notification server or file manager already runs on this bus";
  QTemporaryDir folder;
  const QString saved = folder.filePath("Demo export.mov");
  testsupport::writeFile(saved, "movie");
  DesktopExportNotifier notifier;
  notifier.notifySuccess(QUrl::fromLocalFile(saved));
  ASSERT_TRUE(testsupport::waitUntil([&] { return notifications.lastID > 0; }));
  testsupport::waitUntil([] { return false; }, 100);
  m_desktop->send(QDBusMessage::createSignal("/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                             "ActionInvoked")
                  << notifications.lastID << QString("default"));
  ASSERT_TRUE(testsupport::waitUntil([&] { return !fileManager.shown.isEmpty(); }));
  EXPECT_EQ(fileManager.shown, QStringList{QUrl::fromLocalFile(saved).toString(QUrl::FullyEncoded)});

  // Closing the notification is no click: nothing more is shown.
  m_desktop->send(QDBusMessage::createSignal("/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                             "ActionInvoked")
                  << notifications.lastID << QString("dismiss"));
  testsupport::waitUntil([] { return false; }, 200);
  EXPECT_EQ(fileManager.shown.size(), 1);
}

// Receives the folders the desktop would open.
class OpenedFolders final : public QObject {
  Q_OBJECT
public:
  QList<QUrl> opened;
public Q_SLOTS:
  void open(const QUrl &url) { opened << url; }
};

TEST_F(DesktopServices, WithoutAFileManagerOrAFileTheFolderOpens) {
  if (QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.FileManager1").value())
    GTEST_SKIP() << "a file manager runs on this bus";
  OpenedFolders folders;
  QDesktopServices::setUrlHandler("file", &folders, "open");
  QTemporaryDir folder;
  const QString kept = folder.filePath("Kept.mov");
  testsupport::writeFile(kept, "movie");
  DesktopExportNotifier notifier;
  notifier.reveal(kept);
  StubFileManager fileManager;
  ASSERT_TRUE(serve("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", &fileManager));
  notifier.reveal(folder.filePath("Moved away.mov"));
  QDesktopServices::unsetUrlHandler("file");
  EXPECT_EQ(folders.opened, (QList<QUrl>{QUrl::fromLocalFile(folder.path()), QUrl::fromLocalFile(folder.path())}))
      << "no file manager; then a file that is gone";
  EXPECT_TRUE(fileManager.shown.isEmpty());
}

TEST_F(DesktopServices, TheLauncherHearsTheMeanProgressAndItsEnd) {
  LauncherListener listener;
  ASSERT_TRUE(m_desktop->connect(QString(), "/app/glimmora/Glimmora/LauncherEntry", "com.canonical.Unity.LauncherEntry",
                                 "Update", &listener, SLOT(update(QString, QVariantMap))));
  LauncherExportProgress dock;
  const QUuid first = dock.beginTask();
  const QUuid second = dock.beginTask();
  dock.update(first, 0.2);
  dock.update(second, 0.6);
  dock.endTask(first);
  dock.endTask(second);
  ASSERT_TRUE(testsupport::waitUntil([&] { return listener.updates.size() >= 6; }));
  EXPECT_NEAR(listener.updates[3].value("progress").toDouble(), 0.4, 1e-9);
  EXPECT_TRUE(listener.updates[3].value("progress-visible").toBool());
  EXPECT_NEAR(listener.updates[4].value("progress").toDouble(), 0.6, 1e-9);
  EXPECT_FALSE(listener.updates[5].value("progress-visible").toBool()) << "hidden when the last export ends";
}

}  // namespace

#include "StudioExportServices_test.moc"
