#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class MovieReader;

// The filmstrip of the screen movie, sampled at levels that double in
// density: level L holds slots duration ÷ 32 ÷ 2^L apart. Thumbnails are
// rendered on a worker thread and stored on the GUI thread.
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
    double spacing = 0;
    bool operator==(const Grid &) const = default;
  };
  static constexpr int kMaxLevel = 8;
  static constexpr std::size_t kMaxQueued = 240;
  static constexpr int kThumbnailHeight = 96;
  // A thumbnail that cannot be made is tried this many times in all, then given up.
  static constexpr int kMaxAttempts = 3;

  explicit RecordingTimelineThumbnailStore(QObject *parent = nullptr);
  ~RecordingTimelineThumbnailStore() override;

  // Starts sampling a movie; the duration is known once this returns.
  void prepare(const QString &moviePath);
  // Starts over on a movie of a known duration (seconds; not finite or below 0
  // counts as 0): drops the images and queue, and with a positive duration
  // queues the 32 thumbnails of the first level. Returns at once.
  void prepare(const QString &moviePath, double duration);
  // Stops sampling and drops every image, the queue, the movie and every listener.
  void releaseResources();
  // For a store filled by its owner (and in tests): no movie behind it.
  void setDuration(double seconds) { m_duration = seconds; }
  void insert(Key key, QImage image);

  [[nodiscard]] double duration() const { return m_duration; }
  [[nodiscard]] std::optional<int> frozenLevel() const { return m_frozenLevel; }
  [[nodiscard]] const QHash<Key, QImage> &images() const { return m_images; }
  [[nodiscard]] Grid grid(double targetSpan);
  void enqueue(Key key);
  // Keeps the current level for `seconds` (restarted by every call).
  void deferSampling(double seconds);
  [[nodiscard]] std::size_t pendingCount() const { return m_queue.size() + (m_rendering ? 1 : 0); }
  // Given up on: the lane shows no thumbnail there and asks no more.
  [[nodiscard]] bool hasFailed(Key key) const { return m_failures.value(key) >= kMaxAttempts; }

Q_SIGNALS:
  // On the GUI thread: new thumbnails were stored, or sampling may go on.
  void changed();

private:
  void renderNext();
  void letReaderGo();
  void stored(Key key, const QImage &thumbnail);

  QString m_moviePath;
  double m_duration = 0;
  std::optional<int> m_frozenLevel;
  int m_settledLevel = 0;
  QHash<Key, QImage> m_images;
  QHash<Key, int> m_failures;
  std::deque<Key> m_queue;
  bool m_rendering = false;
  QTimer m_thaw;
  std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);
  // The movie the worker has open, used only there, one job at a time.
  std::shared_ptr<std::unique_ptr<MovieReader>> m_reader;
};

inline size_t qHash(const RecordingTimelineThumbnailStore::Key &key, size_t seed = 0) noexcept {
  return ::qHash((qint64(key.level) << 32) ^ qint64(quint32(key.index)), seed);
}
