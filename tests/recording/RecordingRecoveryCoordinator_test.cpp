#include "recording/RecordingRecoveryCoordinator.h"

#include "media/MovieProbe.h"
#include "media/MovieWriter.h"
#include "recording/PointerCaptureFile.h"
#include "support/FakeRecordingPorts.h"
#include "support/FakeRecordingServices.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <sys/stat.h>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// A small movie of `seconds`, with the audio tracks' channel counts given.
void writeRecoveryMovie(const QString &path, double seconds, const QList<int> &audioChannels = {}) {
  MovieWriterSettings settings;
  settings.path = path;
  settings.videoSize = QSize(64, 48);
  settings.videoBitRate = 500'000;
  settings.expectedFrameRate = 30;
  settings.preset = QStringLiteral("ultrafast");
  settings.videoQueueCapacity = 100000;
  for (int channels : audioChannels) settings.audioTracks.append({channels, 48000, 96000});
  auto writer = MovieWriter::create(settings);
  ASSERT_TRUE(writer.ok()) << writer.errorMessage().toStdString();
  QImage frame(64, 48, QImage::Format_RGB32);
  frame.fill(Qt::darkMagenta);
  const int frames = int(seconds * 30) + 1;
  for (int i = 0; i < frames; ++i) (*writer)->appendVideo(frame, MovieWriter::Micros(qint64(i * 1e6 / 30)));
  for (int track = 0; track < audioChannels.size(); ++track) {
    const std::vector<float> silence(size_t(48000 * seconds) * size_t(audioChannels[track]), 0.0f);
    (*writer)->appendAudio(track, silence.data(), int(48000 * seconds), MovieWriter::Micros(0));
  }
  ASSERT_TRUE((*writer)->finish().ok());
}

// A crash in the middle of writing a fragment: its box begins, its data never ends.
void appendPartialFragment(const QString &path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write(QByteArray("\0\0\x10\0moof", 8) + QByteArray(300, 'x'));
}

// A movie as a recording killed before its first fragment leaves it.
void writeHeaderOnlyMovie(const QString &path) {
  writeRecoveryMovie(path, 1);
  const QByteArray movie = readFile(path);
  const qsizetype firstFragment = movie.indexOf("moof") - 4;
  ASSERT_GT(firstFragment, 0);
  writeFile(path, movie.left(firstFragment));
}

class RecoveryTest : public testing::Test {
protected:
  void SetUp() override {
    QDir(RecordingSessionStore::recordingsDirectory()).removeRecursively();
  }
  void TearDown() override {
    QDir(RecordingSessionStore::recordingsDirectory()).removeRecursively();
  }

  static RecordingSession folder(const QString &name) {
    const QString path = RecordingSessionStore::recordingsDirectory() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return RecordingSession{QUrl::fromLocalFile(path)};
  }

  int recover() {
    std::optional<int> rebuilt;
    RecordingRecoveryCoordinator::recoverInterruptedRecordings(pool, host, recordingAlerts,
                                                               [&](int count) { rebuilt = count; });
    EXPECT_TRUE(testsupport::waitUntil([&] { return rebuilt.has_value(); }, 20000));
    return rebuilt.value_or(-1);
  }

  testsupport::FakeRecordingRecoveryHost host;
  QThreadPool pool;
  QList<RecordingSession> &imported = host.imported;
  testsupport::FakeRecordingAlerts recordingAlerts;
  QList<RecordingAlert> &alerts = recordingAlerts.shown;
  std::optional<QUrl> &active = host.active;
};

TEST_F(RecoveryTest, RebuildsTheManifestFromTheMovieAndItsFolderName) {
  const RecordingSession session = folder(QStringLiteral("Glimmora_2025-03-07-14-05-09_3F9A1C.glimmora-rec"));
  writeRecoveryMovie(session.filePath(QStringLiteral("screen.mov")), 2, {2, 1});
  writeFile(session.filePath(QStringLiteral("input.json")), "{}");
  EXPECT_EQ(recover(), 1);
  const auto manifest = CaptureManifest::read(session.filePath(QStringLiteral("capture.json")));
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->createdAt, QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9)).toUTC());
  EXPECT_NEAR(manifest->duration, 2.0, 0.1);
  EXPECT_EQ(manifest->pixelWidth, 64);
  EXPECT_EQ(manifest->pixelHeight, 48);
  EXPECT_TRUE(manifest->includesSystemAudio);
  EXPECT_TRUE(manifest->includesMicrophone);
  EXPECT_FALSE(manifest->pointerSynthesized);
  EXPECT_FALSE(manifest->source);
  EXPECT_EQ(readFile(session.filePath(QStringLiteral("input.json"))), QByteArray("{}")) << "other files stay";
  EXPECT_EQ(imported, QList<RecordingSession>{session});
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_EQ(alerts[0].message, QStringLiteral("Recovered an interrupted recording"));
  EXPECT_EQ(alerts[0].information,
            QStringLiteral("The playable footage was preserved in History and can be reopened in Glimmora Studio."));
  EXPECT_EQ(alerts[0].buttons, QStringList{"OK"});
}

TEST_F(RecoveryTest, CountsEveryRebuiltFolderInOneAlertAndReplacesABrokenManifest) {
  for (const char *name : {"A.glimmora-rec", "B.glimmora-rec", "C.glimmora-rec"})
    writeRecoveryMovie(folder(QString::fromLatin1(name)).filePath(QStringLiteral("screen.mov")), 1);
  writeFile(folder(QStringLiteral("B.glimmora-rec")).filePath(QStringLiteral("capture.json")), R"({"version":1})");
  EXPECT_EQ(recover(), 3);
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_EQ(alerts[0].message, QStringLiteral("Recovered 3 interrupted recordings"));
  const auto manifest = CaptureManifest::read(folder(QStringLiteral("B.glimmora-rec")).filePath(QStringLiteral("capture.json")));
  ASSERT_TRUE(manifest);
  EXPECT_FALSE(manifest->includesSystemAudio);
  EXPECT_FALSE(manifest->includesMicrophone);
}

TEST_F(RecoveryTest, LeavesWholeRunningAndForeignFoldersAlone) {
  const RecordingSession whole = folder(QStringLiteral("Whole.glimmora-rec"));
  writeRecoveryMovie(whole.filePath(QStringLiteral("screen.mov")), 1);
  const QByteArray manifest =
      R"({"createdAt":"2025-03-07T13:05:09Z","duration":9,"includesMicrophone":false,"includesSystemAudio":false,)"
      R"("pixelHeight":1,"pixelScale":1,"pixelWidth":1,"version":1})";
  writeFile(whole.filePath(QStringLiteral("capture.json")), manifest);
  const RecordingSession running = folder(QStringLiteral("Running.glimmora-rec"));
  writeRecoveryMovie(running.filePath(QStringLiteral("screen.mov")), 1);
  appendPartialFragment(running.filePath(QStringLiteral("screen.mov")));
  const QByteArray runningMovie = readFile(running.filePath(QStringLiteral("screen.mov")));
  active = running.directoryURL;
  const RecordingSession garbage = folder(QStringLiteral("Garbage.glimmora-rec"));
  writeFile(garbage.filePath(QStringLiteral("screen.mov")), "not a movie");

  EXPECT_EQ(recover(), 0);
  EXPECT_TRUE(alerts.isEmpty());
  EXPECT_TRUE(imported.isEmpty());
  EXPECT_EQ(readFile(whole.filePath(QStringLiteral("capture.json"))), manifest);
  EXPECT_EQ(readFile(running.filePath(QStringLiteral("screen.mov"))), runningMovie) << "a movie being written is never cut";
  EXPECT_EQ(readFile(garbage.filePath(QStringLiteral("screen.mov"))), QByteArray("not a movie"));
  for (const RecordingSession &session : {running, garbage})
    EXPECT_FALSE(QFileInfo::exists(session.filePath(QStringLiteral("capture.json")))) << session.path().toStdString();
}

TEST_F(RecoveryTest, AFolderWhoseRecordingNeverGotFootageIsRemovedUnlessItHoldsWork) {
  // Killed in its first seconds: the movie's header, its journal and its reserve.
  const RecordingSession early = folder(QStringLiteral("Early.glimmora-rec"));
  writeHeaderOnlyMovie(early.filePath(QStringLiteral("screen.mov")));
  writeFile(early.filePath(QStringLiteral("input.journal")), "{}\n");
  writeFile(early.filePath(QStringLiteral("finish.reserve")), QByteArray(4096, '\0'));
  // Killed between the two writes of its header: "ftyp" and nothing more.
  const RecordingSession inHeader = folder(QStringLiteral("InHeader.glimmora-rec"));
  const QString inHeaderMovie = inHeader.filePath(QStringLiteral("screen.mov"));
  writeHeaderOnlyMovie(inHeaderMovie);
  const QByteArray header = readFile(inHeaderMovie);
  ASSERT_EQ(header.mid(4, 4), QByteArray("ftyp"));
  writeFile(inHeaderMovie, header.left(quint8(header[3])));
  const RecordingSession tiny = folder(QStringLiteral("Tiny.glimmora-rec"));
  writeRecoveryMovie(tiny.filePath(QStringLiteral("screen.mov")), 0.05);
  const RecordingSession worked = folder(QStringLiteral("Worked.glimmora-rec"));
  writeHeaderOnlyMovie(worked.filePath(QStringLiteral("screen.mov")));
  writeFile(worked.filePath(QStringLiteral("edit.json")), "{}");

  EXPECT_EQ(recover(), 0);
  EXPECT_TRUE(alerts.isEmpty());
  EXPECT_TRUE(imported.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(early.path()));
  EXPECT_FALSE(QFileInfo::exists(inHeader.path()));
  EXPECT_FALSE(QFileInfo::exists(tiny.path()));
  EXPECT_TRUE(QFileInfo::exists(worked.filePath(QStringLiteral("edit.json"))));
  EXPECT_FALSE(QFileInfo::exists(worked.filePath(QStringLiteral("capture.json"))));
}

TEST_F(RecoveryTest, AnUndecodableManifestIsKeptAsideBeforeItIsRebuilt) {
  const RecordingSession session = folder(QStringLiteral("Broken.glimmora-rec"));
  writeRecoveryMovie(session.filePath(QStringLiteral("screen.mov")), 1);
  const QByteArray broken = R"({"version":1,"pointerSynthesized":true,"source":{"appName":"Editor"},"cameraLeadIn":0.4)";
  writeFile(session.filePath(QStringLiteral("capture.json")), broken);
  EXPECT_EQ(recover(), 1);
  EXPECT_EQ(readFile(session.filePath(QStringLiteral("capture.json.recovery"))), broken);
  EXPECT_TRUE(CaptureManifest::read(session.filePath(QStringLiteral("capture.json"))));
}

// What may stand in a manifest's place: none of it may stop a launch, and each is kept.
struct HostileManifest {
  const char *name;
  std::function<void(const QString &path)> plant;
  std::function<bool(const QFileInfo &kept)> keptAsPlanted;
};

class RecoveryOfHostileManifests : public RecoveryTest, public testing::WithParamInterface<HostileManifest> {};

TEST_P(RecoveryOfHostileManifests, AreKeptAsideAndTheRecordingIsRebuilt) {
  const RecordingSession session = folder(QStringLiteral("Hostile.glimmora-rec"));
  writeRecoveryMovie(session.filePath(QStringLiteral("screen.mov")), 1);
  GetParam().plant(session.filePath(QStringLiteral("capture.json")));
  EXPECT_EQ(recover(), 1);
  EXPECT_TRUE(CaptureManifest::read(session.filePath(QStringLiteral("capture.json"))));
  EXPECT_TRUE(GetParam().keptAsPlanted(QFileInfo(session.filePath(QStringLiteral("capture.json.recovery")))));
}

INSTANTIATE_TEST_SUITE_P(
    Plants, RecoveryOfHostileManifests,
    testing::Values(
        HostileManifest{"linkToADevice",
                        [](const QString &path) { QFile::link(QStringLiteral("/dev/zero"), path); },
                        [](const QFileInfo &kept) { return kept.isSymLink() && kept.symLinkTarget() == "/dev/zero"; }},
        HostileManifest{"pipe", [](const QString &path) { ::mkfifo(QFile::encodeName(path).constData(), 0600); },
                        [](const QFileInfo &kept) { return kept.exists() && !kept.isFile() && !kept.isDir(); }},
        HostileManifest{"hugeDocument",
                        [](const QString &path) {
                          QFile file(path);
                          if (file.open(QIODevice::WriteOnly)) file.resize(200'000'000);
                        },
                        [](const QFileInfo &kept) { return kept.size() == 200'000'000; }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RecoveryTest, TheInputIsRebuiltFromTheJournalAndAFragmentCutShortGoes) {
  const RecordingSession session = folder(QStringLiteral("Journal.glimmora-rec"));
  const QString movie = session.filePath(QStringLiteral("screen.mov"));
  writeRecoveryMovie(movie, 3);
  const QByteArray whole = readFile(movie);
  appendPartialFragment(movie);
  writeFile(session.filePath(QStringLiteral("input.journal")),
            R"({"captureRect":[0,0,1600,1200],"journal":1,"pixelHeight":48,"pixelWidth":64,"tracksDynamicGeometry":false})"
            "\n"
            R"({"sessionStart":50})"
            "\n"
            R"({"sample":[50,400,300,"move",null]})"
            "\n"
            R"({"press":[51,800,600,0,"down",null]})"
            "\n"
            R"({"press":[51.1,800,600,0,"up",null]})"
            "\n"
            R"({"keystroke":[52,["⌘"],"T"]})"
            "\n"
            R"({"press":[59,800,600,0,"down",nu)");
  EXPECT_EQ(recover(), 1);
  EXPECT_EQ(readFile(movie), whole) << "the movie ends where its last whole fragment ends";
  const auto manifest = CaptureManifest::read(session.filePath(QStringLiteral("capture.json")));
  ASSERT_TRUE(manifest);
  EXPECT_NEAR(manifest->duration, 3.0, 0.1);
  const auto input = PointerCaptureFile::read(session.filePath(QStringLiteral("input.json")));
  ASSERT_TRUE(input);
  EXPECT_TRUE(input->isSanitized);
  ASSERT_EQ(input->presses.size(), 2);
  EXPECT_NEAR(input->presses[0].time, 1.0, 1e-6);
  EXPECT_NEAR(input->presses[0].x, 0.5, 1e-6);
  EXPECT_NEAR(input->presses[0].y, 0.5, 1e-6);
  ASSERT_EQ(input->keystrokes.size(), 1);
  EXPECT_NEAR(input->keystrokes[0].time, 2.0, 1e-6);
  EXPECT_EQ(input->keystrokes[0].key, QStringLiteral("T"));
  EXPECT_FALSE(QFileInfo::exists(session.filePath(QStringLiteral("input.journal")))) << "the journal has served";
}

TEST(RecoveryRules, ReadsTheDateOfAFolderNameOnly) {
  EXPECT_EQ(RecordingRecoveryCoordinator::dateFromFolderName(QStringLiteral("Glimmora_2025-03-07-23-59-59_3F9A1C.glimmora-rec")),
            QDateTime(QDate(2025, 3, 7), QTime(23, 59, 59)).toUTC());
  EXPECT_FALSE(RecordingRecoveryCoordinator::dateFromFolderName(QStringLiteral("Mine.glimmora-rec")));
  EXPECT_FALSE(RecordingRecoveryCoordinator::dateFromFolderName(QStringLiteral("Glimmora_2025-13-07-23-59-59_3F9A1C.glimmora-rec")));
}

}  // namespace
