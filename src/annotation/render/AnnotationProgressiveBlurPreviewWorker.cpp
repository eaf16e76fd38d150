#include "AnnotationProgressiveBlurPreviewWorker.h"

#include "Engine/AnnoShape.h"
#include "annotation/render/AnnotationBackgroundRenderer.h"
#include "annotation/render/AnnotationMockupEffectsRenderer.h"
#include "annotation/render/AnnotationRenderer.h"
#include "capture/ScreenshotFileError.h"
#include "platform/HandedOverRun.h"
#include "platform/SerialImageOps.h"

#include <QPainter>

#include <cmath>

bool AnnotationSceneSettleKey::operator==(const AnnotationSceneSettleKey &other) const {
  return sourceID == other.sourceID && shapes == other.shapes && bindings == other.bindings &&
         settings == other.settings && contentPixelWidth == other.contentPixelWidth && isEligible == other.isEligible;
}

namespace AnnotationScenePreviewRenderer {

Result<QImage> downscaled(const QImage &image, double scale) {
  const int width = std::max(1, int(std::round(image.width() * scale)));
  const int height = std::max(1, int(std::round(image.height() * scale)));
  const QImage reduced = SerialImageOps::converted(SerialImageOps::smoothlyScaled(image, QSize(width, height)),
                                                   QImage::Format_ARGB32_Premultiplied);
  if (reduced.isNull()) return ScreenshotFileError::writeUnknown(QStringLiteral("reduced preview"));
  return reduced;
}

Result<QImage> render(const QImage &source, const QList<Engine::AnnoShape> &shapes,
                      const QList<Engine::ArrowBinding> &bindings, const AnnotationBackgroundSettings &settings,
                      double contentPixelWidth, QSizeF pageSize) {
  QImage content = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const double scale = source.width() > 0 ? contentPixelWidth / source.width() : 1;
  if (scale < 1) {
    auto reduced = downscaled(source, scale);
    if (!reduced) return reduced.error();
    content = std::move(reduced).value();
  }
  // Shapes keep the full-size page; they are scaled into the reduced image.
  if (pageSize.isEmpty()) pageSize = source.size();
  return AnnotationBackgroundRenderer::compose(
      content, settings, [&](const AnnotationBackgroundRenderer::ForegroundDrawing &drawing) {
        AnnotationRenderer::drawAnnotations(shapes, bindings, drawing.imageRect, pageSize, drawing.painter,
                                            drawing.surface, drawing.imageOutline);
      });
}

}  // namespace AnnotationScenePreviewRenderer

// Both yield to the window: it waits for them, but never before its own events.
struct AnnotationProgressiveBlurPreviewWorker::Private {
  HandedOverPool pool{1, BackgroundPriority::Work::shown};       // one thread: renders run one at a time
  HandedOverPool scenePool{1, BackgroundPriority::Work::shown};  // one thread: the live scene's blurs
};

AnnotationProgressiveBlurPreviewWorker::AnnotationProgressiveBlurPreviewWorker() : d(std::make_unique<Private>()) {}

AnnotationProgressiveBlurPreviewWorker::~AnnotationProgressiveBlurPreviewWorker() {
  d->scenePool.waitForDone();
  d->pool.waitForDone();
}

QFuture<QImage> AnnotationProgressiveBlurPreviewWorker::render(const QImage &source,
                                                               const AnnotationProgressiveBlurSettings &settings,
                                                               double contentPixelWidth,
                                                               const AnnotationPreviewCancellation &cancelled) {
  return d->pool.run([source, settings, contentPixelWidth, cancelled]() -> QImage {
    if (cancelled && cancelled->load()) return {};
    QImage content = source;
    const double scale = source.width() > 0 ? contentPixelWidth / source.width() : 1;
    if (scale < 1) content = AnnotationScenePreviewRenderer::downscaled(source, scale).valueOr(source);
    return AnnotationMockupEffectsRenderer::progressiveBlur(content, settings).valueOr(QImage());
  });
}

QFuture<QImage> AnnotationProgressiveBlurPreviewWorker::renderScene(const QImage &source,
                                                                    const QList<Engine::AnnoShape> &shapes,
                                                                    const QList<Engine::ArrowBinding> &bindings,
                                                                    const AnnotationBackgroundSettings &settings,
                                                                    double contentPixelWidth, QSizeF pageSize,
                                                                    const AnnotationPreviewCancellation &cancelled) {
  return d->pool.run([=]() -> QImage {
    if (cancelled && cancelled->load()) return {};
    return AnnotationScenePreviewRenderer::render(source, shapes, bindings, settings, contentPixelWidth, pageSize)
        .valueOr(QImage());
  });
}

QFuture<QImage> AnnotationProgressiveBlurPreviewWorker::blurScene(const QImage &scene,
                                                                  const AnnotationProgressiveBlurSettings &settings,
                                                                  const AnnotationPreviewCancellation &cancelled) {
  // Each blurred level is made as small as leaves it this deviation in pixels:
  // the scene is blurred again at every edit, and the settled one follows.
  constexpr double kLiveReducedDeviation = 1.5;
  return d->scenePool.run([scene, settings, cancelled]() -> QImage {
    if (cancelled && cancelled->load()) return {};
    return AnnotationMockupEffectsRenderer::progressiveBlur(scene, settings, kLiveReducedDeviation).valueOr(QImage());
  });
}
