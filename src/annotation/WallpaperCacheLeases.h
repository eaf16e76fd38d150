#pragma once

#include <memory>

// Keeps decoded wallpapers alive while a capture is open, so that they stay
// decoded across renders and reloads. GUI thread.
class WallpaperCacheLeases {
public:
  virtual ~WallpaperCacheLeases() = default;

  // A lease on the decoded-wallpaper cache; it ends when the last copy goes.
  [[nodiscard]] virtual std::shared_ptr<void> lease() = 0;
};
