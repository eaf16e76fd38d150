#include "RecordingStudioCanvas.h"

#include "studio/document/RecordingStudioStyle.h"

#include <algorithm>
#include <cmath>

namespace RecordingStudioCanvas {

double rounded(double value) { return std::round(value); }

RecordingStudioLayout make(QSizeF canvasSize, const RecordingStudioStyle &style, bool usesUniformPadding,
                           std::optional<double> contentAspect, ContentMode contentMode,
                           const QRectF &contentCropRect) {
  const double cw = canvasSize.width(), ch = canvasSize.height();
  const double m = std::min(cw, ch);
  const double p = style.padding;
  double cardWidth, cardHeight;
  if (usesUniformPadding) {
    const double u = p > 0 ? std::min(p, 0.475) : 0;
    cardWidth = cw - 2 * u * m;
    cardHeight = ch - 2 * u * m;
  } else {
    const double r = rounded(p * m);
    const double s = std::max(1 - 2 * r / m, 0.05);
    cardWidth = rounded(cw * s);
    cardHeight = rounded(ch * s);
  }
  const QRectF crop = RecordingVideoCropGeometry::sanitized(contentCropRect);
  const bool cropped = RecordingVideoCropGeometry::isCropped(crop);
  const double a = contentAspect ? *contentAspect : (ch > 0 ? cw / ch : 1);
  std::optional<double> fitAspect;
  if (cropped)
    fitAspect = crop.width() * a / crop.height();
  else if (contentMode == ContentMode::fit && contentAspect)
    fitAspect = *contentAspect;
  if (fitAspect && *fitAspect > 0 && !usesUniformPadding) {
    const double height = std::min(cardWidth / *fitAspect, cardHeight);
    cardWidth = rounded(*fitAspect * height);
    cardHeight = rounded(height);
  }
  double x = (cw - cardWidth) / 2, y = (ch - cardHeight) / 2;
  if (!usesUniformPadding) x = rounded(x), y = rounded(y);

  RecordingStudioLayout layout;
  layout.canvasSize = canvasSize;
  layout.cardRect = QRectF(x, y, cardWidth, cardHeight);
  layout.cardCornerRadius = style.cornerRadius * m;
  if (cropped) {
    const double h = std::max(cardHeight / crop.height(), cardWidth / (crop.width() * a));
    layout.contentFillSize = QSizeF(h * a, h);
  } else if (contentAspect && *contentAspect > 0 && cardHeight > 0) {
    const double h = std::max(cardHeight, cardWidth / *contentAspect);
    layout.contentFillSize = QSizeF(h * *contentAspect, h);
  } else {
    layout.contentFillSize = QSizeF(cardWidth, cardHeight);
  }
  layout.contentCropRect = crop;
  layout.bubbleRect = QRectF();
  layout.bubbleCornerRadius = 0;
  layout.screenOpacity = 1;
  layout.cameraOpacity = 0;
  layout.cameraCutout = 0;
  return layout;
}

QSizeF originalCanvasSize(QSizeF sourceSize, const RecordingStudioStyle &style, const QRectF &contentCropRect) {
  const QRectF sanitized = RecordingVideoCropGeometry::sanitized(contentCropRect);
  const QRectF crop = RecordingVideoCropGeometry::isCropped(sanitized) ? sanitized : QRectF(0, 0, 1, 1);
  const double cw = sourceSize.width() * crop.width(), ch = sourceSize.height() * crop.height();
  const double u = style.padding > 0 ? std::min(style.padding, 0.475) : 0;
  const double t = std::min(cw, ch) * u / (1 - 2 * u);
  return {cw + 2 * t, ch + 2 * t};
}

}  // namespace RecordingStudioCanvas

namespace RecordingVideoCropGeometry {

QRectF sanitized(const QRectF &crop) {
  const QRectF unit(0, 0, 1, 1);
  // Not finite: no crop.
  if (!std::isfinite(crop.x()) || !std::isfinite(crop.y()) || !std::isfinite(crop.width()) ||
      !std::isfinite(crop.height()))
    return unit;
  const QRectF inside = crop.normalized().intersected(unit);
  if (inside.width() > 0.0001 && inside.height() > 0.0001) return inside;
  return unit;
}

bool isCropped(const QRectF &crop) {
  const QRectF r = sanitized(crop);
  return r.x() > 0.0005 || r.y() > 0.0005 || r.width() < 0.999 || r.height() < 0.999;
}

ViewportFrame viewport(const ViewportFrame &frame, const QRectF &crop) {
  const QRectF r = sanitized(crop);
  if (!isCropped(r)) return frame;
  const double g = std::max(1.0, frame.magnification);
  const double t = std::clamp((g - 1) / 0.12, 0.0, 1.0);
  auto axis = [&](double anchor, double minimum, double size) {
    const double half = size / (2 * g);
    const double clamped = std::min(std::max(anchor, minimum + half), minimum + size - half);
    const double centre = minimum + size / 2;
    return centre + t * (clamped - centre);
  };
  return {g, {axis(frame.anchor.x(), r.x(), r.width()), axis(frame.anchor.y(), r.y(), r.height())}};
}

}  // namespace RecordingVideoCropGeometry
