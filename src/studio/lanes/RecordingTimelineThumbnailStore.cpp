#include "RecordingTimelineThumbnailStore.h"

#include "media/MovieReader.h"
#include "platform/FutureContinuation.h"
#include "platform/HandedOverRun.h"
#include "platform/SerialImageOps.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// One worker decodes thumbnails, yielding to the window that shows them.
HandedOverPool &thumbnailPool() {
  static auto *pool = new HandedOverPool(1, BackgroundPriority::Work::shown);
  return *pool;
}

}  // namespace

RecordingTimelineThumbnailStore::RecordingTimelineThumbnailStore(QObject *parent)
    : QObject(parent), m_reader(std::make_shared<std::unique_ptr<MovieReader>>()) {
  m_thaw.setSingleShot(true);
  connect(&m_thaw, &QTimer::timeout, this, [this] {
    m_frozenLevel.reset();
    Q_EMIT changed();
  });
}

RecordingTimelineThumbnailStore::~RecordingTimelineThumbnailStore() {
  m_alive->store(false);
  letReaderGo();
}

void RecordingTimelineThumbnailStore::letReaderGo() {
  // Closing a movie joins its decoder's threads: done on the worker, after any job still using it.
  (void)thumbnailPool().run([reader = std::exchange(m_reader, std::make_shared<std::unique_ptr<MovieReader>>())] {});
}

void RecordingTimelineThumbnailStore::prepare(const QString &moviePath) {
  m_moviePath = moviePath;
  auto reader = MovieReader::open(moviePath, {MovieReader::Streams::video});
  m_duration = reader ? double((*reader)->duration().count()) / 1e6 : 0;
}

void RecordingTimelineThumbnailStore::prepare(const QString &moviePath, double duration) {
  // Thumbnails already being made for the previous movie are dropped when they arrive.
  m_alive->store(false);
  m_alive = std::make_shared<std::atomic<bool>>(true);
  letReaderGo();
  m_rendering = false;
  m_moviePath = moviePath;
  m_duration = std::isfinite(duration) && duration > 0 ? duration : 0;
  m_images.clear();
  m_failures.clear();
  m_queue.clear();
  m_frozenLevel.reset();
  m_settledLevel = 0;
  m_thaw.stop();
  if (!(m_duration > 0)) return;
  for (int index = 31; index >= 0; --index) m_queue.push_back({0, index});
  renderNext();
}

void RecordingTimelineThumbnailStore::releaseResources() {
  m_alive->store(false);
  m_alive = std::make_shared<std::atomic<bool>>(true);
  letReaderGo();
  m_rendering = false;
  m_moviePath.clear();
  m_duration = 0;
  m_images.clear();
  m_failures.clear();
  m_queue.clear();
  m_frozenLevel.reset();
  m_settledLevel = 0;
  m_thaw.stop();
  disconnect(this, &RecordingTimelineThumbnailStore::changed, nullptr, nullptr);
}

void RecordingTimelineThumbnailStore::insert(Key key, QImage image) { m_images.insert(key, std::move(image)); }

RecordingTimelineThumbnailStore::Grid RecordingTimelineThumbnailStore::grid(double targetSpan) {
  if (!(m_duration > 0)) return {0, 0};
  const double base = m_duration / 32;
  if (!(targetSpan > 0)) return {0, base};
  int level = 0;
  if (m_frozenLevel) {
    level = *m_frozenLevel;
  } else {
    // The finest level whose slots are no closer than the wanted span.
    level = std::clamp(int(std::floor(std::log2(base / targetSpan))), 0, kMaxLevel);
    m_settledLevel = level;
  }
  double spacing = base / std::pow(2.0, level);
  while (spacing < targetSpan) spacing *= 2;
  return {level, spacing};
}

void RecordingTimelineThumbnailStore::enqueue(Key key) {
  if (m_images.contains(key) || hasFailed(key) || std::find(m_queue.begin(), m_queue.end(), key) != m_queue.end()) return;
  m_queue.push_back(key);
  while (m_queue.size() > kMaxQueued) m_queue.pop_front();
  renderNext();
}

void RecordingTimelineThumbnailStore::deferSampling(double seconds) {
  if (!m_frozenLevel) m_frozenLevel = m_settledLevel;
  m_thaw.start(int(std::lround(seconds * 1000)));
}

void RecordingTimelineThumbnailStore::renderNext() {
  if (m_rendering || m_queue.empty() || m_moviePath.isEmpty() || !(m_duration > 0)) return;
  // Newest requests first: they are what the lane shows now.
  const Key key = m_queue.back();
  m_queue.pop_back();
  m_rendering = true;
  const double step = m_duration / 32 / std::pow(2.0, key.level);
  const MovieMicros time(std::llround(key.index * step * 1e6));
  const QString path = m_moviePath;
  const auto alive = m_alive;
  const auto reader = m_reader;
  // The last one asked for lets the movie go; a later request opens it again.
  const bool last = m_queue.empty();
  FutureContinuation::whenReady(thumbnailPool().run([alive, reader, path, time, last] {
    QImage thumbnail;
    if (!alive->load()) return thumbnail;
    // Opening a movie costs more than a seek in it: one stays open for the queue.
    if (!*reader)
      if (auto opened = MovieReader::open(path, {MovieReader::Streams::video})) *reader = std::move(opened.value());
    if (*reader) {
      if ((*reader)->seek(time)) {
        if (auto frame = (*reader)->nextVideoFrame())
          thumbnail = SerialImageOps::smoothlyScaled(
              frame->image, QSize(std::max(1, qRound(frame->image.width() * double(kThumbnailHeight) / std::max(1, frame->image.height()))),
                                  kThumbnailHeight));
      }
      // A movie that failed once is opened afresh for the next try.
      if (last || thumbnail.isNull()) reader->reset();
    }
    return thumbnail;
  }), this, [this, key](const QImage &thumbnail) { stored(key, thumbnail); });
}

void RecordingTimelineThumbnailStore::stored(Key key, const QImage &thumbnail) {
  m_rendering = false;
  if (!thumbnail.isNull()) {
    m_failures.remove(key);
    m_images.insert(key, thumbnail);
    Q_EMIT changed();
  } else if (++m_failures[key] < kMaxAttempts &&
             std::find(m_queue.begin(), m_queue.end(), key) == m_queue.end()) {
    // Tried again after everything asked for meanwhile (the newest requests go first).
    m_queue.push_front(key);
  }
  renderNext();
}
