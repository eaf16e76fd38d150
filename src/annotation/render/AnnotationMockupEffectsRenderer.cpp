#include "AnnotationMockupEffectsRenderer.h"

#include "Engine/SceneImageOps.h"
#include "annotation/AnnotationBackgroundSettings.h"
#include "annotation/render/AnnotationCameraGeometry.h"
#include "annotation/render/AnnotationProgressiveBlurGeometry.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

// Blur levels between sharp and the full radius; each pixel blends the two
// levels around its mask value.
constexpr int kMockupBlurLevels = 4;
// Mask samples across one transition width.
constexpr double kMockupMaskSamplesPerTransition = 64;

Failure blurFailure() {
  return {AnnotationMockupEffectsError::progressiveBlurFailed, QStringLiteral("The progressive blur failed")};
}

bool blurIsActive(const AnnotationProgressiveBlurSettings &settings) {
  return settings.isEnabled && settings.strength > 0.01;
}

AnnotationProgressiveBlurGeometry blurGeometryFor(const QSize &size, const AnnotationProgressiveBlurSettings &s) {
  return {QRectF(0, 0, size.width(), size.height()),
          s.focusPosition,
          s.focusSize,
          s.falloff,
          s.directionDegrees,
          s.strength,
          AnnotationProgressiveBlurGeometry::CoordinateOrigin::upperLeft};
}

double smoothRamp(double value, double from, double to) {
  if (!(to > from)) return value < from ? 0 : 1;
  const double t = std::clamp((value - from) / (to - from), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

}  // namespace

namespace AnnotationMockupEffectsRenderer {

namespace {

// The blur mask of `size` sampled on a coarser grid (pixel centres aligned),
// to be stretched over `size`.
QImage blurMaskGrid(const QSize &size, const AnnotationProgressiveBlurSettings &settings) {
  const AnnotationProgressiveBlurGeometry geometry = blurGeometryFor(size, settings);
  const bool radial = settings.mode == AnnotationProgressiveBlurMode::radial;
  const double transition = geometry.transitionWidth;
  // The mask changes slowly across its transition (at least a tenth of the
  // shorter side), so a grid a fraction of the transition apart, enlarged
  // bilinearly, stays within a level or two of the exact value.
  const double step = std::max(1.0, std::floor(transition / kMockupMaskSamplesPerTransition));
  const QSize grid(std::max(1, int(std::ceil(size.width() / step))), std::max(1, int(std::ceil(size.height() / step))));
  const double stepX = double(size.width()) / grid.width(), stepY = double(size.height()) / grid.height();
  QImage mask(grid, QImage::Format_Grayscale8);
  if (mask.isNull()) return mask;
  for (int y = 0; y < grid.height(); ++y) {
    uchar *line = mask.scanLine(y);
    const double dy = (y + 0.5) * stepY - geometry.focus.y();
    for (int x = 0; x < grid.width(); ++x) {
      const double dx = (x + 0.5) * stepX - geometry.focus.x();
      double value;
      if (radial) {
        // A linear ramp from the sharp disc out across the transition.
        const double distance = std::hypot(dx, dy);
        value = transition > 0 ? std::clamp((distance - geometry.radialFocusRadius) / transition, 0.0, 1.0)
                               : (distance > geometry.radialFocusRadius ? 1 : 0);
      } else {
        // A smooth ramp on both sides of the sharp band along the focus line.
        const double across = std::abs(dx * geometry.directionNormal.x() + dy * geometry.directionNormal.y());
        value = smoothRamp(across, geometry.directionalFocusHalfWidth, geometry.directionalFocusHalfWidth + transition);
      }
      line[x] = uchar(std::lround(value * 255));
    }
  }
  return mask;
}

}  // namespace

QImage blurMask(const QSize &size, const AnnotationProgressiveBlurSettings &settings) {
  if (size.isEmpty()) return QImage(size, QImage::Format_Grayscale8);
  return Engine::SceneImageOps::enlargedMask(blurMaskGrid(size, settings), size);
}

Result<QImage> progressiveBlur(const QImage &image, const AnnotationProgressiveBlurSettings &settings,
                               double reducedDeviation) {
  if (!blurIsActive(settings)) return image;
  if (image.width() < 1 || image.height() < 1) return blurFailure();
  const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const AnnotationProgressiveBlurGeometry geometry = blurGeometryFor(source.size(), settings);
  const QImage mask = blurMaskGrid(source.size(), settings);
  if (mask.isNull()) return blurFailure();
  QImage result =
      Engine::SceneImageOps::progressivelyBlurred(source, mask, geometry.renderRadius, kMockupBlurLevels, reducedDeviation);
  if (result.isNull()) return blurFailure();
  return result;
}

Result<AnnotationProjectedLayer> projectedForegroundLayer(const QImage &foreground, const QRectF &sourceRect,
                                                          const AnnotationCameraProjection &projection,
                                                          const QSizeF &canvasSize) {
  const Failure failure(AnnotationMockupEffectsError::cameraProjectionFailed,
                        QStringLiteral("The camera projection failed"));
  if (!(canvasSize.width() > 0) || !(canvasSize.height() > 0) || foreground.isNull() || sourceRect.isEmpty())
    return failure;
  const QRect canvasPixels(0, 0, int(std::ceil(canvasSize.width())), int(std::ceil(canvasSize.height())));
  const QPolygonF corners{projection.forward.map(sourceRect.topLeft()),
                          projection.forward.map(QPointF(sourceRect.right(), sourceRect.top())),
                          projection.forward.map(sourceRect.bottomRight()),
                          projection.forward.map(QPointF(sourceRect.left(), sourceRect.bottom()))};
  const QPolygonF pixels{QPointF(0, 0), QPointF(foreground.width(), 0), QPointF(foreground.width(), foreground.height()),
                         QPointF(0, foreground.height())};
  QTransform warp;
  if (!QTransform::quadToQuad(pixels, corners, warp)) return failure;
  // Only the pixels the warped layer can reach are computed; a pixel of
  // margin keeps its smoothed edge.
  const QRect reach = corners.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1) & canvasPixels;
  if (reach.isEmpty()) {
    QImage empty(1, 1, QImage::Format_ARGB32_Premultiplied);
    if (empty.isNull()) return failure;
    empty.fill(Qt::transparent);
    return AnnotationProjectedLayer{empty, QPoint(0, 0)};
  }
  QImage image = Engine::SceneImageOps::warped(foreground, warp, reach);
  if (image.isNull()) return failure;
  return AnnotationProjectedLayer{std::move(image), reach.topLeft()};
}

Result<QImage> projectedForeground(const QImage &foreground, const QRectF &sourceRect,
                                   const AnnotationCameraProjection &projection, const QSizeF &canvasSize) {
  const auto layer = projectedForegroundLayer(foreground, sourceRect, projection, canvasSize);
  if (!layer) return layer.error();
  QImage canvas(int(std::ceil(canvasSize.width())), int(std::ceil(canvasSize.height())),
                QImage::Format_ARGB32_Premultiplied);
  if (canvas.isNull())
    return Failure(AnnotationMockupEffectsError::cameraProjectionFailed, QStringLiteral("The camera projection failed"));
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(layer.value().origin, layer.value().image);
  painter.end();
  return canvas;
}

}  // namespace AnnotationMockupEffectsRenderer
