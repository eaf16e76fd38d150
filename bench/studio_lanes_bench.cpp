// The Studio's reading of an edited recording against ffmpeg decoding the
// same file, and waveform peaks of a long track. Prints one line per figure.
#include "media/EditedSource.h"
#include "media/TestMovie.h"
#include "studio/lanes/RecordingAudioClip.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv) {
  QGuiApplication application(argc, argv);
  QTemporaryDir folder;
  const QString movie = folder.filePath(QStringLiteral("edited-1080p60.mp4"));
  testmovie::Recipe recipe;
  recipe.size = {1920, 1080};
  recipe.fps = 60;
  recipe.seconds = 20;
  recipe.audio = false;
  if (!testmovie::write(movie, recipe)) return 1;

  // Ten segments of the 20 s movie at mixed speeds, with cuts between them.
  using namespace std::chrono_literals;
  std::vector<EditedSegment> segments;
  const double speeds[] = {1, 2, 1.5, 1, 3, 1, 4, 2, 1, 8};
  for (int i = 0; i < 10; ++i)
    segments.push_back({MovieMicros(i * 2'000'000), MovieMicros(i * 2'000'000 + 1'800'000), speeds[i]});

  auto opened = EditedSource::open(movie, segments, MovieReader::Streams::video);
  if (!opened) return 1;
  auto &source = *opened;
  QElapsedTimer timer;
  timer.start();
  int frames = 0;
  const auto total = source->duration();
  for (MovieMicros t{0}; t < total; t += MovieMicros(1'000'000 / 60)) {
    if (!source->videoFrame(t)) return 1;
    ++frames;
  }
  const double editedSeconds = timer.nsecsElapsed() / 1e9;

  timer.restart();
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-threads"),
                                          QStringLiteral("0"), QStringLiteral("-i"), movie, QStringLiteral("-f"),
                                          QStringLiteral("null"), QStringLiteral("-")});
  ffmpeg.waitForFinished(-1);
  const double ffmpegSeconds = timer.nsecsElapsed() / 1e9;
  const double editedFps = frames / editedSeconds;
  const double ffmpegFps = recipe.fps * recipe.seconds / ffmpegSeconds;
  std::printf("EditedSource: %d frames in %.2f s = %.1f fps\n", frames, editedSeconds, editedFps);
  std::printf("ffmpeg to null: %d frames in %.2f s = %.1f fps\n", int(recipe.fps * recipe.seconds), ffmpegSeconds, ffmpegFps);
  std::printf("ratio: %.2f\n", editedFps / ffmpegFps);

  const QString track = folder.filePath(QStringLiteral("track-10min.m4a"));
  testmovie::Recipe sound;
  sound.video = false;
  sound.seconds = 600;
  if (!testmovie::write(track, sound)) return 1;
  timer.restart();
  const auto peaks = RecordingAudioPeaks::load(track);
  std::printf("peaks of a 10-minute track: %zu values in %.2f s\n", peaks.size(), timer.nsecsElapsed() / 1e9);
  return 0;
}
