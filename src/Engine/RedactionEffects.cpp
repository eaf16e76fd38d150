#include "RedactionEffects.h"

#include "Engine/EngineImageOpsModule.h"

#include <algorithm>
#include <cmath>

namespace Engine::RedactionEffects {

namespace {

double clampedDensity(double density) { return density <= 0 || std::isnan(density) ? 0 : std::min(density, 1.0); }

// Without the image module a redaction still hides what lies under it: the
// mean colour of its pixels, spread over the whole result.
std::optional<QImage> flatRedaction(const QImage &image, const QSize &size) {
  const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  double sums[4] = {0, 0, 0, 0};
  for (int y = 0; y < source.height(); ++y) {
    const auto *row = reinterpret_cast<const QRgb *>(source.constScanLine(y));
    for (int x = 0; x < source.width(); ++x) {
      sums[0] += qAlpha(row[x]);
      sums[1] += qRed(row[x]);
      sums[2] += qGreen(row[x]);
      sums[3] += qBlue(row[x]);
    }
  }
  const double count = std::max(1.0, double(source.width()) * source.height());
  const auto mean = [&](int channel) { return int(std::lround(sums[channel] / count)); };
  QImage result(size, QImage::Format_ARGB32_Premultiplied);
  if (result.isNull()) return std::nullopt;
  result.fill(qRgba(mean(1), mean(2), mean(3), mean(0)));
  return result;
}

}  // namespace

double blurRadius(double density) {
  const double d = clampedDensity(density);
  return std::max(kMinimumBlurRadius, d == 0 ? 2.0 : 2 + 28 * d);
}

double blockSize(double density) {
  const double d = clampedDensity(density);
  return std::max(kMinimumBlockSize, d == 0 ? 4.0 : 4 + 36 * d);
}

std::optional<QImage> blurred(const QImage &image, double density) {
  if (image.isNull()) return std::nullopt;
  if (auto result = gaussianBlurred(image, blurRadius(density))) return result;
  return flatRedaction(image, image.size());
}

std::optional<QImage> gaussianBlurred(const QImage &image, double sigma) {
  return PlatformModule::callOr(engineImageOps(), "blur",
                                [&](const EngineImageOps &ops) { return ops.gaussianBlurred(image, sigma); });
}

std::optional<QImage> pixelated(const QImage &image, double density) {
  if (image.isNull()) return std::nullopt;
  const double block = blockSize(density);
  if (auto result = PlatformModule::callOr(engineImageOps(), "pixelation",
                                           [&](const EngineImageOps &ops) { return ops.pixelatedBy(image, block); }))
    return result;
  return flatRedaction(image, QSize(std::max(1, int(std::floor(image.width() / block))),
                                    std::max(1, int(std::floor(image.height() / block)))));
}

}  // namespace Engine::RedactionEffects
