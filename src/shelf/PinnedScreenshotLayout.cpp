#include "PinnedScreenshotLayout.h"

#include <algorithm>
#include <cmath>

namespace PinnedScreenshotLayout {

QSize displaySize(QSizeF pixelSize, std::optional<double> scale) {
  const double factor = scale && *scale > 0 ? *scale : 2.0;
  const double width = pixelSize.width() / factor;
  const double height = pixelSize.height() / factor;
  if (!(width > 0) || !(height > 0)) return QSize(320, 240);
  const double longest = std::max(width, height);
  const double fit = std::clamp(longest, 160.0, 560.0) / longest;
  return QSize(int(std::lround(width * fit)), int(std::lround(height * fit)));
}

QSize minimumSize(double aspect, QSize openingSize, std::optional<QSize> available) {
  const double ratio = std::isfinite(aspect) && aspect > 0 ? aspect : 1.0;
  const double width = std::max(double(kMinimumSide), kMinimumSide * ratio);
  const double height = width / ratio;
  double fit = 1;
  for (const std::optional<QSize> &bound : {std::optional(openingSize), available}) {
    if (!bound || bound->width() <= 0 || bound->height() <= 0) continue;
    fit = std::min({fit, bound->width() / width, bound->height() / height});
  }
  // Whole points, never past the bounds (a hair of rounding aside), never below one point.
  constexpr double kRounding = 1e-9;
  return QSize(std::max(1, int(std::floor(width * fit + kRounding))),
               std::max(1, int(std::floor(height * fit + kRounding))));
}

QPoint cascadedOrigin(QSize size, std::optional<QRectF> visible, int openPins) {
  const QRectF area = visible.value_or(QRectF(100, 100, 800, 600));
  const int offset = kCascadeStep * (std::max(0, openPins) % kCascadeSlots);
  return QPoint(int(std::lround(area.center().x() - size.width() / 2.0)) + offset,
                int(std::lround(area.center().y() - size.height() / 2.0)) + offset);
}

}  // namespace PinnedScreenshotLayout
