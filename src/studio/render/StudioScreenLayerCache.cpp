#include "StudioScreenLayerCache.h"

#include <cstring>

namespace render {

void StudioScreenLayerCache::capture(const QImage &source, qint64 sourceTime, const QRectF &rect, const QImage &buffer) {
  const qint64 bytes = qint64(buffer.width()) * buffer.height() * 4;
  if (bytes > kMaxBytes || buffer.isNull() || buffer.format() != QImage::Format_ARGB32_Premultiplied) {
    m_key.reset();
    return;
  }
  if (qint64(m_pixels.size()) != bytes) m_pixels.resize(std::size_t(bytes));
  const std::size_t row = std::size_t(buffer.width()) * 4;
  for (int y = 0; y < buffer.height(); ++y) std::memcpy(m_pixels.data() + row * std::size_t(y), buffer.constScanLine(y), row);
  m_size = buffer.size();
  m_key = Key{source.cacheKey(), source.constBits(), sourceTime, rect};
}

bool StudioScreenLayerCache::restore(const QImage &source, qint64 sourceTime, const QRectF &rect, QImage &into) const {
  if (!m_key || !(*m_key == Key{source.cacheKey(), source.constBits(), sourceTime, rect})) return false;
  if (into.size() != m_size || into.format() != QImage::Format_ARGB32_Premultiplied) return false;
  const std::size_t row = std::size_t(m_size.width()) * 4;
  for (int y = 0; y < m_size.height(); ++y) std::memcpy(into.scanLine(y), m_pixels.data() + row * std::size_t(y), row);
  return true;
}

}  // namespace render
