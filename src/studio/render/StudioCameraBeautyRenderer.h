#pragma once

#include "studio/render/StudioFaceTracker.h"
#include "studio/render/StudioKernelPool.h"
#include "studio/render/StudioRenderKernels.h"

#include <QImage>

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace render {

struct StudioRenderOps;

// The camera touch-up strengths, 0 … 1 where used; at most 0.005 is off.
struct StudioCameraBeauty {
  double faceLight = 0;
  double skinSmoothing = 0;
  [[nodiscard]] bool isOff() const { return faceLight <= 0.005 && skinSmoothing <= 0.005; }
  bool operator==(const StudioCameraBeauty &) const = default;
};

// What the touch-up kernel is given for a frame.
struct StudioTouchUpArguments {
  double step = 1;
  double rangeSigma = 0.05;
  double smoothing = 0;
  double grain = 0;
  double light = 0;
  int pad = 0;
  bool operator==(const StudioTouchUpArguments &) const = default;
};

// Lights faces and smooths skin in camera frames: tracks the faces, paints a
// skin mask and a light mask from their shapes and runs the touch-up kernel
// through both. Frames without a face, or with both strengths off, come back
// unchanged (the same image).
// Thread-safety: apply() from any thread; the tracker is used under a lock.
class StudioCameraBeautyRenderer {
public:
  StudioCameraBeautyRenderer(std::unique_ptr<StudioFaceDetector> detector, const StudioRenderOps *ops,
                             const StudioKernelLibrary &library = {});
  // Searching for faces only in every `searchInterval`-th frame of a
  // continuous run (always after a step back or a gap); frames between keep
  // the faces found last. Playback uses it: the search is most of the cost.
  StudioCameraBeautyRenderer(std::unique_ptr<StudioFaceDetector> detector, const StudioRenderOps *ops,
                             int searchInterval);

  [[nodiscard]] QImage apply(const StudioCameraBeauty &beauty, const QImage &image, double time);

  [[nodiscard]] static StudioTouchUpArguments arguments(const StudioCameraBeauty &beauty, double widestFacePixels);
  // The skin and light masks (Grayscale8, at most 360 rows before scaling,
  // then of `imageSize`); none without a face wider than one mask pixel.
  [[nodiscard]] static std::optional<std::pair<QImage, QImage>> masks(const std::vector<StudioFaceShape> &faces,
                                                                      QSize imageSize, const StudioRenderOps *ops);
  // The mask size for a frame size.
  [[nodiscard]] static QSize maskSize(QSize imageSize);

private:
  std::mutex m_lock;
  StudioFaceTracker m_tracker;
  const StudioRenderOps *m_ops;
  StudioKernelLibrary m_library;
  StudioKernelPool m_pool;
  int m_searchInterval = 1;
  int m_framesSinceSearch = 0;
  std::optional<double> m_lastTime;
};

// Touches up the camera frames of one export, one by one; made only when a
// strength is on.
// Thread-safety: one thread at a time.
class StudioCameraBeautyFrameFilter {
public:
  [[nodiscard]] static std::unique_ptr<StudioCameraBeautyFrameFilter> create(const StudioCameraBeauty &beauty,
                                                                             std::unique_ptr<StudioFaceDetector> detector,
                                                                             const StudioRenderOps *ops);
  // A touched-up copy of `frame` (a new image even when no face was found),
  // or `frame` itself when no copy can be made.
  [[nodiscard]] QImage apply(const QImage &frame, double time);

private:
  StudioCameraBeautyFrameFilter(const StudioCameraBeauty &beauty, std::unique_ptr<StudioFaceDetector> detector,
                                const StudioRenderOps *ops);
  StudioCameraBeauty m_beauty;
  StudioCameraBeautyRenderer m_renderer;
};

}  // namespace render
