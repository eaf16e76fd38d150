#include "CaptureTextPreparation.h"

#include <QPainter>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace CaptureTextPreparation {

namespace {

cv::Mat matOf(const QImage &grayscale) {
  return cv::Mat(grayscale.height(), grayscale.width(), CV_8UC1, const_cast<uchar *>(grayscale.constBits()),
                 size_t(grayscale.bytesPerLine()));
}

QImage grayscaleOf(const QImage &source) {
  if (!source.hasAlphaChannel()) return source.convertToFormat(QImage::Format_Grayscale8);
  // Transparent pixels read as white paper.
  QImage flattened(source.size(), QImage::Format_RGB32);
  flattened.fill(Qt::white);
  QPainter painter(&flattened);
  painter.drawImage(0, 0, source);
  painter.end();
  return flattened.convertToFormat(QImage::Format_Grayscale8);
}

}  // namespace

double measureTextHeight(const QImage &grayscale) {
  const cv::Mat gray = matOf(grayscale);
  cv::Mat ink;
  cv::threshold(gray, ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
  cv::Mat labels, stats, centroids;
  const int count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
  std::vector<int> heights;
  heights.reserve(size_t(std::max(0, count - 1)));
  for (int i = 1; i < count; ++i) {
    const int width = stats.at<int>(i, cv::CC_STAT_WIDTH);
    const int height = stats.at<int>(i, cv::CC_STAT_HEIGHT);
    const int area = stats.at<int>(i, cv::CC_STAT_AREA);
    // Letters: not specks, not rules or panels, partly filled boxes.
    if (height < 4 || height > 120 || width > 3 * height || area < 6) continue;
    if (double(area) > 0.9 * width * height) continue;
    heights.push_back(height);
  }
  if (heights.size() < 3) return 0;
  const auto middle = heights.begin() + std::ptrdiff_t(heights.size() / 2);
  std::nth_element(heights.begin(), middle, heights.end());
  return *middle;
}

Prepared prepare(const QImage &image) {
  Prepared prepared;
  if (image.isNull()) return prepared;
  QImage gray = grayscaleOf(image);
  // The ground is the commoner side of the Otsu threshold; a dark ground means light text.
  const cv::Mat mat = matOf(gray);
  cv::Mat binary;
  cv::threshold(mat, binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
  if (cv::countNonZero(binary) * 2 < binary.rows * binary.cols) {
    gray.invertPixels();
    prepared.inverted = true;
  }
  prepared.textHeight = measureTextHeight(gray);
  double scale = 1.0;
  if (prepared.textHeight > 0 && prepared.textHeight < kTargetTextHeight * 0.8) {
    scale = std::min(4.0, kTargetTextHeight / prepared.textHeight);
    const double pixels = double(gray.width()) * gray.height();
    scale = std::min(scale, std::sqrt(double(kMaximumPreparedPixels) / pixels));
  }
  if (scale > 1.05) {
    const cv::Mat source = matOf(gray);
    QImage enlarged(int(std::lround(gray.width() * scale)), int(std::lround(gray.height() * scale)), QImage::Format_Grayscale8);
    cv::Mat target = matOf(enlarged);
    cv::resize(source, target, target.size(), 0, 0, cv::INTER_CUBIC);
    gray = enlarged;
    prepared.scale = scale;
  }
  prepared.image = gray;
  return prepared;
}

}  // namespace CaptureTextPreparation
