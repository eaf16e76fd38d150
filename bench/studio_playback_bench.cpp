// Plays a 1920 × 1080, 60 frames a second recording edited into five
// segments at speeds 1 to 8, with a camera movie in step and two added audio
// clips, for SECONDS of wall time: pictures presented per second and the
// largest distance between a presented picture and the clock it follows.
// Usage: studio_playback_bench [SECONDS] [WORK_FOLDER]
#include "media/EditedMoviePlayer.h"
#include "media/TestMovie.h"
#include "studio/lanes/RecordingAudioClip.h"
#include "studio/model/RecordingAudioClipPlaybackInput.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

using namespace std::chrono_literals;

// Editor seconds of each segment, and its speed.
constexpr double kSegmentSeconds = 12;
constexpr double kSpeeds[] = {1, 2, 4, 6, 8};

QString generated(const QString &folder, const QString &name, const testmovie::Recipe &recipe) {
  const QString path = QDir(folder).filePath(name);
  if (QFile::exists(path)) return path;
  std::fprintf(stderr, "writing %s\n", qPrintable(path));
  QString error;
  if (!testmovie::write(path + QStringLiteral(".partial.mov"), recipe, &error)) {
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(error));
    std::exit(1);
  }
  QFile::rename(path + QStringLiteral(".partial.mov"), path);
  return path;
}

std::shared_ptr<PlaybackAudioInput> clipInput(const QString &file, double start, double trimStart, double trimEnd,
                                              double editDuration) {
  RecordingAudioClip clip;
  clip.id = QUuid::createUuid();
  clip.start = start;
  clip.trimStart = trimStart;
  clip.trimEnd = trimEnd;
  clip.fileDuration = 30;
  clip.volume = 0.8;
  clip.fadeIn = 0.5;
  clip.fadeOut = 0.5;
  const auto placements = RecordingAudioClipMixer::place({clip}, editDuration);
  const auto envelopes = RecordingAudioClipMixer::envelopes({clip}, placements);
  return RecordingAudioClipPlaybackInput::open(file, placements.front(), envelopes.front());
}

}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 60;
  const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath() + QStringLiteral("/glimmora-playback-bench");
  QDir().mkpath(folder);

  double sourceSeconds = 0;
  for (const double speed : kSpeeds) sourceSeconds += kSegmentSeconds * speed;
  testmovie::Recipe screen;
  screen.size = QSize(1920, 1080);
  screen.fps = 60;
  screen.seconds = sourceSeconds;
  testmovie::Recipe camera;
  camera.size = QSize(1280, 720);
  camera.fps = 30;
  camera.seconds = sourceSeconds;
  camera.audio = false;
  testmovie::Recipe tone;
  tone.video = false;
  tone.seconds = 30;
  tone.toneHz = 660;
  const QString screenPath = generated(folder, QStringLiteral("screen-1080p60.mov"), screen);
  const QString cameraPath = generated(folder, QStringLiteral("camera-720p30.mov"), camera);
  const QString tonePath = generated(folder, QStringLiteral("tone.m4a"), tone);

  EditedMoviePlayer::Program program;
  program.screenPath = screenPath;
  double at = 0;
  for (const double speed : kSpeeds) {
    const double length = kSegmentSeconds * speed;
    program.segments.push_back({MovieMicros(std::llround(at * 1e6)), MovieMicros(std::llround((at + length) * 1e6)), speed});
    at += length;
  }
  program.cameraPath = cameraPath;
  program.cameraOffset = 1500ms;
  const double editSeconds = kSegmentSeconds * std::size(kSpeeds);
  program.audioInputs = {clipInput(tonePath, 5, 0, 10, editSeconds), clipInput(tonePath, 30, 5, 25, editSeconds)};

  EditedMoviePlayer::Options options;
  options.usesSoundOutput = qgetenv("GLIMMORA_BENCH_SILENT") != "1";
  EditedMoviePlayer player(options);
  if (auto opened = player.open(program, 0s); !opened) {
    std::fprintf(stderr, "cannot open: %s\n", qPrintable(opened.errorMessage()));
    return 1;
  }
  QObject::connect(&player, &EditedMoviePlayer::ended, &app, &QCoreApplication::quit);
  QTimer::singleShot(500, &player, [&] {
    player.resetStatistics();
    player.play();
  });
  QElapsedTimer wall;
  QTimer::singleShot(500, [&] { wall.start(); });
  QTimer::singleShot(int(500 + seconds * 1000), &app, &QCoreApplication::quit);
  app.exec();
  const double elapsed = double(wall.elapsed()) / 1000;
  const auto statistics = player.statistics();
  std::printf("clock %s\n", player.followsSoundOutput() ? "sound_output" : "wall");
  std::printf("played_seconds %.2f\n", elapsed);
  std::printf("presented_frames %lld\n", static_cast<long long>(statistics.presentedFrames));
  std::printf("presented_per_second %.2f\n", double(statistics.presentedFrames) / elapsed);
  std::printf("largest_offset_ms %.2f\n", double(statistics.largestOffset.count()) / 1000);
  std::printf("one_frame_ms %.2f\n", 1000.0 / 60);
  return 0;
}
