#pragma once

#include "platform/PerCornerRadii.h"

#include <QRectF>

#include <optional>

struct AnnotationBackgroundSettings;
enum class AnnotationShadowStyle;

// The rounded corners of a screenshot and its card, and the border between
// them. Corners flush with a canvas edge stay square.
struct AnnotationScreenshotFrameGeometry {
  QRectF imageRect;
  QRectF cardRect;
  PerCornerRadii imageCornerRadii;
  PerCornerRadii cardCornerRadii;
  double borderWidth = 0;

  AnnotationScreenshotFrameGeometry(const QRectF &imageRect, const QRectF &cardRect,
                                    const AnnotationBackgroundSettings &settings);
};

// One drop shadow: black at `alpha`, blurred by `radius`, moved down by `yOffset`.
struct AnnotationShadowLayer {
  double yOffset = 0;
  double radius = 0;
  double alpha = 0;
  bool operator==(const AnnotationShadowLayer &) const = default;
};

// The shadow a style casts at a strength (above 1 acts as 1) for a reference
// length; nothing for a strength of 0 or less or not a number, or a reference
// of 0 or less.
[[nodiscard]] std::optional<AnnotationShadowLayer> shadowLayer(AnnotationShadowStyle style, double strength,
                                                               double referenceEdge);
