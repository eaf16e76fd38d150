#include "AnnotationStylePreview.h"

#include "annotation/render/AnnotationBackgroundRenderer.h"
#include "annotation/render/AnnotationScreenshotFrameGeometry.h"
#include "ui/Drawing.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kStylePreviewBareFillPadding = 0.08;
constexpr double kStylePreviewMinimumAspect = 0.1;

QPainterPath stylePreviewRoundedRect(const QRectF &rect, double radius) {
  if (radius <= 0) {
    QPainterPath path;
    path.addRect(rect);
    return path;
  }
  return Drawing::continuousRoundedRect(rect, radius);
}

}  // namespace

AnnotationStylePreview::Geometry AnnotationStylePreview::geometry(const QRectF &frame) const {
  Geometry result;
  const double width = frame.width();
  const double height = frame.height();
  const double shorter = std::min(width, height);
  result.hasNoFill = settings.style.isNone();
  const double padding = result.hasNoFill ? kStylePreviewBareFillPadding : settings.padding;
  const double availableWidth = std::max(width - 2 * padding * shorter, 1.0);
  const double availableHeight = std::max(height - 2 * padding * shorter, 1.0);
  double aspect = contentAspect;
  if (!(aspect >= kStylePreviewMinimumAspect)) aspect = kStylePreviewMinimumAspect;
  QSizeF card = availableWidth / availableHeight > aspect ? QSizeF(aspect * availableHeight, availableHeight)
                                                          : QSizeF(availableWidth, availableWidth / aspect);
  const double cardShorter = std::min(card.width(), card.height());
  result.card = QRectF(frame.center() - QPointF(card.width() / 2, card.height() / 2), card);
  result.cornerRadius = result.hasNoFill ? 0 : settings.cornerRadius * cardShorter;
  const auto &border = settings.border;
  const bool borderVisible = border.isEnabled && border.thickness > 0.0001 && border.opacity > 0.0001;
  result.borderWidth = borderVisible ? std::max(cardShorter * border.thickness, 1.0) : 0;
  result.border = result.card.adjusted(-result.borderWidth, -result.borderWidth, result.borderWidth, result.borderWidth);
  const double shadow = result.hasNoFill ? 0 : settings.shadow;
  result.shadowOpacity = shadow * 0.5;
  result.shadowBlur = 0.05 * shorter * shadow;
  result.shadowOffset = 0.02 * shorter * shadow;
  return result;
}

void AnnotationStylePreview::paint(QPainter &painter, const QRectF &frame, const QColor &primary,
                                   const std::optional<QImage> &wallpaper) const {
  const Geometry layout = geometry(frame);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (layout.hasNoFill) {
    QColor faint = primary;
    faint.setAlphaF(faint.alphaF() * 0.05f);
    painter.fillRect(frame, faint);
  } else {
    painter.save();
    painter.setClipRect(frame, Qt::IntersectClip);
    if (wallpaper && std::holds_alternative<AnnotationCustomWallpaper>(settings.style.fill)) {
      if (wallpaper->isNull())
        painter.fillRect(frame, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.25f));
      else
        painter.drawImage(AnnotationBackgroundRenderer::aspectFillRect(wallpaper->size(), frame), *wallpaper);
    } else {
      AnnotationBackgroundRenderer::drawBackground(settings.style, frame, painter);
    }
    painter.restore();
  }

  const QPainterPath outer = stylePreviewRoundedRect(layout.border, layout.cornerRadius + layout.borderWidth);
  if (layout.shadowOpacity > 0)
    AnnotationBackgroundRenderer::drawShadow(painter, outer,
                                             AnnotationShadowLayer{layout.shadowOffset, layout.shadowBlur,
                                                                   layout.shadowOpacity});
  if (layout.borderWidth > 0) {
    const auto &border = settings.border;
    const QColor colour = QColor::fromRgbF(float(std::clamp(border.color.red, 0.0, 1.0)),
                                           float(std::clamp(border.color.green, 0.0, 1.0)),
                                           float(std::clamp(border.color.blue, 0.0, 1.0)),
                                           float(std::clamp(border.color.alpha, 0.0, 1.0) *
                                                 std::clamp(border.opacity, 0.0, 1.0)));
    painter.fillPath(outer, colour);
  }

  painter.save();
  painter.setClipPath(stylePreviewRoundedRect(layout.card, layout.cornerRadius), Qt::IntersectClip);
  if (image.isNull() || image.width() <= 0 || image.height() <= 0)
    painter.fillRect(layout.card, QColor::fromRgbF(0.16f, 0.16f, 0.16f));
  else
    painter.drawImage(AnnotationBackgroundRenderer::aspectFillRect(image.size(), layout.card), image);
  painter.restore();
  painter.restore();
}
