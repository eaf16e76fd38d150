#pragma once

#include "annotation/WallpaperCacheLeases.h"

class BoundedImageCache;

// Leases on one decoded-wallpaper cache: the renderer's shared one in the
// application.
class BoundedWallpaperCacheLeases final : public WallpaperCacheLeases {
public:
  explicit BoundedWallpaperCacheLeases(BoundedImageCache &cache) : m_cache(cache) {}

  [[nodiscard]] std::shared_ptr<void> lease() override;

private:
  BoundedImageCache &m_cache;
};
