#include "AnnoRedactionPreviewCache.h"

namespace Engine {

AnnoRedactionPreviewCache::AnnoRedactionPreviewCache() : m_cache(33554432, 32) {}

void AnnoRedactionPreviewCache::configure(const std::optional<QImage> &source, const QRectF &imageFrame) {
  const std::optional<qint64> key = source ? std::optional(source->cacheKey()) : std::nullopt;
  if (key != m_sourceKey || imageFrame != m_imageFrame) m_cache.removeAll();
  m_sourceKey = key;
  m_imageFrame = imageFrame;
  if (source) {
    if (!m_lease) m_lease = m_cache.beginLease();
  } else {
    m_lease.reset();
    m_cache.removeAll();
  }
}

}  // namespace Engine
