#pragma once

class BoundedCGImageCache;

// The parts of the background renderer the editor model relies on.
namespace AnnotationBackgroundRenderer {

// Decoded wallpapers shared by every window and the renderer (64 MiB, 4
// images). An editor holds a lease on it while a capture is open, so that
// wallpapers stay decoded across renders and reloads.
[[nodiscard]] BoundedCGImageCache &wallpaperCache();

}  // namespace AnnotationBackgroundRenderer
