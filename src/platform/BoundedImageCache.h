#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

// An in-memory cache of derived images (decoded wallpapers, previews, blurred
// redactions) keyed by strings, bounded by the bytes its images take and by
// their number.
//
// It keeps images only while it is leased: when the last Lease ends it empties
// itself. Every emptying starts a new generation; an insert carries the
// generation its producer read before it started, so an image computed from
// data thrown away meanwhile is never stored.
//
// Producer pattern: hold a Lease; look up; on a miss read currentGeneration(),
// make the image without any lock held, then insert with that generation.
//
// Thread-safety: every member may be called from any thread; one mutex guards
// the bookkeeping and no image work runs under it. A Lease may end on any thread.
class BoundedImageCache final {
  struct State;

public:
  // One use of a cache; the cache keeps its entries while any lease lives.
  // Holders keep one in a std::optional and end it by resetting that.
  class Lease final {
  public:
    Lease(Lease &&other) noexcept = default;
    Lease &operator=(Lease &&other) noexcept;
    Lease(const Lease &) = delete;
    Lease &operator=(const Lease &) = delete;
    ~Lease();

  private:
    friend class BoundedImageCache;
    explicit Lease(std::shared_ptr<State> cache);
    void end();
    // Shared so that a lease keeps the bookkeeping alive even past the cache object.
    std::shared_ptr<State> m_cache;
  };

  BoundedImageCache(qint64 byteLimit, qint64 countLimit);
  ~BoundedImageCache();
  BoundedImageCache(const BoundedImageCache &) = delete;
  BoundedImageCache &operator=(const BoundedImageCache &) = delete;

  [[nodiscard]] Lease makeLease();

  [[nodiscard]] qint64 byteLimit() const;
  [[nodiscard]] qint64 countLimit() const;
  // The generation an insert must carry to be accepted; it advances (wrapping)
  // on every emptying.
  [[nodiscard]] quint64 currentGeneration() const;

  // The image under `key`, marked as just used; nothing when absent.
  [[nodiscard]] std::optional<QImage> image(const QString &key);

  // Stores `image` under `key` unless no lease lives, `generation` is not the
  // current one, the image alone costs more than the byte limit, or the count
  // limit is 0 or less. Replaces an entry of the same key, then evicts the least
  // recently used entries until both limits hold. Refusals are silent.
  void insert(const QImage &image, const QString &key, quint64 generation);

  // Drops every entry and starts a new generation; leases stay.
  void removeAll();

  // The cost of an image: its bytes per row times its height.
  [[nodiscard]] static qint64 cost(const QImage &image);

  // Current totals, for diagnostics and tests.
  [[nodiscard]] qint64 totalBytes() const;
  [[nodiscard]] qint64 entryCount() const;
  [[nodiscard]] qint64 leaseCount() const;

private:
  std::shared_ptr<State> m_state;
};
