#include "BoundedWallpaperCacheLeases.h"

#include "platform/BoundedImageCache.h"

std::shared_ptr<void> BoundedWallpaperCacheLeases::lease() {
  return std::make_shared<BoundedImageCache::Lease>(m_cache.makeLease());
}
