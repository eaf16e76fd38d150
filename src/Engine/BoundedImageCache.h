#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <list>
#include <memory>
#include <mutex>
#include <optional>

namespace Engine {

// Images under text keys, bounded by a total cost in bytes and by a count,
// least recently used first out. Entries are kept only while at least one
// lease is alive; a generation number advances whenever the cache is emptied,
// so work started before an emptying cannot insert stale results. Every
// operation takes the cache's own lock; it may be used from any thread.
class BoundedImageCache {
public:
  // One use of the cache; the last lease to end empties it.
  class Lease {
  public:
    explicit Lease(BoundedImageCache &cache);
    ~Lease();
    Lease(const Lease &) = delete;
    Lease &operator=(const Lease &) = delete;

  private:
    BoundedImageCache &m_cache;
  };

  BoundedImageCache(std::size_t byteLimit, int countLimit);

  // The cache must outlive every lease.
  [[nodiscard]] std::shared_ptr<Lease> beginLease();
  // The image under the key, now the most recently used; nothing when absent.
  [[nodiscard]] std::optional<QImage> image(const QString &key);
  // Stores the image (cost: bytes per row × height) unless no lease is alive,
  // the generation is not the current one or the cost alone exceeds the limit.
  void insert(const QImage &image, const QString &key, quint64 generation);
  void removeAll();

  [[nodiscard]] quint64 generation() const;
  [[nodiscard]] int users() const;
  [[nodiscard]] int count() const;
  [[nodiscard]] std::size_t totalCost() const;

private:
  struct Entry {
    QImage image;
    std::size_t cost = 0;
    std::list<QString>::iterator order;
  };
  void clearLocked();

  mutable std::mutex m_lock;
  const std::size_t m_byteLimit;
  const int m_countLimit;
  QHash<QString, Entry> m_entries;
  std::list<QString> m_order;  // most recently used at the back
  std::size_t m_total = 0;
  quint64 m_generation = 0;
  int m_users = 0;
};

}  // namespace Engine
