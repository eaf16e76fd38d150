#include "AnnotationBackgroundRenderer.h"

#include "platform/ScreenshotImageLoader.h"
#include "Engine/Overloaded.h"
#include "Engine/RedactionEffects.h"
#include "annotation/AnnotationBackgroundSettings.h"
#include "annotation/render/AnnotationCameraGeometry.h"
#include "annotation/render/AnnotationMockupEffectsRenderer.h"
#include "annotation/render/AnnotationScreenshotFrameGeometry.h"
#include "annotation/render/AnnotationWallpaperPreviewCache.h"
#include "capture/ScreenshotFileError.h"
#include "platform/BoundedImageCache.h"
#include "platform/LargeBitmap.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace AnnotationBackgroundRenderer {

namespace {

Failure bitmapFailure() { return ScreenshotFileError::writeUnknown(QStringLiteral("scene bitmap")); }

constexpr double kMinimumWatermarkDensity = 2;
constexpr double kMaximumWatermarkDensity = 10;
constexpr double kMaximumWatermarkFontSize = 160;
// Beyond these no real capture goes, even with the widest padding; the raster
// painter cannot address more than 32 767 pixels on a side.
constexpr double kMaximumCanvasSide = 32767;
constexpr qint64 kMaximumCanvasPixels = qint64(1) << 28;

Failure oversizedCanvasFailure(const QSizeF &size) {
  return Failure(QCoreApplication::translate("AnnotationBackgroundRenderer",
                                             "The styled screenshot would be %1 × %2 pixels, too large to draw.")
                     .arg(std::ceil(size.width()), 0, 'f', 0)
                     .arg(std::ceil(size.height()), 0, 'f', 0));
}

QImage transparentBitmap(const QSize &size) {
  QImage image = LargeBitmap::create(size);
  if (!image.isNull()) image.fill(Qt::transparent);
  return image;
}

double roundedAwayFromZero(double value) { return std::round(value); }

// One axis of the screenshot's pixel-aligned origin: rounded, then held so
// that its border stays on the canvas whenever there is room.
double alignedOrigin(double origin, double canvasSide, double imageSide, double borderWidth) {
  const double room = canvasSide - imageSide;
  const double lo = std::min(std::max(0.0, room), borderWidth);
  const double hi = std::max(lo, room - borderWidth);
  return std::clamp(roundedAwayFromZero(origin), lo, hi);
}

void drawMissingWallpaperFallback(const QRectF &rect, QPainter &painter) {
  painter.fillRect(rect, Qt::black);
  painter.save();
  painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.16f), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect.adjusted(8, 8, -8, -8));
  painter.restore();
}

// The last shadow a thread drew: its shape in the shadow area's own
// coordinates, the mask size, the blur and alpha, and the blurred mask.
struct ShadowCacheEntry {
  QPainterPath placedShape;
  QSize maskSize;
  double sigma = 0;
  double alpha = 0;
  QImage shadow;
};

void drawClippedScreenshot(QPainter &painter, const QImage &pixels, const QRectF &imageRect,
                           const QPainterPath &outline) {
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.setClipPath(outline);
  painter.drawImage(imageRect.topLeft(), pixels);
  painter.restore();
}

}  // namespace

void drawScreenshotFrameBacking(const AnnotationBackgroundSettings &settings,
                                const AnnotationScreenshotFrameGeometry &geometry, bool castsShadow,
                                QPainter &painter) {
  const bool borderFill = settings.border.isVisible() && geometry.borderWidth > 0;
  const QPainterPath shape = borderFill ? PerCornerRadii::path(geometry.cardRect, geometry.cardCornerRadii)
                                        : PerCornerRadii::path(geometry.imageRect, geometry.imageCornerRadii);
  if (castsShadow) {
    const QRectF bounds = shape.boundingRect();
    if (const auto layer =
            shadowLayer(settings.shadowStyle, settings.shadow, std::min(bounds.width(), bounds.height())))
      drawShadow(painter, shape, *layer);
  }
  if (borderFill) {
    const auto &color = settings.border.color;
    const double alpha = std::clamp(settings.border.opacity, 0.0, 1.0) * std::clamp(color.alpha, 0.0, 1.0);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), float(alpha)));
    painter.drawPath(shape);
    painter.restore();
  }
}

BoundedImageCache &wallpaperCache() {
  static BoundedImageCache cache(qint64(64) << 20, 4);
  return cache;
}

QRectF aspectFillRect(const QSizeF &imageSize, const QRectF &fillRect) {
  if (!(imageSize.width() > 0) || !(imageSize.height() > 0) || !(fillRect.width() > 0) || !(fillRect.height() > 0))
    return fillRect;
  const double scale = std::max(fillRect.width() / imageSize.width(), fillRect.height() / imageSize.height());
  const QSizeF size = imageSize * scale;
  return {fillRect.center().x() - size.width() / 2, fillRect.center().y() - size.height() / 2, size.width(),
          size.height()};
}

QImage loadImageForAspectFill(const QUrl &file, const QSizeF &fillSize) {
  BoundedImageCache &cache = wallpaperCache();
  const BoundedImageCache::Lease lease = cache.makeLease();
  const quint64 generation = cache.currentGeneration();
  const auto size = ScreenshotImageLoader::imageSize(file);
  if (!size || size->isEmpty() || !(fillSize.width() > 0) || !(fillSize.height() > 0))
    return ScreenshotImageLoader::fullResolutionImage(file);
  const double scale = std::max(fillSize.width() / size->width(), fillSize.height() / size->height());
  const double requested = std::ceil(std::max(size->width(), size->height()) * scale / 512) * 512;
  const QString key = AnnotationWallpaperPreviewCache::cacheID(file, requested);
  if (auto cached = cache.image(key)) return *cached;
  const QImage thumbnail = ScreenshotImageLoader::downsampledImage(file, std::max(1.0, requested));
  if (thumbnail.isNull()) return {};
  cache.insert(thumbnail, key, generation);
  return thumbnail;
}

void drawBackground(const AnnotationBackgroundStyle &style, const QRectF &rect, QPainter &painter) {
  std::visit(Engine::Overloaded{
                 [&](const AnnotationBackgroundStyle::None &) {
                   painter.save();
                   painter.setCompositionMode(QPainter::CompositionMode_Clear);
                   painter.fillRect(rect, Qt::transparent);
                   painter.restore();
                 },
                 [&](const AnnotationBackgroundColor &color) { painter.fillRect(rect, color.color()); },
                 [&](const AnnotationBackgroundGradient &gradient) {
                   if (gradient.colors.isEmpty()) {
                     painter.fillRect(rect, Qt::black);
                     return;
                   }
                   const auto unitPoint = [&](QPointF unit) {
                     return QPointF(rect.x() + rect.width() * unit.x(), rect.y() + rect.height() * unit.y());
                   };
                   QLinearGradient fill(unitPoint(gradient.startPoint), unitPoint(gradient.endPoint));
                   fill.setSpread(QGradient::PadSpread);
                   const auto count = gradient.colors.size();
                   for (qsizetype index = 0; index < count; ++index)
                     fill.setColorAt(count == 1 ? 0 : double(index) / double(count - 1), gradient.colors[index].color());
                   painter.fillRect(rect, fill);
                 },
                 [&](const AnnotationCustomWallpaper &wallpaper) {
                   drawWallpaper(loadImageForAspectFill(wallpaper.url, rect.size()), rect, painter);
                 }},
             style.fill);
}

void drawWallpaper(const QImage &image, const QRectF &rect, QPainter &painter) {
  if (image.isNull()) {
    drawMissingWallpaperFallback(rect, painter);
    return;
  }
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setClipRect(rect, Qt::IntersectClip);
  painter.drawImage(aspectFillRect(image.size(), rect), image);
  painter.restore();
}

void drawShadow(QPainter &painter, const QPainterPath &shape, const AnnotationShadowLayer &layer) {
  if (!(layer.alpha > 0) || shape.isEmpty()) return;
  // The blur's sigma is the layer's radius, in device pixels. The shape is
  // blurred on a copy reduced so that the sigma is about 4 pixels (a soft
  // shadow has no detail to lose) and drawn back enlarged, outside the shape.
  const QTransform toDevice = painter.transform();
  const double scale = std::sqrt(std::abs(toDevice.determinant()));
  const double sigma = std::max(0.0, layer.radius) * scale;
  const double margin = std::ceil(3 * sigma) + 2;
  QRectF area = toDevice.mapRect(shape.boundingRect()).adjusted(-margin, -margin, margin, margin);
  if (const QPaintDevice *device = painter.device())
    area &= QRectF(-margin, -margin - layer.yOffset * scale, device->width() + 2 * margin,
                   device->height() + 2 * margin + std::abs(layer.yOffset * scale));
  if (area.isEmpty()) return;
  const double reduction = std::max(1.0, sigma / 4);
  const QSize maskSize(std::max(1, int(std::ceil(area.width() / reduction))),
                       std::max(1, int(std::ceil(area.height() / reduction))));
  // A repaint of an unchanged (or only moved) card reuses its blurred shadow.
  thread_local ShadowCacheEntry cached;
  QPainterPath placed = toDevice.map(shape).translated(-area.topLeft());
  if (cached.shadow.isNull() || cached.maskSize != maskSize || cached.sigma != sigma ||
      cached.alpha != layer.alpha || cached.placedShape != placed) {
    QImage mask = transparentBitmap(maskSize);
    if (mask.isNull()) return;
    {
      QPainter maskPainter(&mask);
      maskPainter.setRenderHint(QPainter::Antialiasing);
      maskPainter.scale(1 / reduction, 1 / reduction);
      maskPainter.fillPath(placed, QColor::fromRgbF(0, 0, 0, float(layer.alpha)));
    }
    cached = {std::move(placed), maskSize, sigma, layer.alpha,
              Engine::RedactionEffects::gaussianBlurred(mask, sigma / reduction).value_or(mask)};
  }
  const QImage shadow = cached.shadow;
  // Only outside the shape: what lies under it stays untouched.
  QPainterPath outside;
  outside.setFillRule(Qt::OddEvenFill);
  outside.addRect(area.adjusted(-1, -1, 1, 1 + std::abs(layer.yOffset * scale)));
  outside.addPath(toDevice.map(shape));
  painter.save();
  painter.resetTransform();
  painter.setClipPath(outside, Qt::IntersectClip);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(area.translated(0, layer.yOffset * scale), shadow);
  painter.restore();
}

void drawWatermark(const AnnotationWatermarkSettings &watermark, const QRectF &rect, QPainter &painter) {
  const QString text = watermark.text.trimmed();
  if (!watermark.isEnabled || text.isEmpty() || !(watermark.opacity > 0) || !(rect.width() > 1) ||
      !(rect.height() > 1))
    return;
  // Drawn within the inspector's ranges whatever the settings hold: a huge
  // density or font would take the drawing for ever.
  const int lines = int(std::round(std::clamp(watermark.density, kMinimumWatermarkDensity, kMaximumWatermarkDensity)));
  const double rowSpacing = rect.height() / lines;
  const double columnSpacing = std::max(1.0, 2.2 * rowSpacing);
  const double diagonal = std::hypot(rect.width(), rect.height());
  const int columns = std::max(2, int(std::ceil(diagonal / columnSpacing)));
  const int rows = std::max(2, int(std::ceil(diagonal / rowSpacing)));
  const QFont font = AnnotationWatermarkTypography::font(std::clamp(watermark.fontSize, 1.0, kMaximumWatermarkFontSize));
  const QFontMetricsF metrics(font, painter.device());
  const QSizeF textSize(metrics.horizontalAdvance(text), metrics.height());
  if (!(textSize.width() > 0) || !(textSize.height() > 0)) return;
  const auto &c = watermark.color;
  const QColor color = QColor::fromRgbF(float(c.red), float(c.green), float(c.blue),
                                        float(std::min(watermark.opacity, 0.75)));
  const double startX = rect.center().x() - columns * columnSpacing / 2;
  const double startY = rect.center().y() - rows * rowSpacing / 2;
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  painter.translate(rect.center());
  painter.rotate(watermark.rotationDegrees);
  painter.translate(-rect.center());
  painter.setFont(font);
  painter.setPen(color);
  painter.setRenderHint(QPainter::TextAntialiasing);
  for (int row = 0; row <= rows; ++row)
    for (int column = 0; column <= columns; ++column) {
      const QRectF box(column * columnSpacing + startX - textSize.width() / 2,
                       row * rowSpacing + startY - textSize.height() / 2, textSize.width(), textSize.height());
      painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    }
  painter.restore();
}

Result<QImage> compose(const QImage &content, const AnnotationBackgroundSettings &settings,
                       const ForegroundOverlay &foregroundOverlay, const CanvasOverlay &canvasOverlay) {
  const QSizeF contentSize = content.size();
  const AnnotationBackgroundLayout layout = AnnotationBackgroundLayout::make(contentSize, settings);
  if (!(layout.canvasSize.width() <= kMaximumCanvasSide) || !(layout.canvasSize.height() <= kMaximumCanvasSide) ||
      !(layout.canvasSize.width() * layout.canvasSize.height() <= double(kMaximumCanvasPixels)))
    return oversizedCanvasFailure(layout.canvasSize);
  const int width = std::max(1, int(std::ceil(layout.canvasSize.width())));
  const int height = std::max(1, int(std::ceil(layout.canvasSize.height())));
  // The screenshot's blur runs beside the canvas's allocation and filling,
  // which are bound by page faults rather than arithmetic.
  QFuture<Result<QImage>> blurredContent;
  if (settings.progressiveBlur.edgeMode == AnnotationProgressiveBlurEdgeMode::clipped)
    blurredContent = QtConcurrent::run(QThreadPool::globalInstance(), [&content, &settings] {
      return AnnotationMockupEffectsRenderer::progressiveBlur(content, settings.progressiveBlur);
    });
  const auto joinBlur = qScopeGuard([&blurredContent] { blurredContent.waitForFinished(); });
  QImage canvas = transparentBitmap(QSize(width, height));
  if (canvas.isNull()) return bitmapFailure();
  QPainter painter;
  const auto beginCanvas = [&] {
    if (!painter.begin(&canvas)) return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    return true;
  };
  const QRectF canvasRect(0, 0, width, height);

  const bool borderVisible = settings.border.isVisible() && content.width() >= 1 && content.height() >= 1;
  const double borderWidth =
      borderVisible ? std::clamp(settings.border.thickness, 0.0, AnnotationBackgroundLayout::kMaximumBorderFraction) *
                          std::min(content.width(), content.height())
                    : 0;
  const QSizeF imageSize(std::min<double>(width, content.width()), std::min<double>(height, content.height()));
  const QRectF imageRect(alignedOrigin(layout.imageFrame.x(), width, imageSize.width(), borderWidth),
                         alignedOrigin(layout.imageFrame.y(), height, imageSize.height(), borderWidth),
                         imageSize.width(), imageSize.height());
  const QRectF cardRect = imageRect.adjusted(-borderWidth, -borderWidth, borderWidth, borderWidth);
  const AnnotationScreenshotFrameGeometry geometry(imageRect, cardRect, settings);
  const QPainterPath outline = PerCornerRadii::path(geometry.imageRect, geometry.imageCornerRadii);

  QImage pixels = content;
  if (blurredContent.isValid()) {
    auto blurred = blurredContent.result();
    if (!blurred) return blurred.error();
    pixels = std::move(blurred).value();
  }
  const auto &blur = settings.progressiveBlur;
  const bool blursScene =
      blur.isEnabled && blur.strength > 0.01 && blur.edgeMode == AnnotationProgressiveBlurEdgeMode::bleed;

  if (!settings.camera.hasEffect()) {
    if (!beginCanvas()) return bitmapFailure();
    drawBackground(settings.style, canvasRect, painter);
    drawScreenshotFrameBacking(settings, geometry, !settings.style.isNone(), painter);
    drawClippedScreenshot(painter, pixels, imageRect, outline);
    if (foregroundOverlay) foregroundOverlay({painter, canvas, layout, imageRect, outline});
  } else {
    const QRectF shadowSource = settings.border.isVisible() && geometry.borderWidth > 0 ? geometry.cardRect
                                                                                         : geometry.imageRect;
    QRectF foregroundRect(0, 0, width, height);
    if (const auto layer = shadowLayer(settings.shadowStyle, settings.shadow,
                                       std::min(shadowSource.width(), shadowSource.height()))) {
      const double margin = std::ceil(3 * layer->radius) + 2;
      foregroundRect |= shadowSource.translated(0, layer->yOffset).adjusted(-margin, -margin, margin, margin);
    }
    const QRect foregroundPixels = foregroundRect.toAlignedRect();
    // A layer no larger than the canvas is drawn in the canvas bitmap itself,
    // which gets its background once the layer is warped out of it: a 4K
    // scene then needs one full-size bitmap less.
    const bool layerInCanvas = foregroundPixels == canvas.rect();
    QImage separateLayer;
    if (!layerInCanvas) {
      separateLayer = transparentBitmap(foregroundPixels.size());
      if (separateLayer.isNull()) return bitmapFailure();
    }
    QImage &foreground = layerInCanvas ? canvas : separateLayer;
    {
      QPainter layerPainter(&foreground);
      layerPainter.setRenderHint(QPainter::Antialiasing);
      layerPainter.translate(-foregroundPixels.topLeft());
      drawScreenshotFrameBacking(settings, geometry, true, layerPainter);
      drawClippedScreenshot(layerPainter, pixels, imageRect, outline);
      if (foregroundOverlay) foregroundOverlay({layerPainter, foreground, layout, imageRect, outline});
    }
    const AnnotationCameraProjection projection = AnnotationCameraGeometry::projection(
        canvasRect, imageRect, QSizeF(width, height), settings.camera);
    const auto projected = AnnotationMockupEffectsRenderer::projectedForegroundLayer(
        foreground, QRectF(foregroundPixels), projection, QSizeF(width, height));
    if (!projected) return projected.error();
    separateLayer = {};
    if (layerInCanvas) canvas.fill(Qt::transparent);
    if (!beginCanvas()) return bitmapFailure();
    drawBackground(settings.style, canvasRect, painter);
    painter.drawImage(projected.value().origin, projected.value().image);
  }

  if (blursScene) {
    painter.end();
    auto blurred = AnnotationMockupEffectsRenderer::progressiveBlur(canvas, blur);
    if (!blurred) return blurred.error();
    canvas = std::move(blurred).value();
    if (!painter.begin(&canvas)) return bitmapFailure();
    painter.setRenderHint(QPainter::Antialiasing);
  }
  if (canvasOverlay) canvasOverlay(painter, layout);
  painter.end();
  return canvas;
}

}  // namespace AnnotationBackgroundRenderer
