// How fast a movie is read: pictures decoded and converted per second at the
// sizes recordings have, sequentially and after seeks.
#include "media/MovieReader.h"
#include "media/TestMovie.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString benchMovie(QSize size) {
  static QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("bench-%1x%2.mov").arg(size.width()).arg(size.height()));
  if (!QFile::exists(path)) {
    testmovie::Recipe recipe;
    recipe.size = size;
    recipe.fps = 30;
    recipe.seconds = 2;
    testmovie::write(path, recipe);
  }
  return path;
}

void BM_MovieReaderSequential(benchmark::State &state) {
  const QSize size(int(state.range(0)), int(state.range(1)));
  const QString path = benchMovie(size);
  qint64 frames = 0;
  for (auto _ : state) {
    auto reader = MovieReader::open(path, {MovieReader::Streams::video});
    if (!reader) {
      state.SkipWithError("cannot open");
      return;
    }
    while (auto frame = reader.value()->nextVideoFrame()) {
      benchmark::DoNotOptimize(frame->image.constBits());
      ++frames;
    }
  }
  state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MovieReaderSequential)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void BM_MovieReaderSeek(benchmark::State &state) {
  auto reader = MovieReader::open(benchMovie(QSize(1920, 1080)), {MovieReader::Streams::video});
  if (!reader) {
    state.SkipWithError("cannot open");
    return;
  }
  int step = 0;
  for (auto _ : state) {
    // Times in the middle of key-frame groups, the costly case.
    (void)reader.value()->seek(MovieMicros(qint64((step++ * 733) % 1900) * 1000));
    benchmark::DoNotOptimize(reader.value()->nextVideoFrame());
  }
}
BENCHMARK(BM_MovieReaderSeek)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
