#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

// The filmstrip of the screen movie, sampled at levels that double in
// density: level 0 holds 32 slots over the whole movie, level L slots
// duration ÷ 32 ÷ 2^L seconds long, never finer than 0.1 s. Each slot's
// thumbnail is the frame at its middle. Missing thumbnails are asked for by
// the lane as it draws and made on a worker, the newest requests first, eight
// at a time; at most 700 are kept, the whole of level 0 among them. All times
// are seconds of the screen movie, before cuts and speed changes.
// Thread-safety: GUI thread only; the worker receives only the movie's path
// and the requests.
class RecordingTimelineThumbnailStore final : public QObject {
  Q_OBJECT
public:
  struct Key {
    int level = 0;
    int index = 0;
    bool operator==(const Key &) const = default;
  };
  struct Grid {
    int level = 0;
    // Seconds between the starts of two neighbouring tiles; 0 draws none.
    double spacing = 0;
    bool operator==(const Grid &) const = default;
  };
  // The frame to make for a slot: at `sourceTime`, give or take `tolerance` seconds.
  struct Request {
    Key key;
    double sourceTime = 0;
    double tolerance = 0;
    bool operator==(const Request &) const = default;
  };
  struct Sample {
    Key key;
    QImage image;
  };

  static constexpr int kLevelZeroSlots = 32;
  static constexpr std::size_t kMaxQueued = 240;
  static constexpr std::size_t kBatchSize = 8;
  static constexpr int kMaxImages = 700;
  // Slots are never shorter than this, in seconds.
  static constexpr double kFinestStep = 0.1;
  // A frame is taken no closer to the end than this, in seconds: the last
  // frames of a movie may be missing from its track.
  static constexpr double kEndMargin = 0.05;
  static constexpr QSize kMaxThumbnailSize{180, 110};

  explicit RecordingTimelineThumbnailStore(QObject *parent = nullptr);
  ~RecordingTimelineThumbnailStore() override;

  // Starts over on a movie of a known duration (seconds; not finite or below 0
  // counts as 0): stops the running work, drops the images and queue, and
  // with a positive duration queues the 32 thumbnails of level 0. Returns at once.
  void prepare(const QString &moviePath, double duration);
  // Stops sampling and drops every image, the queue, the movie and every listener.
  void releaseResources();
  // Stops the running batch (it stores nothing) and ends a freeze without telling.
  void cancel();
  // While held (the preview plays), no batch runs beside the preview's own
  // decoding: the running one stops and its requests wait to be made first
  // once released. Requests still queue meanwhile.
  void setHeld(bool held);
  [[nodiscard]] bool isHeld() const { return m_held; }
  // Keeps the level of the last grid until `seconds` after the last call; lookups
  // then ask for nothing new. The end of the freeze emits changed().
  void deferSampling(double seconds);

  // The level and tile spacing for tiles at least `targetSpan` seconds wide.
  [[nodiscard]] Grid grid(double targetSpan);
  // The thumbnail for `time` at `level`, or the nearest coarser one there is;
  // asks for the missing one unless frozen. Null when there is none yet.
  [[nodiscard]] QImage image(double time, int level);

  // For a store filled by its owner (and in tests): no movie behind it.
  void setDuration(double seconds) { m_duration = std::max(0.0, seconds); }
  // Stores images as a finished batch would.
  void absorb(const std::vector<Sample> &samples);

  [[nodiscard]] double duration() const { return m_duration; }
  [[nodiscard]] std::optional<int> frozenLevel() const { return m_frozenLevel; }
  [[nodiscard]] const QHash<Key, QImage> &images() const { return m_images; }
  // The stored keys, oldest first: the order in which eviction removes them.
  [[nodiscard]] const std::vector<Key> &insertionOrder() const { return m_insertionOrder; }
  // Queued, being made, or failed (a failed key is not asked for again until the next prepare).
  [[nodiscard]] bool isPending(Key key) const { return m_pending.contains(key); }
  [[nodiscard]] const std::deque<Key> &queue() const { return m_queue; }
  // What the running batch makes; empty while none runs.
  [[nodiscard]] const std::vector<Request> &runningBatch() const { return m_batch; }
  // Keys waiting or being made.
  [[nodiscard]] std::size_t pendingCount() const { return m_queue.size() + m_batch.size(); }

  // The finest level whose slots are still at least `spacing` long, for a movie of `duration`.
  [[nodiscard]] static int level(double spacing, double duration);
  // The frame a slot's thumbnail is made from.
  [[nodiscard]] static Request request(Key key, double duration);
  // Makes the requested frames, in time order, each fitting kMaxThumbnailSize;
  // a frame that cannot be made is left out. Nothing once `cancelled` is set.
  // Runs on any thread.
  [[nodiscard]] static std::vector<Sample> render(const QString &moviePath, std::vector<Request> requests,
                                                  const std::atomic<bool> &cancelled);

Q_SIGNALS:
  // On the GUI thread: new thumbnails were stored, or a freeze ended.
  void changed();

private:
  void enqueue(Key key);
  void pump();
  void evictIfNeeded();
  void forget();
  [[nodiscard]] double step(int level) const;

  QString m_moviePath;
  double m_duration = 0;
  QHash<Key, QImage> m_images;
  std::vector<Key> m_insertionOrder;
  QSet<Key> m_pending;
  std::deque<Key> m_queue;
  std::vector<Request> m_batch;
  // Set to stop the running batch; a new one is made for each batch.
  std::shared_ptr<std::atomic<bool>> m_batchCancelled;
  std::optional<int> m_settledLevel;
  std::optional<int> m_frozenLevel;
  bool m_held = false;
  QTimer m_thaw;
};

inline size_t qHash(const RecordingTimelineThumbnailStore::Key &key, size_t seed = 0) noexcept {
  return ::qHash((qint64(key.level) << 32) ^ qint64(quint32(key.index)), seed);
}
