#pragma once

#include "annotation/render/AnnotationBackgroundLayout.h"
#include "platform/Result.h"

#include <QImage>
#include <QPainterPath>

#include <functional>

class BoundedImageCache;
class QPainter;
struct AnnotationBackgroundSettings;
struct AnnotationBackgroundStyle;
struct AnnotationScreenshotFrameGeometry;
struct AnnotationShadowLayer;
struct AnnotationWatermarkSettings;

// Composes a screenshot onto its background look: the fill, the card with its
// shadow and border, the screenshot clipped to its rounded outline, the
// camera's perspective, the progressive blur, and two overlays. The saved file
// and the canvas's settled preview both come from here. Coordinates are
// pixels of the canvas, origin top left.
// Thread-safety: stateless apart from the wallpaper cache; any thread.
namespace AnnotationBackgroundRenderer {

// What the foreground overlay draws on: the painter (its transform maps the
// canvas to the layer, which may be a translated layer), the pixels painted so
// far (valid only during the call), the layout, the screenshot's rectangle
// and its rounded outline, both in canvas coordinates.
struct ForegroundDrawing {
  QPainter &painter;
  const QImage &surface;
  const AnnotationBackgroundLayout &layout;
  QRectF imageRect;
  QPainterPath imageOutline;
};
using ForegroundOverlay = std::function<void(const ForegroundDrawing &)>;
using CanvasOverlay = std::function<void(QPainter &, const AnnotationBackgroundLayout &)>;

// The whole canvas, premultiplied ARGB32, ⌈canvas size⌉ pixels. The
// screenshot is drawn 1:1 on whole pixels. Fails with writeUnknown when a
// bitmap cannot be made, before any allocation when the canvas would pass
// 32 767 pixels on a side or 2^28 pixels in all, and with the effects' failures.
[[nodiscard]] Result<QImage> compose(const QImage &content, const AnnotationBackgroundSettings &settings,
                                     const ForegroundOverlay &foregroundOverlay = {},
                                     const CanvasOverlay &canvasOverlay = {});

// The tiled watermark text over `rect` (pixels), when it is enabled, has
// opacity and non-blank text, and the rectangle is larger than 1 × 1. Density
// and font size are drawn within 2 ... 10 and 1 ... 160.
void drawWatermark(const AnnotationWatermarkSettings &watermark, const QRectF &rect, QPainter &painter);

// The fill of a style over `rect`; a wallpaper that cannot be read draws as
// black with a faint frame. A wallpaper is decoded here when the cache lacks it.
void drawBackground(const AnnotationBackgroundStyle &style, const QRectF &rect, QPainter &painter);

// A wallpaper already decoded (by loadImageForAspectFill) filling `rect`, as
// drawBackground draws it; a null image draws as one that cannot be read.
void drawWallpaper(const QImage &image, const QRectF &rect, QPainter &painter);

// Only the shadow of `shape` (its inside stays untouched): black at the
// layer's alpha, blurred, moved down by its offset. The canvas draws card
// shadows with the same function.
void drawShadow(QPainter &painter, const QPainterPath &shape, const AnnotationShadowLayer &layer);

// The card's shadow (when `castsShadow`) and the border fill behind the
// screenshot, from the frame geometry; the canvas draws its card with it too.
void drawScreenshotFrameBacking(const AnnotationBackgroundSettings &settings,
                                const AnnotationScreenshotFrameGeometry &geometry, bool castsShadow, QPainter &painter);

// The image scaled to cover `fillRect`, centred; the rectangle itself when a
// side is not positive.
[[nodiscard]] QRectF aspectFillRect(const QSizeF &imageSize, const QRectF &fillRect);

// A wallpaper decoded at the 512-pixel step that covers `fillSize`, through
// the wallpaper cache; a null image when it cannot be read.
[[nodiscard]] QImage loadImageForAspectFill(const QUrl &file, const QSizeF &fillSize);

// Decoded wallpapers shared by every window and the renderer (64 MiB, 4
// images). An editor holds a lease on it while a capture is open, so that
// wallpapers stay decoded across renders and reloads.
[[nodiscard]] BoundedImageCache &wallpaperCache();

}  // namespace AnnotationBackgroundRenderer
