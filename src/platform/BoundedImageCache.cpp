#include "BoundedImageCache.h"

#include <QHash>

#include <mutex>

namespace {

struct Entry {
  QImage image;
  qint64 cost = 0;
  quint64 access = 0;
};

}  // namespace

struct BoundedImageCache::State {
  State(qint64 byteLimitIn, qint64 countLimitIn) : byteLimit(byteLimitIn), countLimit(countLimitIn) {}

  // Under the lock: drops everything and starts a new generation.
  void emptyLocked() {
    entries.clear();
    bytes = 0;
    ++epoch;  // unsigned: wraps on overflow
  }

  void endUse() {
    std::lock_guard guard(lock);
    --users;
    if (users == 0) emptyLocked();
  }

  mutable std::mutex lock;
  const qint64 byteLimit;
  const qint64 countLimit;
  QHash<QString, Entry> entries;
  qint64 bytes = 0;
  qint64 users = 0;
  quint64 epoch = 0;
  quint64 access = 0;
};

BoundedImageCache::Lease::Lease(std::shared_ptr<State> cache) : m_cache(std::move(cache)) {}

BoundedImageCache::Lease &BoundedImageCache::Lease::operator=(Lease &&other) noexcept {
  if (this != &other) {
    end();
    m_cache = std::move(other.m_cache);
  }
  return *this;
}

BoundedImageCache::Lease::~Lease() { end(); }

void BoundedImageCache::Lease::end() {
  if (!m_cache) return;  // moved from
  m_cache->endUse();
  m_cache.reset();
}

BoundedImageCache::BoundedImageCache(qint64 byteLimit, qint64 countLimit)
    : m_state(std::make_shared<State>(byteLimit, countLimit)) {}

BoundedImageCache::~BoundedImageCache() = default;

BoundedImageCache::Lease BoundedImageCache::makeLease() {
  {
    std::lock_guard guard(m_state->lock);
    ++m_state->users;
  }
  return Lease(m_state);
}

qint64 BoundedImageCache::byteLimit() const { return m_state->byteLimit; }

qint64 BoundedImageCache::countLimit() const { return m_state->countLimit; }

quint64 BoundedImageCache::currentGeneration() const {
  std::lock_guard guard(m_state->lock);
  return m_state->epoch;
}

std::optional<QImage> BoundedImageCache::image(const QString &key) {
  std::lock_guard guard(m_state->lock);
  const auto found = m_state->entries.find(key);
  if (found == m_state->entries.end()) return std::nullopt;
  found->access = ++m_state->access;
  return found->image;
}

qint64 BoundedImageCache::cost(const QImage &image) { return qint64(image.bytesPerLine()) * image.height(); }

void BoundedImageCache::insert(const QImage &image, const QString &key, quint64 generation) {
  const qint64 imageCost = cost(image);
  State &s = *m_state;
  std::lock_guard guard(s.lock);
  if (s.users <= 0 || generation != s.epoch || imageCost > s.byteLimit || s.countLimit <= 0) return;

  if (const auto existing = s.entries.find(key); existing != s.entries.end()) {
    s.bytes -= existing->cost;
    s.entries.erase(existing);
  }
  // Least recently used first; a plain scan, as the count limits are small.
  while (!s.entries.isEmpty() && (s.bytes + imageCost > s.byteLimit || s.entries.size() >= s.countLimit)) {
    auto oldest = s.entries.begin();
    for (auto it = s.entries.begin(); it != s.entries.end(); ++it)
      if (it->access < oldest->access) oldest = it;
    s.bytes -= oldest->cost;
    s.entries.erase(oldest);
  }
  s.entries.insert(key, Entry{image, imageCost, ++s.access});
  s.bytes += imageCost;
}

void BoundedImageCache::removeAll() {
  std::lock_guard guard(m_state->lock);
  m_state->emptyLocked();
}

qint64 BoundedImageCache::totalBytes() const {
  std::lock_guard guard(m_state->lock);
  return m_state->bytes;
}

qint64 BoundedImageCache::entryCount() const {
  std::lock_guard guard(m_state->lock);
  return m_state->entries.size();
}

qint64 BoundedImageCache::leaseCount() const {
  std::lock_guard guard(m_state->lock);
  return m_state->users;
}
