// Screen recordings started and stopped over D-Bus, as another program would,
// against the built application, the test X server and the test sound server.
#include "GlimmoraProcess.h"

#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

// A fresh data folder: no project and no history of an earlier test.
void forgetRecordings() { QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively(); }

struct RecordingGlimmora {
  RecordingGlimmora()
      : process((writeDefaults(R"({"glimmora.welcomeDone": true, "playSounds": false, "recordingSystemAudio": true,)"
                               R"( "afterCapture.recording.openVideoEditor": false, "afterCapture.recording.showOverlay": false})"),
                 QStringList{QStringLiteral("--autostart")})) {}
  GlimmoraProcess process;
};

QString recordingsFolder() { return testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings"); }

QStringList projectFolders() {
  QStringList folders;
  for (const QString &name : QDir(recordingsFolder()).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs))
    folders << recordingsFolder() + QLatin1Char('/') + name;
  return folders;
}

bool callRecordingIntent(const QString &method) {
  QDBusInterface intents(kService, QStringLiteral("/app/glimmora/Glimmora"), QStringLiteral("app.glimmora.Intents"));
  intents.setTimeout(30000);
  QDBusPendingCall call = intents.asyncCall(method);
  if (!testsupport::waitUntil([&] { return call.isFinished(); }, 30000)) return false;
  if (call.isError()) ADD_FAILURE() << call.error().message().toStdString();
  return !call.isError();
}

// The streams ffprobe finds, one "type:channels" each.
QStringList probedStreams(const QString &movie) {
  const QString out = run(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                                      QStringLiteral("stream=codec_type,channels"), QStringLiteral("-of"),
                                                      QStringLiteral("csv=p=0"), movie});
  return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}

QJsonObject readJson(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

bool soundServerRuns() {
  int exitCode = -1;
  run(QStringLiteral("pactl"), {QStringLiteral("info")}, &exitCode);
  return exitCode == 0;
}

const QByteArray kSoundServerClient("/libpulse.so");
const QByteArray kQtMultimedia("/libQt6Multimedia.so");

}  // namespace

// A login launch records nothing and plays nothing: the sound server's client
// and Qt's multimedia library, with the codecs they bring, stay unloaded until
// the first recording takes the computer's sound, which then lands in the movie.
TEST(RecordingIntents, TheSoundServersClientComesWithTheFirstRecordingOfSound) {
  if (!soundServerRuns()) GTEST_SKIP() << "no sound server";
  forgetRecordings();
  RecordingGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  pause(1500);
  EXPECT_FALSE(mapsFile(app.process.pid(), kSoundServerClient));
  EXPECT_FALSE(mapsFile(app.process.pid(), kQtMultimedia));

  ASSERT_TRUE(callRecordingIntent(QStringLiteral("StartScreenRecording")));
  ASSERT_TRUE(testsupport::waitUntil([] {
    const QStringList folders = projectFolders();
    return folders.size() == 1 && QFileInfo::exists(folders[0] + QStringLiteral("/screen.mov"));
  }, 15000));
  EXPECT_TRUE(testsupport::waitUntil([&] { return mapsFile(app.process.pid(), kSoundServerClient); }, 10000));
  pause(1500);
  ASSERT_TRUE(callRecordingIntent(QStringLiteral("StopScreenRecording")));
  const QString folder = projectFolders().value(0);
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(folder + QStringLiteral("/capture.json")); }, 20000));
  EXPECT_EQ(probedStreams(folder + QStringLiteral("/screen.mov")), (QStringList{QStringLiteral("video"), QStringLiteral("audio,2")}));
  EXPECT_EQ(app.process.terminate(), 0);
}

TEST(RecordingIntents, ARecordingOfTheDisplayLandsInAProjectAndTheHistory) {
  if (!soundServerRuns()) GTEST_SKIP() << "no sound server";
  forgetRecordings();
  xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40")});
  RecordingGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  ASSERT_TRUE(callRecordingIntent(QStringLiteral("StartScreenRecording")));
  ASSERT_TRUE(testsupport::waitUntil([] {
    const QStringList folders = projectFolders();
    return folders.size() == 1 && QFileInfo::exists(folders[0] + QStringLiteral("/screen.mov"));
  }, 15000));
  pause(800);
  xdotool({QStringLiteral("mousemove"), QStringLiteral("640"), QStringLiteral("360")});
  xdotool({QStringLiteral("click"), QStringLiteral("1")});
  pause(400);
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+t")});
  pause(1800);
  ASSERT_TRUE(callRecordingIntent(QStringLiteral("StopScreenRecording")));
  const QString folder = projectFolders().value(0);
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(folder + QStringLiteral("/capture.json")); }, 20000));
  ASSERT_TRUE(testsupport::waitUntil([] { return e2e::historyRecords().size() == 1; }, 10000));

  EXPECT_EQ(probedStreams(folder + QStringLiteral("/screen.mov")), (QStringList{QStringLiteral("video"), QStringLiteral("audio,2")}));
  const QJsonObject manifest = readJson(folder + QStringLiteral("/capture.json"));
  for (const char *key : {"version", "createdAt", "duration", "pixelWidth", "pixelHeight", "pixelScale",
                          "includesSystemAudio", "includesMicrophone"})
    EXPECT_TRUE(manifest.contains(QLatin1String(key))) << key;
  EXPECT_NEAR(manifest.value(QStringLiteral("duration")).toDouble(), 3.0, 0.8);
  EXPECT_TRUE(manifest.value(QStringLiteral("includesSystemAudio")).toBool());

  const QJsonObject input = readJson(folder + QStringLiteral("/input.json"));
  const QJsonArray presses = input.value(QStringLiteral("presses")).toArray();
  ASSERT_GE(presses.size(), 2);
  const QJsonObject press = presses.first().toObject();
  EXPECT_NEAR(press.value(QStringLiteral("x")).toDouble(), 640.0 / 1920, 0.002);
  EXPECT_NEAR(press.value(QStringLiteral("y")).toDouble(), 360.0 / 1080, 0.002);
  EXPECT_NEAR(press.value(QStringLiteral("time")).toDouble(), 0.8, 0.6);
  const QJsonArray keystrokes = input.value(QStringLiteral("keystrokes")).toArray();
  ASSERT_EQ(keystrokes.size(), 1);
  EXPECT_EQ(keystrokes.first().toObject().value(QStringLiteral("key")).toString(), QStringLiteral("T"));
  EXPECT_EQ(keystrokes.first().toObject().value(QStringLiteral("modifiers")).toArray(),
            (QJsonArray{QStringLiteral("Ctrl"), QStringLiteral("Shift")}));

  const QJsonObject record = e2e::historyRecords().first().toObject();
  EXPECT_EQ(record.value(QStringLiteral("kind")).toString(), QStringLiteral("video"));
  EXPECT_EQ(app.process.terminate(), 0);
}

// A recording of the whole display gives the bar's place to the hot key: the
// key that stops the recording is ours, and no caption of it ends the movie.
TEST(RecordingIntents, TheHotKeyStopsADisplayRecordingWithoutACaptionOfItself) {
  forgetRecordings();
  xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40")});
  RecordingGlimmora app;
  ASSERT_TRUE(app.process.waitForService());
  ASSERT_TRUE(callRecordingIntent(QStringLiteral("StartScreenRecording")));
  ASSERT_TRUE(testsupport::waitUntil([] {
    const QStringList folders = projectFolders();
    return folders.size() == 1 && QFileInfo::exists(folders[0] + QStringLiteral("/screen.mov"));
  }, 15000));
  pause(800);
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+t")});
  pause(1200);
  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+4")});
  const QString folder = projectFolders().value(0);
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(folder + QStringLiteral("/capture.json")); }, 20000))
      << "the hot key stopped the recording";
  const QJsonArray keystrokes = readJson(folder + QStringLiteral("/input.json")).value(QStringLiteral("keystrokes")).toArray();
  ASSERT_EQ(keystrokes.size(), 1) << QJsonDocument(keystrokes).toJson().toStdString();
  EXPECT_EQ(keystrokes.first().toObject().value(QStringLiteral("key")).toString(), QStringLiteral("T"));
  EXPECT_EQ(keystrokes.first().toObject().value(QStringLiteral("modifiers")).toArray(),
            (QJsonArray{QStringLiteral("Ctrl"), QStringLiteral("Shift")}));
  EXPECT_EQ(app.process.terminate(), 0);
}

TEST(RecordingIntents, AKilledRecordingPlaysAndIsRecoveredAtTheNextLaunch) {
  forgetRecordings();
  QString folder;
  {
    RecordingGlimmora app;
    ASSERT_TRUE(app.process.waitForService());
    ASSERT_TRUE(callRecordingIntent(QStringLiteral("StartScreenRecording")));
    ASSERT_TRUE(testsupport::waitUntil([&] {
      folder = projectFolders().value(0);
      return !folder.isEmpty() && QFileInfo::exists(folder + QStringLiteral("/screen.mov"));
    }, 15000));
    pause(800);
    // What the user does meanwhile is journalled beside the movie.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("480"), QStringLiteral("270")});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    pause(300);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+t")});
    // Long enough for the first fragments to reach the disk.
    pause(3400);
    ::kill(pid_t(app.process.pid()), SIGKILL);
  }
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/input.journal")));
  const QString movie = folder + QStringLiteral("/screen.mov");
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/capture.json")));
  const QStringList streams = probedStreams(movie);
  ASSERT_FALSE(streams.isEmpty()) << "the movie opens";
  EXPECT_EQ(streams.first(), QStringLiteral("video"));
  int decoded = -1;
  run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-xerror"),
                                 QStringLiteral("-i"), movie, QStringLiteral("-frames:v"), QStringLiteral("2"),
                                 QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")},
      &decoded);
  EXPECT_EQ(decoded, 0) << "its pictures decode";

  RecordingGlimmora relaunched;
  ASSERT_TRUE(relaunched.process.waitForService());
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(folder + QStringLiteral("/capture.json")); }, 20000));
  ASSERT_TRUE(testsupport::waitUntil([] { return e2e::historyRecords().size() == 1; }, 10000));
  EXPECT_GT(readJson(folder + QStringLiteral("/capture.json")).value(QStringLiteral("duration")).toDouble(), 1.5);
  // The pointer and the keys come back from the journal.
  const QJsonObject input = readJson(folder + QStringLiteral("/input.json"));
  const QJsonArray presses = input.value(QStringLiteral("presses")).toArray();
  ASSERT_GE(presses.size(), 2);
  EXPECT_NEAR(presses.first().toObject().value(QStringLiteral("x")).toDouble(), 480.0 / 1920, 0.002);
  EXPECT_NEAR(presses.first().toObject().value(QStringLiteral("y")).toDouble(), 270.0 / 1080, 0.002);
  const QJsonArray keystrokes = input.value(QStringLiteral("keystrokes")).toArray();
  ASSERT_EQ(keystrokes.size(), 1);
  EXPECT_EQ(keystrokes.first().toObject().value(QStringLiteral("key")).toString(), QStringLiteral("T"));
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/input.journal")));
  const QString pid = QString::number(relaunched.process.pid());
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return !run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), pid}).isEmpty(); },
      10000))
      << "the recovery alert is on screen";
  screenshot(QStringLiteral("recovery-alert"));
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  EXPECT_EQ(relaunched.process.terminate(), 0);
}

TEST(RecordingIntents, ARecordingKilledInItsFirstSecondLeavesNothingAfterTheNextLaunch) {
  forgetRecordings();
  QString folder;
  {
    RecordingGlimmora app;
    ASSERT_TRUE(app.process.waitForService());
    ASSERT_TRUE(callRecordingIntent(QStringLiteral("StartScreenRecording")));
    ASSERT_TRUE(testsupport::waitUntil([&] {
      folder = projectFolders().value(0);
      return !folder.isEmpty() && QFileInfo::exists(folder + QStringLiteral("/screen.mov"));
    }, 15000));
    ::kill(pid_t(app.process.pid()), SIGKILL);
  }
  ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("/screen.mov"))) << "the folder a kill leaves";
  RecordingGlimmora relaunched;
  ASSERT_TRUE(relaunched.process.waitForService());
  EXPECT_TRUE(testsupport::waitUntil([&] { return !QFileInfo::exists(folder); }, 20000)) << "swept at the next launch";
  pause(500);
  EXPECT_TRUE(e2e::historyRecords().isEmpty()) << "nothing came back";
  EXPECT_EQ(relaunched.process.terminate(), 0);
}
