#include "RedactionEffects.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace Engine::RedactionEffects {

namespace {

double clampedDensity(double density) { return density <= 0 || std::isnan(density) ? 0 : std::min(density, 1.0); }

// A view of a 32-bit premultiplied image as a four-channel matrix (no copy).
cv::Mat matOf(QImage &image) {
  return cv::Mat(image.height(), image.width(), CV_8UC4, image.bits(), std::size_t(image.bytesPerLine()));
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
  return gaussianBlurred(image, blurRadius(density));
}

std::optional<QImage> gaussianBlurred(const QImage &image, double sigma) {
  if (image.isNull()) return std::nullopt;
  QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (!(sigma > 0)) return source.copy();
  // Read through constBits: the converted image may share the caller's pixels.
  const cv::Mat input(source.height(), source.width(), CV_8UC4, const_cast<uchar *>(source.constBits()),
                      std::size_t(source.bytesPerLine()));
  // The result is written straight into the image's own pixels.
  QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
  if (result.isNull()) return std::nullopt;
  cv::Mat output = matOf(result);
  // Large radii blur a reduced copy: the same look for a fraction of the work.
  const double reduction = std::max(1.0, sigma / 4);
  if (reduction > 1.5 && source.width() / reduction >= 2 && source.height() / reduction >= 2) {
    cv::Mat small, blurredSmall;
    cv::resize(input, small, cv::Size(), 1 / reduction, 1 / reduction, cv::INTER_AREA);
    cv::GaussianBlur(small, blurredSmall, cv::Size(0, 0), sigma / reduction, sigma / reduction, cv::BORDER_REPLICATE);
    cv::resize(blurredSmall, output, input.size(), 0, 0, cv::INTER_LINEAR);
  } else {
    cv::GaussianBlur(input, output, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
  }
  return result;
}

std::optional<QImage> pixelated(const QImage &image, double density) {
  if (image.isNull()) return std::nullopt;
  QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const double block = blockSize(density);
  const int width = std::max(1, int(std::floor(source.width() / block)));
  const int height = std::max(1, int(std::floor(source.height() / block)));
  cv::Mat small;
  cv::resize(matOf(source), small, cv::Size(width, height), 0, 0, cv::INTER_AREA);
  QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y) std::copy_n(small.ptr<uchar>(y), std::size_t(width) * 4, result.scanLine(y));
  return result;
}

}  // namespace Engine::RedactionEffects
