#pragma once

#include "platform/PlatformModule.h"

#include <QImage>
#include <QRectF>
#include <QSize>

#include <cstddef>

namespace render {

// One face as the landmark detector gives it, in the pixels of the image it
// was given (y down): the box and the 68 outline points (x0, y0, x1, y1, …).
struct StudioDetectedFace {
  QRectF box;
  float points[136] = {};
  int pointCount = 0;
};

// The OpenCV and dlib work of the camera renderers: Lanczos scaling, blurs,
// the person segmentation and the face landmarks. It lives in the image
// module (src/imageops), loaded at the first use, so that neither library is loaded at start.
// Images are premultiplied ARGB32 (BGRA in memory) unless said; every call
// may run on any thread.
struct StudioRenderOps {
  std::size_t size = sizeof(StudioRenderOps);
  // `source` scaled to `size` with a Lanczos filter (an area shrink first
  // when it shrinks by more than half, so that it does not alias).
  QImage (*lanczos)(const QImage &source, QSize size);
  // Gaussian blur (sigma in pixels) of an 8-bit alpha or grey image, in
  // place; beyond its edges the image counts as black.
  void (*blurGrey)(QImage &grey, double sigma);
  // The person mask (Grayscale8, the frame's size, 255 person) of a frame:
  // colour models of the person and of the room seeded from `faces` (boxes
  // in frame pixels) or, without faces, from `previous` (a mask of this size
  // from the frame before) or a centred head-and-shoulders prior.
  QImage (*personMask)(const QImage &frame, const QRectF *faces, int faceCount, const QImage &previous);
  // A landmark detector (HOG faces and the 68-point shape model); null when
  // its model file cannot be read. Detectors alive at once share one read
  // copy of the model; each detector is used by one thread at a time.
  void *(*createFaceDetector)(const char *shapeModelPath);
  void (*destroyFaceDetector)(void *detector);
  // Faces of a grey (Grayscale8) image, at most `capacity`; returns how many.
  int (*detectFaces)(void *detector, const QImage &grey, StudioDetectedFace *faces, int capacity);
};

inline constexpr char kStudioRenderOpsEntry[] = "glimmora_studio_render_ops";

// Null when the module cannot be loaded (logged once).
[[nodiscard]] inline const StudioRenderOps *studioRenderOps() {
  return PlatformModule::table<StudioRenderOps>(PlatformModule::kImageOpsModuleName, kStudioRenderOpsEntry);
}

}  // namespace render
