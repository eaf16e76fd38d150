#pragma once

#include "studio/lanes/RecordingStudioLayout.h"
#include "studio/motion/ViewportTimeline.h"

#include <optional>

struct RecordingStudioStyle;

// The card geometry of a canvas from the look. Preview, style previews,
// motion timeline and export all compute it here, so every rounding below is
// part of the picture.
namespace RecordingStudioCanvas {

// fill: the card keeps the padded canvas's shape; fit: it takes the video's.
enum class ContentMode { fill, fit };

// Rounds halves away from zero.
[[nodiscard]] double rounded(double value);

// Uniform padding is for the "original" aspect, whose canvas comes from
// originalCanvasSize; fixed aspects pad by a whole number of points.
[[nodiscard]] RecordingStudioLayout make(QSizeF canvasSize, const RecordingStudioStyle &style,
                                         bool usesUniformPadding, std::optional<double> contentAspect,
                                         ContentMode contentMode, const QRectF &contentCropRect);
// The canvas of the "original" aspect: the (cropped) video plus its padding.
[[nodiscard]] QSizeF originalCanvasSize(QSizeF sourceSize, const RecordingStudioStyle &style,
                                        const QRectF &contentCropRect);

}  // namespace RecordingStudioCanvas

namespace RecordingVideoCropGeometry {

// Standardised, inside the unit square; the unit rectangle when nothing usable is left.
[[nodiscard]] QRectF sanitized(const QRectF &crop);
[[nodiscard]] bool isCropped(const QRectF &crop);
// Keeps a zoom viewport inside the crop, easing in over the first 0.12 of magnification.
[[nodiscard]] ViewportFrame viewport(const ViewportFrame &frame, const QRectF &crop);

}  // namespace RecordingVideoCropGeometry
