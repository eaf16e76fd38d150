#include "AnnotationBackgroundRenderer.h"

#include "platform/BoundedCGImageCache.h"

namespace AnnotationBackgroundRenderer {

BoundedCGImageCache &wallpaperCache() {
  static BoundedCGImageCache cache(qint64(64) << 20, 4);
  return cache;
}

}  // namespace AnnotationBackgroundRenderer
