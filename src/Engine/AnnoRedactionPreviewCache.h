#pragma once

#include "platform/BoundedImageCache.h"

#include <QImage>
#include <QRectF>

#include <memory>
#include <optional>

namespace Engine {

// The processed redaction images of one canvas, kept while the same source
// image is shown in the same place (32 MiB, 32 images).
class AnnoRedactionPreviewCache {
public:
  AnnoRedactionPreviewCache();

  // Empties the previews when the source (by identity) or its frame changed;
  // holds a lease while a source is set.
  void configure(const std::optional<QImage> &source, const QRectF &imageFrame);

  // Holds one lease on itself while a source is set.
  [[nodiscard]] BoundedImageCache &cache() { return m_cache; }

private:
  BoundedImageCache m_cache;
  std::optional<BoundedImageCache::Lease> m_lease;
  std::optional<qint64> m_sourceKey;
  QRectF m_imageFrame;
};

}  // namespace Engine
