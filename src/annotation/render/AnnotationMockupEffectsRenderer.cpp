#include "AnnotationMockupEffectsRenderer.h"

#include "Engine/RedactionEffects.h"
#include "annotation/AnnotationBackgroundSettings.h"
#include "annotation/render/AnnotationCameraGeometry.h"
#include "annotation/render/AnnotationProgressiveBlurGeometry.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Blur levels between sharp and the full radius; each pixel blends the two
// levels around its mask value.
constexpr int kMockupBlurLevels = 4;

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

QImage blurMask(const QSize &size, const AnnotationProgressiveBlurSettings &settings) {
  QImage mask(size, QImage::Format_Grayscale8);
  if (mask.isNull()) return mask;
  const AnnotationProgressiveBlurGeometry geometry = blurGeometryFor(size, settings);
  const bool radial = settings.mode == AnnotationProgressiveBlurMode::radial;
  const double transition = geometry.transitionWidth;
  for (int y = 0; y < size.height(); ++y) {
    uchar *line = mask.scanLine(y);
    const double dy = y + 0.5 - geometry.focus.y();
    for (int x = 0; x < size.width(); ++x) {
      const double dx = x + 0.5 - geometry.focus.x();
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

Result<QImage> progressiveBlur(const QImage &image, const AnnotationProgressiveBlurSettings &settings) {
  if (!blurIsActive(settings)) return image;
  if (image.width() < 1 || image.height() < 1) return blurFailure();
  const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const AnnotationProgressiveBlurGeometry geometry = blurGeometryFor(source.size(), settings);
  const QImage mask = blurMask(source.size(), settings);
  std::array<QImage, kMockupBlurLevels + 1> levels;
  levels[0] = source;
  for (int level = 1; level <= kMockupBlurLevels; ++level) {
    auto blurred = Engine::RedactionEffects::gaussianBlurred(source, geometry.renderRadius * level / kMockupBlurLevels);
    if (!blurred) return blurFailure();
    levels[std::size_t(level)] = std::move(*blurred);
  }
  QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
  if (result.isNull() || mask.isNull()) return blurFailure();
  for (int y = 0; y < result.height(); ++y) {
    const uchar *maskLine = mask.constScanLine(y);
    auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
    std::array<const QRgb *, kMockupBlurLevels + 1> lines{};
    for (std::size_t level = 0; level < levels.size(); ++level)
      lines[level] = reinterpret_cast<const QRgb *>(levels[level].constScanLine(y));
    for (int x = 0; x < result.width(); ++x) {
      const int scaled = maskLine[x] * kMockupBlurLevels;  // level × 255 + fraction
      const int lower = std::min(scaled / 255, kMockupBlurLevels);
      const int weight = scaled - lower * 255;
      const QRgb a = lines[std::size_t(lower)][x];
      if (weight == 0 || lower == kMockupBlurLevels) {
        out[x] = a;
        continue;
      }
      const QRgb b = lines[std::size_t(lower + 1)][x];
      const auto mix = [weight](int from, int to) { return (from * (255 - weight) + to * weight + 127) / 255; };
      out[x] = qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)),
                     mix(qAlpha(a), qAlpha(b)));
    }
  }
  return result;
}

Result<QImage> projectedForeground(const QImage &foreground, const QRectF &sourceRect,
                                   const AnnotationCameraProjection &projection, const QSizeF &canvasSize) {
  const Failure failure(AnnotationMockupEffectsError::cameraProjectionFailed,
                        QStringLiteral("The camera projection failed"));
  if (!(canvasSize.width() > 0) || !(canvasSize.height() > 0) || foreground.isNull() || sourceRect.isEmpty())
    return failure;
  QImage canvas(int(std::ceil(canvasSize.width())), int(std::ceil(canvasSize.height())),
                QImage::Format_ARGB32_Premultiplied);
  if (canvas.isNull()) return failure;
  canvas.fill(Qt::transparent);
  const QPolygonF corners{projection.forward.map(sourceRect.topLeft()),
                          projection.forward.map(QPointF(sourceRect.right(), sourceRect.top())),
                          projection.forward.map(sourceRect.bottomRight()),
                          projection.forward.map(QPointF(sourceRect.left(), sourceRect.bottom()))};
  const QPolygonF pixels{QPointF(0, 0), QPointF(foreground.width(), 0), QPointF(foreground.width(), foreground.height()),
                         QPointF(0, foreground.height())};
  QTransform warp;
  if (!QTransform::quadToQuad(pixels, corners, warp)) return failure;
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setTransform(warp);
  painter.drawImage(QPointF(0, 0), foreground);
  painter.end();
  return canvas;
}

}  // namespace AnnotationMockupEffectsRenderer
