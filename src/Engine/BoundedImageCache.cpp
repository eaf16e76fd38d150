#include "BoundedImageCache.h"

namespace Engine {

BoundedImageCache::Lease::Lease(BoundedImageCache &cache) : m_cache(cache) {
  const std::lock_guard guard(m_cache.m_lock);
  ++m_cache.m_users;
}

BoundedImageCache::Lease::~Lease() {
  const std::lock_guard guard(m_cache.m_lock);
  if (--m_cache.m_users == 0) m_cache.clearLocked();
}

BoundedImageCache::BoundedImageCache(std::size_t byteLimit, int countLimit)
    : m_byteLimit(byteLimit), m_countLimit(countLimit) {}

std::shared_ptr<BoundedImageCache::Lease> BoundedImageCache::beginLease() { return std::make_shared<Lease>(*this); }

std::optional<QImage> BoundedImageCache::image(const QString &key) {
  const std::lock_guard guard(m_lock);
  const auto it = m_entries.find(key);
  if (it == m_entries.end()) return std::nullopt;
  m_order.splice(m_order.end(), m_order, it->order);
  return it->image;
}

void BoundedImageCache::insert(const QImage &image, const QString &key, quint64 generation) {
  const std::size_t cost = std::size_t(image.bytesPerLine()) * std::size_t(image.height());
  const std::lock_guard guard(m_lock);
  if (m_users == 0 || generation != m_generation || cost > m_byteLimit) return;
  if (const auto it = m_entries.find(key); it != m_entries.end()) {
    m_total -= it->cost;
    m_order.erase(it->order);
    m_entries.erase(it);
  }
  m_order.push_back(key);
  m_entries.insert(key, Entry{image, cost, std::prev(m_order.end())});
  m_total += cost;
  while ((m_total > m_byteLimit || m_entries.size() > m_countLimit) && !m_order.empty()) {
    const auto oldest = m_entries.find(m_order.front());
    m_total -= oldest->cost;
    m_entries.erase(oldest);
    m_order.pop_front();
  }
}

void BoundedImageCache::clearLocked() {
  m_entries.clear();
  m_order.clear();
  m_total = 0;
  ++m_generation;
}

void BoundedImageCache::removeAll() {
  const std::lock_guard guard(m_lock);
  clearLocked();
}

quint64 BoundedImageCache::generation() const {
  const std::lock_guard guard(m_lock);
  return m_generation;
}

int BoundedImageCache::users() const {
  const std::lock_guard guard(m_lock);
  return m_users;
}

int BoundedImageCache::count() const {
  const std::lock_guard guard(m_lock);
  return int(m_entries.size());
}

std::size_t BoundedImageCache::totalCost() const {
  const std::lock_guard guard(m_lock);
  return m_total;
}

}  // namespace Engine
