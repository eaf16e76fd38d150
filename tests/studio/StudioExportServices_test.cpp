#include "studio/export/DesktopExportNotifier.h"
#include "studio/export/ExportFolderVideoFileActions.h"
#include "studio/export/LauncherExportProgress.h"
#include "studio/export/ProbedReplacementAudioLoader.h"
#include "studio/export/RecordingStudioExporter.h"
#include "studio/export/StudioExportFiles.h"

#include "media/MovieProbe.h"
#include "media/TestMovie.h"
#include "platform/AppPaths.h"
#include "support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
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

}  // namespace

#include "StudioExportServices_test.moc"
