#pragma once

#include "studio/render/StudioCameraMatte.h"
#include "studio/render/StudioRenderKernels.h"

#include <QImage>
#include <QRect>
#include <QRectF>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace render {

struct StudioRenderOps;
class StudioKernelPool;

// Draws the camera into a frame: the bubble (the picture in a rounded
// rectangle with an outline and a soft drop shadow, the mean of up to 24
// positions while it moves) or the person cut out with a matte, faded in by
// an amount while the bubble fades out. Only the region around the bubble and
// its shadow is written. It declines (false, none) what it cannot draw, and
// the caller draws the camera on the processor instead.
// Thread-safety: one thread at a time.
class StudioMorphCameraRenderer {
public:
  struct Bubble {
    QRectF rect;
    double cornerRadius = 0;
    double opacity = 1;
    double strokeWidth = 0;
    double strokeAlpha = 0;
    double shadowOffset = 0;
    double shadowRadius = 0;
    double shadowAlpha = 0;
  };
  struct Cutout {
    StudioCameraMatteRef matte;
    double amount = 1;
    std::array<float, 4> feather{};
    // Where the whole camera picture lies, in destination pixels.
    QRectF picture;
    double shadowAlpha = 0;
  };

  static constexpr int kMaxSamples = 24;

  // Null when the library lacks the bubble kernel. The kernels band their rows on `pool`, which outlives the renderer.
  [[nodiscard]] static std::unique_ptr<StudioMorphCameraRenderer> create(StudioKernelPool &pool, const StudioRenderOps *ops,
                                                                         const StudioKernelLibrary &library = {});

  // Draws over what `into` holds; false when declined (then `into` is untouched).
  [[nodiscard]] bool render(const QImage &camera, const std::vector<QRectF> &fillRects, const Bubble &bubble,
                            const std::optional<Cutout> &cutout, QImage &into);
  // The lower step: draws into `region` of `output`, over what it holds there
  // (`hasBelow`) or over transparency. False when nothing was drawn.
  [[nodiscard]] bool encode(const QImage &camera, const std::vector<QRectF> &fillRects, const Bubble &bubble,
                            const std::optional<Cutout> &cutout, bool hasBelow, QImage &output, const QRect &region);

  // The region `render` writes for a bubble in a destination of `size`; empty when none.
  [[nodiscard]] static QRect region(const Bubble &bubble, QSize size);
  // The parameter block of the last encoded frame (4 or 7 vectors).
  [[nodiscard]] const std::vector<StudioVector4> &lastParameters() const { return m_lastParameters; }
  // How many times a camera picture was shrunk so far.
  [[nodiscard]] int shrinkCount() const { return m_shrinkCount; }

private:
  explicit StudioMorphCameraRenderer(StudioKernelPool &pool) : m_pool(pool) {}

  StudioKernelPool &m_pool;

  StudioKernelLibrary m_library;
  const StudioRenderOps *m_ops = nullptr;
  QImage m_shrunk;
  std::optional<std::pair<qint64, const uchar *>> m_shrunkSource;
  std::vector<StudioVector4> m_lastParameters;
  int m_shrinkCount = 0;
};

}  // namespace render
