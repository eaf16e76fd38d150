// Saving a movie into the export folder when the application dies part-way
// or the disk fills up: no name ever holds part of a movie, what a killed
// save left is swept at the next launch, and a failure says why.
#include "studio/StudioExportFixtures.h"
#include "studio/StudioModelTestSupport.h"
#include "studio/export/StudioMovieExporter.h"
#include "support/FileSizeLimit.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <csignal>
#include <cstring>
#include <iostream>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace studiotest;

namespace {

QStringList entriesOf(const QString &folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The hidden files of a folder that hold bytes.
QStringList hiddenFilesWithBytes(const QString &folder) {
  QStringList names;
  for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
    if (entry.fileName().startsWith(QLatin1Char('.')) && entry.size() > 0) names << entry.fileName();
  return names;
}

void setChangedAt(const QString &path, const QDateTime &when) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// The save runs in a child process that the test kills with SIGKILL while it
// copies: its source is a pipe the test feeds a first part of, so the copy is
// certainly under way and not yet whole.
TEST(ExportFolderSaves, ASaveKilledWhileItCopiesLeavesNothingUnderTheFinalNameAndIsSweptAtLaunch) {
  QTemporaryDir work;
  const QString folder = work.filePath(QStringLiteral("Exports"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString source = work.filePath(QStringLiteral("render.mov"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    (void)ExportFolderVideoFileActions::saveInto(folder, QUrl::fromLocalFile(source), QStringLiteral("Demo.mov"));
    ::_exit(0);
  }
  const int feed = ::open(QFile::encodeName(source).constData(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(feed, 0);
  const QByteArray firstPart(48 * 1024, 'm');
  ASSERT_EQ(::write(feed, firstPart.constData(), size_t(firstPart.size())), firstPart.size());
  const bool copying = testsupport::waitUntil([&] { return !hiddenFilesWithBytes(folder).isEmpty(); }, 10000);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(feed);
  const QStringList left = entriesOf(folder);
  EXPECT_FALSE(left.contains(QStringLiteral("Demo.mov"))) << "nothing is under the final name before it is whole";
  ASSERT_TRUE(copying) << "the copy holds bytes before it is killed: " << left.join(QStringLiteral(", ")).toStdString();
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(left.size(), 1) << left.join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(ExportFolderVideoFileActions::isPartialName(left.first())) << left.first().toStdString();

  // The next launch, started after the killed run, sweeps what it left.
  EXPECT_EQ(ExportFolderVideoFileActions::sweepInterruptedSaves(folder, QDateTime::currentDateTimeUtc().addSecs(1)), 1);
  EXPECT_TRUE(entriesOf(folder).isEmpty());
}

// Only our own partials are swept, and only those older than the sweeping
// run: one another save is writing now stays, as does everything else.
TEST(ExportFolderSaves, TheLaunchSweepTakesOnlyOldPartialsOfOurOwn) {
  QTemporaryDir folder;
  const QDateTime launch = QDateTime::currentDateTimeUtc();
  struct Entry {
    const char *name;
    bool old;
    bool swept;
  };
  const Entry files[] = {
      {".Demo.mov.glimmora-partial-a1B2c3D4", true, true},
      {".Demo 2.mp4.glimmora-partial-ZZZZ9999", true, true},
      // A save under way since the launch.
      {".Demo.mov.glimmora-partial-NowNow12", false, false},
      // Names that only look alike.
      {".Demo.mov.glimmora-partial-abc", true, false},
      {"Demo.mov.glimmora-partial-a1B2c3D4", true, false},
      {".Demo.mov.a1B2c3D4", true, false},
      {"Demo.mov", true, false},
  };
  for (const Entry &file : files) {
    const QString path = folder.filePath(QString::fromLatin1(file.name));
    testsupport::writeFile(path, "part of a movie");
    setChangedAt(path, file.old ? launch.addSecs(-30) : launch.addSecs(5));
  }
  // A folder and a link under a partial's name are not files of a save.
  ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral(".Folder.glimmora-partial-Dir12345")));
  testsupport::writeFile(folder.filePath(QStringLiteral("kept.mov")), "the user's movie");
  ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("kept.mov")),
                          folder.filePath(QStringLiteral(".Link.mov.glimmora-partial-Link1234"))));

  EXPECT_EQ(ExportFolderVideoFileActions::sweepInterruptedSaves(folder.path(), launch), 2);
  const QStringList left = entriesOf(folder.path());
  for (const Entry &file : files)
    EXPECT_EQ(left.contains(QString::fromLatin1(file.name)), !file.swept) << file.name;
  EXPECT_TRUE(left.contains(QStringLiteral(".Folder.glimmora-partial-Dir12345")));
  EXPECT_TRUE(left.contains(QStringLiteral(".Link.mov.glimmora-partial-Link1234")));
  EXPECT_EQ(testsupport::readFile(folder.filePath(QStringLiteral("kept.mov"))), "the user's movie");
}

// Whether `folder` is a file system of its own (FullDisk mounted one there).
bool isOwnFileSystem(const QString &folder) {
  struct stat inside {}, above {};
  return ::stat(QFile::encodeName(folder).constData(), &inside) == 0 &&
         ::stat(QFile::encodeName(folder + QStringLiteral("/..")).constData(), &above) == 0 && inside.st_dev != above.st_dev;
}

// Fills the file system of `folder` but for `room` bytes.
void leaveRoom(const QString &folder, qint64 room) {
  struct statvfs info {};
  ASSERT_EQ(::statvfs(QFile::encodeName(folder).constData(), &info), 0);
  const qint64 free = qint64(info.f_bavail) * qint64(info.f_frsize);
  ASSERT_GT(free, room);
  testsupport::writeFile(QDir(folder).filePath(QStringLiteral("Earlier.mov")), QByteArray(free - room, 'e'));
}

// A nearly full folder takes the first part of the movie and refuses the
// rest: what the system said about the failing write reaches the message
// (never "Unknown error"), the log says the save failed, and nothing of the
// movie is left in the folder.
TEST(ExportFolderSaves, ANearlyFullFolderNamesTheCauseAndLogsAFailure) {
  QTemporaryDir work;
  // A recording as our recorder writes it.
  const QString movie = work.filePath(QStringLiteral("render.mov"));
  ASSERT_TRUE(QFile::copy(tenSecondScreen(), movie));
  const QString mp4 = work.filePath(QStringLiteral("render.mp4"));
  ASSERT_TRUE(ExportFolderVideoFileActions::save(QUrl::fromLocalFile(movie), QUrl::fromLocalFile(mp4)));
  const qint64 bytes = QFileInfo(movie).size();
  ASSERT_GT(bytes, 64 * 1024) << "a movie larger than the room left";
  testsupport::FullDisk disk(work.filePath(QStringLiteral("Exports")));
  enum class Limit { roomOnTheDisk, fileSizeLimit };
  struct SaveCase {
    const char *name;
    QString source;
    Limit limit;
    int cause;
  };
  const SaveCase cases[] = {
      {"copy_onto_a_nearly_full_disk", movie, Limit::roomOnTheDisk, ENOSPC},
      {"conversion_onto_a_nearly_full_disk", mp4, Limit::roomOnTheDisk, ENOSPC},
      {"copy_past_a_size_limit", movie, Limit::fileSizeLimit, EFBIG},
      {"conversion_past_a_size_limit", mp4, Limit::fileSizeLimit, EFBIG},
  };
  for (const SaveCase &save : cases) {
    QDir(disk.folder()).removeRecursively();
    QDir().mkpath(disk.folder());
    if (save.limit == Limit::roomOnTheDisk) {
      // Only where the test could mount a file system of its own.
      if (!isOwnFileSystem(disk.folder())) {
        std::cout << save.name << " needs a file system the test can mount; not run here\n";
        continue;
      }
      leaveRoom(disk.folder(), 16 * 1024);
    }
    const QStringList before = entriesOf(disk.folder());
    testsupport::LogCapture log;
    std::optional<Result<QUrl>> saved;
    {
      std::optional<testsupport::FileSizeLimit> limit;
      if (save.limit == Limit::fileSizeLimit) limit.emplace(rlim_t(bytes / 2));
      saved = ExportFolderVideoFileActions::saveInto(disk.folder(), QUrl::fromLocalFile(save.source), QStringLiteral("Demo.mov"));
    }
    ASSERT_FALSE(*saved) << save.name;
    const QString message = saved->errorMessage();
    EXPECT_FALSE(message.contains(QStringLiteral("Unknown error"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(save.cause)))) << save.name << ": " << message.toStdString();
    EXPECT_TRUE(message.contains(disk.folder())) << "the folder it could not write to";
    EXPECT_TRUE(log.contains(QStringLiteral("glimmora.studio.export"), QStringLiteral("Export failed"))) << save.name;
    EXPECT_FALSE(log.contains(QStringLiteral("glimmora.studio.export"), QStringLiteral("Export saved"))) << save.name;
    EXPECT_EQ(entriesOf(disk.folder()), before) << save.name;
  }
}

// Through the Studio model: the export's state says why it failed.
TEST(ExportFolderSaves, AnExportIntoAFullFolderFailsWithTheWritesCause) {
  Services services;
  ProjectFolder project;
  auto model = openedModel(services, project.url());
  ASSERT_TRUE(model->isLoaded());
  const QString exports = services.folder.filePath(QStringLiteral("Exports"));
  model->exportMovie();
  ASSERT_EQ(services.exporter.runs.size(), 1u);
  const QUrl rendered = StudioExportFiles::temporaryOutputURL(QStringLiteral("mov"));
  ASSERT_TRUE(QFile::copy(tenSecondScreen(), rendered.toLocalFile()));
  testsupport::LogCapture log;
  {
    // The first part of the movie fits; the rest does not.
    testsupport::FileSizeLimit limit(rlim_t(QFileInfo(rendered.toLocalFile()).size() / 2));
    services.exporter.runs.back().finish(rendered);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model->exportState().isExporting(); }, 10000));
  }
  ASSERT_EQ(model->exportState().kind, RecordingStudioExportState::Kind::failed);
  const QString message = model->exportState().message;
  EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << message.toStdString();
  EXPECT_TRUE(message.contains(exports)) << "the folder it could not write to";
  EXPECT_TRUE(log.contains(QStringLiteral("glimmora.studio.export"), QStringLiteral("Export failed")));
  EXPECT_TRUE(services.notifier.notified.empty()) << "no success is announced";
  EXPECT_TRUE(entriesOf(exports).isEmpty()) << entriesOf(exports).join(QStringLiteral(", ")).toStdString();
}

// The real render and save, end to end below the window: after the line of
// the finished render, the log says that the save failed, and why.
TEST(ExportFolderSaves, TheLogOfARenderThatCouldNotBeSavedEndsWithTheFailure) {
  QTemporaryDir work;
  StudioMovieExporter exporter;
  const auto configuration = exportfixture::plainConfiguration(tenSecondScreen(), QSize(160, 96), 10);
  testsupport::LogCapture log;
  const Result<QUrl> rendered = exporter.exportMovie(configuration, {}, nullptr).result();
  ASSERT_TRUE(rendered) << rendered.errorMessage().toStdString();
  std::optional<Result<QUrl>> saved;
  {
    testsupport::FileSizeLimit limit(rlim_t(QFileInfo(rendered->toLocalFile()).size() / 2));
    saved = ExportFolderVideoFileActions::saveInto(work.filePath(QStringLiteral("Exports")), *rendered,
                                                   QStringLiteral("Demo.mov"));
  }
  QFile::remove(rendered->toLocalFile());
  ASSERT_FALSE(*saved);
  QStringList exportLines;
  for (const auto &message : log.messages())
    if (message.category == QStringLiteral("glimmora.studio.export") && !message.text.contains(QStringLiteral("frames=")))
      exportLines << message.text;
  ASSERT_EQ(exportLines.size(), 2) << exportLines.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(exportLines[0].contains(QStringLiteral("Export completed totalSeconds="))) << "the render";
  EXPECT_TRUE(exportLines[1].contains(QStringLiteral("Export failed after rendering"))) << exportLines[1].toStdString();
  EXPECT_TRUE(exportLines[1].contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << exportLines[1].toStdString();
}

}  // namespace
