#include "AnnotationBackgroundRenderer.h"

#include "Engine/BoundedImageCache.h"

namespace AnnotationBackgroundRenderer {

Engine::BoundedImageCache &wallpaperCache() {
  static Engine::BoundedImageCache cache(std::size_t(64) << 20, 4);
  return cache;
}

}  // namespace AnnotationBackgroundRenderer
