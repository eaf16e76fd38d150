// A sound added to a recording through the timeline's Media button, then
// dragged along its lane until it runs past the end of the recording: the
// block stops at the end of the content and its waveform keeps the lane's
// seconds, so each burst of the sound is drawn under the time it plays.
#include "GlimmoraProcess.h"

#include "support/RecordedMovie.h"

#include <QDBusPendingCall>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace e2e;

namespace {

QString audioLaneProject() {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/data/Glimmora/Recordings");
  const QStringList names = QDir(folder).entryList({QStringLiteral("*.glimmora-rec")}, QDir::Dirs);
  return names.size() == 1 ? folder + QLatin1Char('/') + names.first() : QString();
}

QJsonObject audioLaneJson(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

// Bursts of tone in an otherwise silent sound, in seconds of the file.
constexpr double kBursts[] = {0.5, 2.0, 3.5};

// The sound a user adds: the system sound of a movie our recorder's writer
// made, with its tone sounding in short bursts, taken out of the movie as
// the M4A file a sound editor would leave.
QString burstySound() {
  recordedmovie::Recipe recipe;
  recipe.size = QSize(160, 120);
  recipe.seconds = 6;
  recipe.microphone = false;
  recipe.flashes.assign(std::begin(kBursts), std::end(kBursts));
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/sounds");
  QDir(folder).removeRecursively();
  const auto recorded = recordedmovie::record(folder + QStringLiteral("/bursts.mov"), recipe);
  if (!recorded) return {};
  const QString sound = folder + QStringLiteral("/Bursts.m4a");
  int exitCode = -1;
  run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), recorded->path,
                                 QStringLiteral("-vn"), QStringLiteral("-c:a"), QStringLiteral("copy"), sound},
      &exitCode);
  return exitCode == 0 && QFileInfo::exists(sound) ? sound : QString();
}

bool audioNear(QColor a, QColor b, int tolerance) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

struct ShownBlock {
  int left = 0;
  int right = 0;  // the last column of the block
  std::vector<double> bursts;  // centres of the runs of tall bars, from the block's left edge
};

// The audio block in a screenshot: its extent along the row `fillRow`, where
// only its fill shows, and, past its label (`skip` columns) and short of its
// trailing handle, the runs of bars that rise above the dots of silence in
// the waveform band between `bandTop` and `bandBottom`. Bars stand a few
// columns apart; a gap of more than a bar's step ends a run.
ShownBlock shownBlock(const QImage &shot, QPoint inside, int fillRow, int bandTop, int bandBottom, int skip) {
  ShownBlock block;
  const QColor fill = shot.pixelColor(inside.x(), fillRow);
  int left = inside.x(), right = inside.x();
  while (left > 0 && audioNear(shot.pixelColor(left - 1, fillRow), fill, 10)) --left;
  while (right + 1 < shot.width() && audioNear(shot.pixelColor(right + 1, fillRow), fill, 10)) ++right;
  block.left = left;
  block.right = right;
  int runStart = -1, lastTall = -1;
  for (int x = left + skip; x <= right - 12; ++x) {
    int inked = 0;
    for (int y = bandTop; y <= bandBottom; ++y)
      if (!audioNear(shot.pixelColor(x, y), fill, 24)) ++inked;
    if (inked < 4) continue;
    if (runStart >= 0 && x - lastTall > 5) {
      block.bursts.push_back((runStart + lastTall) / 2.0 - left);
      runStart = -1;
    }
    if (runStart < 0) runStart = x;
    lastTall = x;
  }
  if (runStart >= 0) block.bursts.push_back((runStart + lastTall) / 2.0 - left);
  return block;
}

// Where the dock's parts stand in a 1360 × 1040 Studio window, from its inside's top left.
const QPoint kAddButton(69, 767);
const QPoint kMediaButton(313, 766);
constexpr int kLaneLeft = 41;
constexpr int kLaneRight = 1030;
constexpr int kAudioBlockTop = 999;

TEST(StudioAudioLane, ASoundCutAtTheEndOfTheRecordingKeepsTheLanesSeconds) {
  int exitCode = -1;
  run(QStringLiteral("pactl"), {QStringLiteral("info")}, &exitCode);
  if (exitCode != 0) GTEST_SKIP() << "no sound server";
  const QString sound = burstySound();
  ASSERT_FALSE(sound.isEmpty());
  QDir(testsupport::sandboxHome() + QStringLiteral("/data/Glimmora")).removeRecursively();
  xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40")});
  GlimmoraProcess app((writeDefaults(R"({"glimmora.welcomeDone": true, "poboEnabled": false, "poboSideTab": false, "playSounds": false,)"
                                     R"( "recordingSystemAudio": true, "revealExportInFinder": false,)"
                                     R"( "afterCapture.recording.openVideoEditor": true, "afterCapture.recording.showOverlay": false})"),
                       QStringList{QStringLiteral("--autostart")}));
  ASSERT_TRUE(app.waitForService());
  QDBusPendingCall begin = callIntent(QStringLiteral("StartScreenRecording"));
  ASSERT_TRUE(finished(begin) && !begin.isError());
  ASSERT_TRUE(testsupport::waitUntil([] { return QFileInfo::exists(audioLaneProject() + QStringLiteral("/screen.mov")); }, 15000));
  pause(4000);
  QDBusPendingCall stop = callIntent(QStringLiteral("StopScreenRecording"));
  ASSERT_TRUE(finished(stop) && !stop.isError());
  const QString project = audioLaneProject();
  ASSERT_TRUE(testsupport::waitUntil([] { return !studioMainWindow().isEmpty(); }, 20000));
  ASSERT_TRUE(testsupport::waitUntil(
      [&] { return audioLaneJson(project + QStringLiteral("/project.json")).contains(QStringLiteral("lastOpenedAt")); },
      20000));
  const QString window = studioMainWindow();
  pause(2500);
  xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QStringLiteral("200"), QStringLiteral("0")});
  xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QStringLiteral("1360"), QStringLiteral("1040")});
  pause(800);
  const QRect frame = clientArea(window);
  const auto draft = [&] { return audioLaneJson(project + QStringLiteral("/edit.draft.json")); };
  const auto dump = [&] { return QJsonDocument(draft()).toJson().toStdString(); };
  const auto clip = [&] { return draft().value(QStringLiteral("audioClips")).toArray().at(0).toObject(); };
  screenshot(QStringLiteral("audio-lane-opened"));

  // "+" opens the add tools; "Media" adds at the playhead (the start), the file typed into the dialog.
  clickScreen(frame.topLeft() + kAddButton);
  pause(600);
  screenshot(QStringLiteral("audio-lane-add-tools"));
  clickScreen(frame.topLeft() + kMediaButton);
  ASSERT_TRUE(waitForWindow(QStringLiteral("Images and GIFs go over the video; audio plays under it."), 5000));
  pause(500);
  screenshot(QStringLiteral("audio-lane-dialog"));
  xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), sound});
  xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return !clip().isEmpty(); }, 10000)) << dump();
  pause(1500);
  screenshot(QStringLiteral("audio-lane-added"));
  const double duration = draft().value(QStringLiteral("clips")).toArray().at(0).toObject().value(QStringLiteral("sourceEnd")).toDouble();
  ASSERT_GT(duration, 2.5) << dump();
  ASSERT_NEAR(clip().value(QStringLiteral("trimEnd")).toDouble(), duration, 0.05) << "added to fit the recording: " << dump();

  // Dragged right by a quarter of the lane: the sound now runs past the end.
  const int laneY = frame.top() + kAudioBlockTop + 6;
  const QPoint grab(frame.left() + kLaneLeft + 200, laneY);
  xdotool({QStringLiteral("mousemove"), QString::number(grab.x()), QString::number(grab.y())});
  pause(200);
  xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
  for (int step = 1; step <= 10; ++step) {
    xdotool({QStringLiteral("mousemove"), QString::number(grab.x() + step * (kLaneRight - kLaneLeft) / 40),
             QString::number(grab.y())});
    pause(40);
  }
  xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return clip().value(QStringLiteral("start")).toDouble() > 0.5; }, 5000)) << dump();
  xdotool({QStringLiteral("mousemove"), QString::number(frame.left() + 600), QString::number(frame.top() + 300)});
  pause(1200);
  screenshot(QStringLiteral("audio-lane-past-the-end"));
  const double start = clip().value(QStringLiteral("start")).toDouble();
  const double trimStart = clip().value(QStringLiteral("trimStart")).toDouble();
  const double trimEnd = clip().value(QStringLiteral("trimEnd")).toDouble();
  ASSERT_GT(start + trimEnd - trimStart, duration + 0.5) << dump();

  const QImage shot(testsupport::outputDir(QStringLiteral("e2e")) + QStringLiteral("/audio-lane-past-the-end.png"));
  ASSERT_FALSE(shot.isNull());
  // The block's top: where the column through its trailing part first turns
  // from the lane's light ground to the block's dark fill.
  const int probe = frame.left() + kLaneRight - 30;
  int top = -1;
  for (int y = frame.top() + kAudioBlockTop - 20; y < frame.top() + kAudioBlockTop + 20 && top < 0; ++y)
    if (audioNear(shot.pixelColor(probe, y + 1), shot.pixelColor(probe, y + 8), 6) &&
        !audioNear(shot.pixelColor(probe, y + 1), shot.pixelColor(probe, y - 4), 60))
      top = y;
  ASSERT_GE(top, 0) << "no block in the audio lane";
  const ShownBlock block = shownBlock(shot, QPoint(probe, top + 26), top + 26, top + 13, top + 25, 70);
  const double width = block.right - block.left + 1;
  // The block ends with the content, and a second of the lane is as wide as before.
  EXPECT_NEAR(block.right, frame.left() + kLaneRight, 3) << "cut at the end of the content";
  EXPECT_NEAR(block.left, frame.left() + kLaneLeft + start * (kLaneRight - kLaneLeft) / duration, 5)
      << "placed at its start (the fill starts a pixel or two inside the rounded edge)";
  const double pointsPerSecond = width / (duration - start);
  // Each burst of the file under the time it plays: bursts past the cut are not drawn.
  std::vector<double> expected;
  for (double burst : kBursts) {
    const double shown = (burst + recordedmovie::kFlashSeconds / 2 - trimStart) * pointsPerSecond * (width - 4) / width + 2;
    if (shown > 70 && shown < width - 12) expected.push_back(shown);
  }
  ASSERT_GE(expected.size(), 2u);
  ASSERT_EQ(block.bursts.size(), expected.size()) << "bursts drawn at " << ::testing::PrintToString(block.bursts)
                                                  << ", expected at " << ::testing::PrintToString(expected) << " in a block from "
                                                  << block.left << " to " << block.right << ", top " << top;
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(block.bursts[i], expected[i], 8) << "burst " << i;

  xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
  ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo::exists(project + QStringLiteral("/edit.json")); }, 5000));
  EXPECT_EQ(app.terminate(), 0);
}

}  // namespace
