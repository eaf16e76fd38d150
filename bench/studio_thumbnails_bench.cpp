// The timeline's filmstrip of a recording: the 32 thumbnails of level 0 made
// as the store asks for them (batches of eight, the newest first), against
// the same frames taken the plain way, a seek for each at the reader's own
// number of decoding threads. Wall and processor milliseconds of both, and
// the ratio. Takes a recording the application made (bench/studio-preview-bench.sh
// keeps one with GLIMMORA_BENCH_KEEP_MOVIE=<file>).
// Usage: studio_thumbnails_bench MOVIE [RUNS]
#include "ProcessCpuTime.h"
#include "media/MovieProbe.h"
#include "media/MovieReader.h"
#include "studio/lanes/RecordingTimelineThumbnailStore.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using Store = RecordingTimelineThumbnailStore;

struct Cost {
  double wallMs = 0;
  double cpuMs = 0;
  int made = 0;
};

// Level 0 in the store's batches: the newest eight requests first.
std::vector<std::vector<Store::Request>> levelZeroBatches(double duration) {
  std::vector<Store::Request> queue;
  for (int index = 0; index < Store::kLevelZeroSlots; ++index) queue.push_back(Store::request({0, index}, duration));
  std::vector<std::vector<Store::Request>> batches;
  while (!queue.empty()) {
    const std::size_t taken = std::min(Store::kBatchSize, queue.size());
    batches.emplace_back(queue.end() - std::ptrdiff_t(taken), queue.end());
    queue.erase(queue.end() - std::ptrdiff_t(taken), queue.end());
  }
  return batches;
}

template <typename Make>
Cost measure(Make make) {
  QElapsedTimer wall;
  const double cpu = processCpuMilliseconds();
  wall.start();
  Cost cost;
  cost.made = make();
  cost.wallMs = double(wall.nsecsElapsed()) / 1e6;
  cost.cpuMs = processCpuMilliseconds() - cpu;
  return cost;
}

}  // namespace

int main(int argc, char **argv) {
  QGuiApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: studio_thumbnails_bench MOVIE [RUNS]\n");
    return 2;
  }
  const QString movie = QString::fromLocal8Bit(argv[1]);
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const auto probe = MovieProbe::probe(movie);
  if (!probe || !probe->durationSeconds) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const auto batches = levelZeroBatches(*probe->durationSeconds);
  const std::atomic<bool> running{false};
  std::vector<double> storeWall, storeCpu, plainWall, plainCpu;
  for (int run = 0; run < runs; ++run) {
    const Cost store = measure([&] {
      int made = 0;
      for (const auto &batch : batches) made += int(Store::render(movie, batch, running).size());
      return made;
    });
    const Cost plain = measure([&] {
      int made = 0;
      for (auto batch : batches) {
        MovieReader::Options options;
        options.streams = MovieReader::Streams::video;
        options.maxPictureSide = 2 * Store::kMaxThumbnailSize.width();
        auto reader = MovieReader::open(movie, options);
        if (!reader) return made;
        std::sort(batch.begin(), batch.end(), [](auto &a, auto &b) { return a.sourceTime < b.sourceTime; });
        for (const auto &wanted : batch) {
          if (!(*reader)->seek(MovieMicros(std::llround(wanted.sourceTime * 1e6)))) continue;
          if (auto frame = (*reader)->nextVideoFrame(); frame && !frame->image.isNull()) ++made;
        }
      }
      return made;
    });
    std::printf("run %d: store %d thumbnails %.0f ms wall %.0f ms cpu; plain %d frames %.0f ms wall %.0f ms cpu\n", run,
                store.made, store.wallMs, store.cpuMs, plain.made, plain.wallMs, plain.cpuMs);
    storeWall.push_back(store.wallMs);
    storeCpu.push_back(store.cpuMs);
    plainWall.push_back(plain.wallMs);
    plainCpu.push_back(plain.cpuMs);
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("filmstrip_wall_ratio_store_over_plain %.2f\n", median(storeWall) / median(plainWall));
  std::printf("filmstrip_cpu_ratio_store_over_plain %.2f\n", median(storeCpu) / median(plainCpu));
  return 0;
}
