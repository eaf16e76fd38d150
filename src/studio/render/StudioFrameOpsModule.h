#pragma once

#include "platform/PlatformModule.h"

#include <QImage>
#include <QRect>
#include <QRectF>

#include <cstddef>

// One pass of the screen layer: the whole screen picture drawn into
// `drawRect`, clipped to the rounded card (canvas pixels, y down).
struct StudioScreenSample {
  QRectF drawRect;
  QRectF cardRect;
  // Used as min(half the card's shorter side, this); 0.5 or less clips to the plain rectangle.
  double cornerRadius = 0;
};

// The pixel work of the Studio's frame compositor, with OpenCV: resampling,
// blurs and the averaging of motion-blur samples. It lives in the image
// module (src/imageops), loaded at the first composed frame, so that OpenCV is not loaded at
// start. Images are premultiplied ARGB32; every call may run on any thread
// and splits its rows into bands over the cores.
struct StudioFrameOps {
  std::size_t size = sizeof(StudioFrameOps);
  // Draws `source` for each sample and averages the samples (sums in 16 bits)
  // over `destination` at `opacity`: where a sample's picture does not reach
  // inside its card, what lies below shows through. The rounded edges are
  // anti-aliased.
  void (*drawScreen)(QImage &destination, const QImage &source, const StudioScreenSample *samples, int count,
                     double opacity);
  // The part `target` (canvas pixels) of `source` drawn into `fillRect`, as an
  // image of target's size; where the picture does not reach it is
  // transparent. Shrinking by more than half filters by area first.
  QImage (*resampled)(const QImage &source, const QRectF &fillRect, const QRect &target);
  // Gaussian blur (sigma in pixels) of an 8-bit alpha image, in place; beyond
  // its edges the image counts as transparent.
  void (*blurAlpha)(QImage &alpha, double sigma);
  // The camera's touch-up: `faceLight` lifts the mid-tones, `skinSmoothing`
  // smooths flat areas while keeping edges; both 0 ... 1. A new image.
  QImage (*touchUp)(const QImage &camera, double faceLight, double skinSmoothing);
};

inline constexpr char kStudioFrameOpsEntry[] = "glimmora_studio_frame_ops";

// Null when the module cannot be loaded (logged once).
[[nodiscard]] inline const StudioFrameOps *studioFrameOps() {
  return PlatformModule::table<StudioFrameOps>(PlatformModule::kImageOpsModuleName, kStudioFrameOpsEntry);
}
