#pragma once

#include "studio/render/StudioCameraMatte.h"

#include <QImage>
#include <QSize>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QThreadPool;

namespace render {

struct StudioRenderOps;
class StudioCameraMatteGenerator;
class StudioMorphCameraRenderer;
class StudioKernelPool;

// The look of the live cut-out: the bubble's corner radius (points), the
// picture's edge feather and the person's shadow opacity.
struct StudioCutoutLayerParameters {
  double cornerRadius = 0;
  std::array<float, 4> feather{};
  double shadowAlpha = 0;
  bool operator==(const StudioCutoutLayerParameters &) const = default;
};

// Segments the newest camera frame and draws the person cut out of it, with
// feather and shadow, over transparency, on a worker of its own. Only the
// newest frame waits (a newer one replaces it); a look or size change redraws
// the last frame and matte without segmenting again; a frame that cannot be
// segmented draws the previous frame and matte again.
// Thread-safety: the entry points from any thread; drawing runs on the worker;
// `presented` is called on the worker.
class StudioCameraCutoutPipeline {
public:
  struct Picture {
    QImage image;
    // False when it is the plain camera picture (no matte yet).
    bool isCutout = true;
  };
  using Presented = std::function<void(const Picture &)>;

  StudioCameraCutoutPipeline(const StudioRenderOps *ops, Presented presented);
  ~StudioCameraCutoutPipeline();

  void update(const StudioCutoutLayerParameters &parameters);
  void setDrawable(QSize size, double pixelsPerPoint);
  void submit(const QImage &frame, double time);
  // Ends all work for good; later calls do nothing.
  void stop();
  // Waits until the worker is idle (tests).
  void waitForIdle();

  [[nodiscard]] int segmentations() const;

private:
  void schedule();
  void drain();

  const StudioRenderOps *m_ops;
  Presented m_presented;
  // The drawing kernels' threads, apart from the worker that waits for them.
  std::unique_ptr<StudioKernelPool> m_kernelPool;
  std::unique_ptr<QThreadPool> m_worker;

  mutable std::mutex m_lock;
  std::optional<std::pair<QImage, double>> m_pending;
  std::optional<StudioCutoutLayerParameters> m_parameters;
  QSize m_drawableSize;
  double m_pixelsPerPoint = 2;
  bool m_needsRedraw = false;
  bool m_draining = false;
  bool m_stopped = false;
  int m_segmentations = 0;

  // Worker only.
  std::unique_ptr<StudioCameraMatteGenerator> m_generator;
  std::unique_ptr<StudioMorphCameraRenderer> m_renderer;
  std::optional<std::pair<QImage, StudioCameraMatteRef>> m_current;
};

}  // namespace render
