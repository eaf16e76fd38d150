#include "AnnotationScreenshotFrameGeometry.h"

#include "annotation/AnnotationBackgroundSettings.h"
#include "annotation/render/AnnotationAlignmentTables.h"

#include <algorithm>
#include <cmath>

AnnotationScreenshotFrameGeometry::AnnotationScreenshotFrameGeometry(const QRectF &image, const QRectF &card,
                                                                     const AnnotationBackgroundSettings &settings)
    : imageRect(image), cardRect(card) {
  const double radius = settings.requiresCanvasLayout()
                            ? std::min(image.width(), image.height()) * std::max(settings.cornerRadius, 0.0)
                            : 0;
  if (settings.border.isVisible())
    borderWidth = std::min(std::max(0.0, (card.height() - image.height()) / 2),
                           std::max(0.0, (card.width() - image.width()) / 2));
  const double cardRadius = radius > 0 ? radius + borderWidth : 0;
  const AnnotationBackgroundAlignment alignment = settings.effectiveCanvasAlignment();
  imageCornerRadii = maskedRadii(alignment, radius);
  cardCornerRadii = maskedRadii(alignment, cardRadius);
}

std::optional<AnnotationShadowLayer> shadowLayer(AnnotationShadowStyle style, double strength, double referenceEdge) {
  if (std::isnan(strength) || strength <= 0 || !(referenceEdge > 0)) return std::nullopt;
  strength = std::min(strength, 1.0);
  const double baseRadius = referenceEdge * 0.17 * strength;
  const double baseAlpha = std::min(1.35 * strength + 0.08, 0.35);
  AnnotationShadowLayer layer;
  switch (style) {
  case AnnotationShadowStyle::soft:
    layer.radius = baseRadius;
    layer.alpha = baseAlpha;
    layer.yOffset = 0.3 * layer.radius;
    break;
  case AnnotationShadowStyle::longShadow:
    layer.radius = 1.2 * baseRadius;
    layer.alpha = 0.85 * baseAlpha;
    layer.yOffset = 0.9 * layer.radius;
    break;
  case AnnotationShadowStyle::glow:
    layer.radius = 1.6 * baseRadius;
    layer.alpha = 0.7 * baseAlpha;
    layer.yOffset = 0;
    break;
  case AnnotationShadowStyle::crisp:
    layer.radius = 0.8 * baseRadius;
    layer.alpha = 1.1 * baseAlpha;
    layer.yOffset = 0.2 * layer.radius;
    break;
  }
  layer.alpha = std::min(layer.alpha, 0.5);
  return layer;
}
