#include "RecordingTimelineThumbnailStore.h"

#include "media/MovieReader.h"
#include "platform/FutureContinuation.h"
#include "platform/HandedOverRun.h"
#include "platform/SerialImageOps.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// One worker makes thumbnails, yielding to the window that shows them.
HandedOverPool &thumbnailPool() {
  static auto *pool = new HandedOverPool(1, BackgroundPriority::Work::shown);
  return *pool;
}

// Pictures are converted no larger than this on their longer side, well above
// the thumbnail's: scaling the rest of the way is then cheap and smooth.
constexpr int kConvertedSide = 2 * RecordingTimelineThumbnailStore::kMaxThumbnailSize.width();

// Our recordings hold a key frame at least every 60 pictures, a second at 60 a second.
constexpr MovieMicros kThumbnailForwardReach{1000000};

MovieMicros micros(double seconds) { return MovieMicros(std::llround(seconds * 1e6)); }

QSize fitted(QSize size) {
  const QSize bound = RecordingTimelineThumbnailStore::kMaxThumbnailSize;
  const double scale = std::min({1.0, double(bound.width()) / size.width(), double(bound.height()) / size.height()});
  return {std::max(1, int(std::lround(size.width() * scale))), std::max(1, int(std::lround(size.height() * scale)))};
}

}  // namespace

RecordingTimelineThumbnailStore::RecordingTimelineThumbnailStore(QObject *parent) : QObject(parent) {
  m_thaw.setSingleShot(true);
  m_thaw.setTimerType(Qt::PreciseTimer);
  connect(&m_thaw, &QTimer::timeout, this, [this] {
    if (!m_frozenLevel) return;
    m_frozenLevel.reset();
    Q_EMIT changed();
  });
}

RecordingTimelineThumbnailStore::~RecordingTimelineThumbnailStore() { cancel(); }

double RecordingTimelineThumbnailStore::step(int level) const {
  return m_duration / kLevelZeroSlots / std::pow(2.0, level);
}

int RecordingTimelineThumbnailStore::level(double spacing, double duration) {
  const double base = duration / kLevelZeroSlots;
  if (!(duration > 0) || !(spacing > 0) || !(base > kFinestStep)) return 0;
  const int wanted = int(std::floor(std::log2(base / std::max(kFinestStep, spacing))));
  const int finest = int(std::floor(std::log2(base / kFinestStep)));
  return std::min(std::max(wanted, 0), finest);
}

RecordingTimelineThumbnailStore::Request RecordingTimelineThumbnailStore::request(Key key, double duration) {
  const double slot = duration / kLevelZeroSlots / std::pow(2.0, key.level);
  const double middle = std::max(0.0, (key.index + 0.5) * slot);
  return {key, std::min(std::max(0.0, duration - kEndMargin), middle), std::min(slot / 3, 0.25)};
}

void RecordingTimelineThumbnailStore::forget() {
  m_images.clear();
  m_insertionOrder.clear();
  m_pending.clear();
  m_queue.clear();
  m_settledLevel.reset();
}

void RecordingTimelineThumbnailStore::prepare(const QString &moviePath, double duration) {
  cancel();
  m_moviePath = moviePath;
  m_duration = std::isfinite(duration) && duration >= 0 ? duration : 0;
  forget();
  if (!(m_duration > 0)) return;
  for (int index = 0; index < kLevelZeroSlots; ++index) enqueue({0, index});
  pump();
}

void RecordingTimelineThumbnailStore::releaseResources() {
  cancel();
  forget();
  m_moviePath.clear();
  m_duration = 0;
  disconnect(this, &RecordingTimelineThumbnailStore::changed, nullptr, nullptr);
}

void RecordingTimelineThumbnailStore::cancel() {
  if (m_batchCancelled) m_batchCancelled->store(true);
  m_batchCancelled.reset();
  m_batch.clear();
  m_thaw.stop();
  m_frozenLevel.reset();
}

void RecordingTimelineThumbnailStore::setHeld(bool held) {
  if (held == m_held) return;
  m_held = held;
  if (!held) {
    pump();
    return;
  }
  if (!m_batchCancelled) return;
  m_batchCancelled->store(true);
  m_batchCancelled.reset();
  // The stopped batch's requests go back as the newest, still pending.
  for (const Request &request : m_batch) m_queue.push_back(request.key);
  m_batch.clear();
}

void RecordingTimelineThumbnailStore::deferSampling(double seconds) {
  if (!m_frozenLevel) m_frozenLevel = m_settledLevel;
  m_thaw.start(int(std::lround(std::max(0.0, seconds) * 1000)));
}

RecordingTimelineThumbnailStore::Grid RecordingTimelineThumbnailStore::grid(double targetSpan) {
  if (!(m_duration > 0)) return {0, 0};
  const double base = m_duration / kLevelZeroSlots;
  if (!(targetSpan > 0)) return {0, base};
  int chosen = 0;
  if (m_frozenLevel) {
    chosen = *m_frozenLevel;
  } else {
    chosen = level(targetSpan, m_duration);
    m_settledLevel = chosen;
  }
  double spacing = step(chosen);
  while (spacing > 0 && spacing < targetSpan) spacing *= 2;
  return {chosen, spacing};
}

QImage RecordingTimelineThumbnailStore::image(double time, int level) {
  if (!(m_duration > 0)) return {};
  const double slot = step(level);
  int index = 0;
  if (slot > 0) {
    const double clamped = std::isfinite(time) ? std::clamp(time, 0.0, std::max(0.0, m_duration - 0.0001)) : 0.0;
    index = std::max(0, int(clamped / slot));
  }
  if (const auto found = m_images.constFind({level, index}); found != m_images.constEnd()) return *found;
  if (!m_frozenLevel) enqueue({level, index});
  for (int coarser = level - 1; coarser >= 0; --coarser) {
    index /= 2;
    if (const auto found = m_images.constFind({coarser, index}); found != m_images.constEnd()) return *found;
  }
  return {};
}

void RecordingTimelineThumbnailStore::enqueue(Key key) {
  if (m_images.contains(key) || m_pending.contains(key)) return;
  m_pending.insert(key);
  m_queue.push_back(key);
  // The oldest requests are for what the lane showed a while ago; dropped, they may be asked for again.
  while (m_queue.size() > kMaxQueued) {
    m_pending.remove(m_queue.front());
    m_queue.pop_front();
  }
  pump();
}

void RecordingTimelineThumbnailStore::pump() {
  if (m_held || m_batchCancelled || m_moviePath.isEmpty() || !(m_duration > 0) || m_queue.empty()) return;
  // The newest requests first: they are what the lane draws now.
  const std::size_t taken = std::min(kBatchSize, m_queue.size());
  for (auto key = m_queue.end() - std::ptrdiff_t(taken); key != m_queue.end(); ++key)
    m_batch.push_back(request(*key, m_duration));
  m_queue.erase(m_queue.end() - std::ptrdiff_t(taken), m_queue.end());
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  m_batchCancelled = cancelled;
  FutureContinuation::whenReady(
      thumbnailPool().run([path = m_moviePath, requests = m_batch, cancelled] { return render(path, requests, *cancelled); }),
      this, [this, cancelled](const std::vector<Sample> &samples) {
        if (cancelled->load()) return;
        m_batchCancelled.reset();
        m_batch.clear();
        absorb(samples);
        pump();
      });
}

std::vector<RecordingTimelineThumbnailStore::Sample> RecordingTimelineThumbnailStore::render(
    const QString &moviePath, std::vector<Request> requests, const std::atomic<bool> &cancelled) {
  if (requests.empty() || cancelled.load()) return {};
  MovieReader::Options options;
  options.streams = MovieReader::Streams::video;
  options.maxPictureSide = kConvertedSide;
  // Two threads: each thread decodes a picture past the last one wanted, and
  // they run beside the preview's own decoders.
  options.decoderThreads = 2;
  // A fresh reader for each batch: a batch is short, and a movie still being written grows between batches.
  auto opened = MovieReader::open(moviePath, options);
  if (!opened) return {};
  MovieReader &reader = *opened.value();
  std::stable_sort(requests.begin(), requests.end(),
                   [](const Request &a, const Request &b) { return a.sourceTime < b.sourceTime; });
  std::vector<Sample> samples;
  std::optional<MovieVideoFrame> shown;
  for (const Request &wanted : requests) {
    if (cancelled.load()) return {};
    // A still stretch is one long frame: the frame already decoded may be the one shown then too.
    const bool stillShown = shown && shown->duration.count() > 0 && shown->time <= micros(wanted.sourceTime) &&
                            micros(wanted.sourceTime) < shown->time + shown->duration;
    if (!stillShown) {
      const MovieMicros at = micros(wanted.sourceTime);
      // A slot a little further on is decoded on to: a seek would decode again from the key frame before it.
      if (shown && shown->time < at && at - shown->time <= kThumbnailForwardReach) {
        shown.reset();
        reader.skipTo(at);
      } else {
        shown.reset();
        if (!reader.seek(at)) continue;
      }
      shown = reader.nextVideoFrame();
    }
    if (cancelled.load()) return {};
    if (!shown || shown->image.isNull()) continue;
    // Fitted from the movie's own size: the converted picture's is rounded.
    const QSize size = fitted(reader.frameSize().isValid() ? reader.frameSize() : shown->image.size());
    samples.push_back({wanted.key, size == shown->image.size() ? shown->image.copy()
                                                               : SerialImageOps::smoothlyScaled(shown->image, size)});
  }
  return samples;
}

void RecordingTimelineThumbnailStore::absorb(const std::vector<Sample> &samples) {
  if (samples.empty()) {
    evictIfNeeded();
    return;
  }
  for (const Sample &sample : samples) {
    m_pending.remove(sample.key);
    if (!m_images.contains(sample.key)) m_insertionOrder.push_back(sample.key);
    m_images.insert(sample.key, sample.image);
  }
  evictIfNeeded();
  Q_EMIT changed();
}

void RecordingTimelineThumbnailStore::evictIfNeeded() {
  if (m_images.size() <= kMaxImages) return;
  qsizetype excess = m_images.size() - kMaxImages;
  std::vector<Key> kept;
  kept.reserve(m_insertionOrder.size());
  for (const Key &key : m_insertionOrder) {
    // Level 0 stays whatever happens: the lane can always draw something.
    if (key.level == 0 || excess == 0) {
      kept.push_back(key);
      continue;
    }
    m_images.remove(key);
    --excess;
  }
  m_insertionOrder = std::move(kept);
}
