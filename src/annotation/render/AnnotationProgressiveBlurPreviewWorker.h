#pragma once

#include "Engine/AnnoShape.h"
#include "annotation/AnnotationBackgroundSettings.h"
#include "platform/Result.h"

#include <QFuture>
#include <QImage>
#include <QList>

#include <atomic>
#include <memory>

// What one blur preview of the canvas was made from.
struct AnnotationProgressiveBlurPreviewKey {
  qint64 sourceID = 0;  // QImage::cacheKey() of the shown screenshot
  AnnotationProgressiveBlurSettings blur;
  double contentPixelWidth = 0;
  bool operator==(const AnnotationProgressiveBlurPreviewKey &) const = default;
};

// What one settled scene render was made from, and whether one is wanted now.
struct AnnotationSceneSettleKey {
  qint64 sourceID = 0;
  QList<Engine::AnnoShape> shapes;
  QList<Engine::ArrowBinding> bindings;
  AnnotationBackgroundSettings settings;
  double contentPixelWidth = 0;
  bool isEligible = false;
  bool operator==(const AnnotationSceneSettleKey &) const;
};

struct AnnotationSceneSettleResult {
  AnnotationSceneSettleKey key;
  QImage image;
};

// A request the canvas may withdraw; a withdrawn request that has not started
// renders nothing.
using AnnotationPreviewCancellation = std::shared_ptr<std::atomic_bool>;

// The scene as the saved file composes it, at the width the canvas shows the
// screenshot, without the watermark (the canvas draws that itself).
namespace AnnotationScenePreviewRenderer {

// Shapes are in pixels of a `pageSize` image (the source's size when empty):
// the full-size capture the source may be a reduced copy of.
[[nodiscard]] Result<QImage> render(const QImage &source, const QList<Engine::AnnoShape> &shapes,
                                    const QList<Engine::ArrowBinding> &bindings,
                                    const AnnotationBackgroundSettings &settings, double contentPixelWidth,
                                    QSizeF pageSize = {});
// max(1, round(side × scale)) on each side, smoothly resampled.
[[nodiscard]] Result<QImage> downscaled(const QImage &image, double scale);

}  // namespace AnnotationScenePreviewRenderer

// Runs the canvas's preview renders one at a time off the GUI thread, and the
// blurs of its live scene one at a time beside them, so that an edit never
// waits for a settled scene. Results are null images when there is no preview
// (a failure or a withdrawn request).
class AnnotationProgressiveBlurPreviewWorker final {
public:
  AnnotationProgressiveBlurPreviewWorker();
  // Waits for the render in progress.
  ~AnnotationProgressiveBlurPreviewWorker();
  AnnotationProgressiveBlurPreviewWorker(const AnnotationProgressiveBlurPreviewWorker &) = delete;
  AnnotationProgressiveBlurPreviewWorker &operator=(const AnnotationProgressiveBlurPreviewWorker &) = delete;

  // The screenshot reduced to `contentPixelWidth` (never enlarged) and blurred.
  [[nodiscard]] QFuture<QImage> render(const QImage &source, const AnnotationProgressiveBlurSettings &settings,
                                       double contentPixelWidth, const AnnotationPreviewCancellation &cancelled);
  [[nodiscard]] QFuture<QImage> renderScene(const QImage &source, const QList<Engine::AnnoShape> &shapes,
                                            const QList<Engine::ArrowBinding> &bindings,
                                            const AnnotationBackgroundSettings &settings, double contentPixelWidth,
                                            QSizeF pageSize, const AnnotationPreviewCancellation &cancelled);
  // A scene the canvas painted, blurred as the settled scene will be, coarser.
  [[nodiscard]] QFuture<QImage> blurScene(const QImage &scene, const AnnotationProgressiveBlurSettings &settings,
                                          const AnnotationPreviewCancellation &cancelled);

private:
  struct Private;
  std::unique_ptr<Private> d;
};
