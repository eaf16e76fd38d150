#pragma once

#include "platform/Result.h"

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSizeF>

struct AnnotationProgressiveBlurSettings;
struct AnnotationCameraProjection;

// Failure kinds of the effects (values apart from the file errors').
enum class AnnotationMockupEffectsError { progressiveBlurFailed = 101, cameraProjectionFailed = 102 };

// The two image effects of a background look: the progressive blur, sharp
// around a focus and blurred away from it, and the camera's perspective warp.
// Images are top-left QImages; results are premultiplied ARGB32.
// Thread-safety: stateless; any thread.
namespace AnnotationMockupEffectsRenderer {

// The image unchanged unless the blur is enabled and stronger than 0.01;
// otherwise each pixel is blurred by the render radius scaled by the mask
// (0 inside the focus, rising to 1 across the transition), edges repeated
// outwards. An empty image fails with progressiveBlurFailed. The blurred levels
// are made as small as leaves each `reducedDeviation` pixels of deviation (see
// Engine::SceneImageOps::progressivelyBlurred): a preview can take less.
[[nodiscard]] Result<QImage> progressiveBlur(const QImage &image, const AnnotationProgressiveBlurSettings &settings,
                                             double reducedDeviation = 4);

// The blur mask over a size: 0 (sharp) to 1 (fully blurred), one byte per pixel.
[[nodiscard]] QImage blurMask(const QSize &size, const AnnotationProgressiveBlurSettings &settings);

// The projected layer as the part of the canvas it can reach: `image` goes
// at `origin` (canvas pixels) and is transparent around the warped layer.
struct AnnotationProjectedLayer {
  QImage image;
  QPoint origin;
};

// A canvas-sized image with `foreground` (whose pixels cover `sourceRect`,
// top-left canvas coordinates) warped onto the corners of `sourceRect`
// mapped through the projection's forward map. An empty canvas fails with
// cameraProjectionFailed.
[[nodiscard]] Result<QImage> projectedForeground(const QImage &foreground, const QRectF &sourceRect,
                                                 const AnnotationCameraProjection &projection,
                                                 const QSizeF &canvasSize);
// The same warp without the transparent rest of the canvas.
[[nodiscard]] Result<AnnotationProjectedLayer> projectedForegroundLayer(const QImage &foreground,
                                                                        const QRectF &sourceRect,
                                                                        const AnnotationCameraProjection &projection,
                                                                        const QSizeF &canvasSize);

}  // namespace AnnotationMockupEffectsRenderer
