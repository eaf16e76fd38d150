#include "CaptureFeaturePrint.h"

#include <QDataStream>
#include <QImage>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace CaptureFeaturePrint {

namespace {

constexpr quint32 kPrintMagic = 0x474C4650;  // "GLFP"
constexpr quint16 kPrintVersion = 1;
constexpr int kPrintSide = 192;
constexpr int kPrintGrid = 4;
constexpr int kLumaBins = 8;
constexpr int kOrientationBins = 8;
constexpr int kColourLevels = 4;  // per channel, for the global histogram
constexpr int kCellLength = kLumaBins + kOrientationBins + 3;
constexpr int kPrintLength = kPrintGrid * kPrintGrid * kCellLength + kColourLevels * kColourLevels * kColourLevels;

void normalise(float *values, int count) {
  double sum = 0;
  for (int i = 0; i < count; ++i) sum += double(values[i]) * values[i];
  if (sum <= 0) return;
  const float scale = float(1.0 / std::sqrt(sum));
  for (int i = 0; i < count; ++i) values[i] *= scale;
}

std::optional<std::vector<float>> values(const QByteArray &bytes) {
  QDataStream in(bytes);
  in.setByteOrder(QDataStream::LittleEndian);
  in.setFloatingPointPrecision(QDataStream::SinglePrecision);
  quint32 magic = 0;
  quint16 version = 0;
  quint32 length = 0;
  in >> magic >> version >> length;
  if (in.status() != QDataStream::Ok || magic != kPrintMagic || version != kPrintVersion || length != quint32(kPrintLength))
    return std::nullopt;
  std::vector<float> result(length);
  for (float &value : result) in >> value;
  if (in.status() != QDataStream::Ok || !in.atEnd()) return std::nullopt;
  for (const float value : result)
    if (!std::isfinite(value)) return std::nullopt;
  return result;
}

}  // namespace

std::optional<QByteArray> make(const QImage &image) {
  if (image.isNull() || image.width() < 1 || image.height() < 1) return std::nullopt;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  const cv::Mat source(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar *>(rgb.constBits()), size_t(rgb.bytesPerLine()));
  cv::Mat small;
  cv::resize(source, small, cv::Size(kPrintSide, kPrintSide), 0, 0, cv::INTER_AREA);
  cv::Mat gray;
  cv::cvtColor(small, gray, cv::COLOR_RGB2GRAY);
  cv::Mat grayFloat, dx, dy, magnitude, angle;
  gray.convertTo(grayFloat, CV_32F, 1.0 / 255.0);
  cv::Sobel(grayFloat, dx, CV_32F, 1, 0);
  cv::Sobel(grayFloat, dy, CV_32F, 0, 1);
  cv::cartToPolar(dx, dy, magnitude, angle);

  std::vector<float> print(kPrintLength, 0.0f);
  const int cellSide = kPrintSide / kPrintGrid;
  for (int gy = 0; gy < kPrintGrid; ++gy) {
    for (int gx = 0; gx < kPrintGrid; ++gx) {
      float *cell = print.data() + (gy * kPrintGrid + gx) * kCellLength;
      float *luma = cell;
      float *orientation = cell + kLumaBins;
      float *mean = cell + kLumaBins + kOrientationBins;
      for (int y = gy * cellSide; y < (gy + 1) * cellSide; ++y) {
        const uchar *grayRow = gray.ptr<uchar>(y);
        const cv::Vec3b *colourRow = small.ptr<cv::Vec3b>(y);
        const float *magnitudeRow = magnitude.ptr<float>(y);
        const float *angleRow = angle.ptr<float>(y);
        for (int x = gx * cellSide; x < (gx + 1) * cellSide; ++x) {
          luma[grayRow[x] * kLumaBins / 256] += 1.0f;
          // Orientation without sign: a light edge on dark matches a dark edge on light.
          const float folded = std::fmod(angleRow[x], float(CV_PI));
          const int bin = std::min(kOrientationBins - 1, int(folded / float(CV_PI) * kOrientationBins));
          orientation[bin] += magnitudeRow[x];
          for (int c = 0; c < 3; ++c) mean[c] += colourRow[x][c] / 255.0f;
        }
      }
      normalise(luma, kLumaBins);
      normalise(orientation, kOrientationBins);
      for (int c = 0; c < 3; ++c) mean[c] /= float(cellSide * cellSide);
    }
  }
  float *colours = print.data() + kPrintGrid * kPrintGrid * kCellLength;
  for (int y = 0; y < small.rows; ++y) {
    const cv::Vec3b *row = small.ptr<cv::Vec3b>(y);
    for (int x = 0; x < small.cols; ++x) {
      const int r = row[x][0] * kColourLevels / 256, g = row[x][1] * kColourLevels / 256, b = row[x][2] * kColourLevels / 256;
      colours[(r * kColourLevels + g) * kColourLevels + b] += 1.0f;
    }
  }
  normalise(colours, kColourLevels * kColourLevels * kColourLevels);
  // Equal weight for the grid and the global block.
  for (int i = 0; i < kPrintGrid * kPrintGrid * kCellLength; ++i) print[size_t(i)] /= float(kPrintGrid);

  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setByteOrder(QDataStream::LittleEndian);
  out.setFloatingPointPrecision(QDataStream::SinglePrecision);
  out << kPrintMagic << kPrintVersion << quint32(kPrintLength);
  for (const float value : print) out << value;
  return bytes;
}

std::optional<float> distance(const QByteArray &a, const QByteArray &b) {
  const auto first = values(a);
  const auto second = values(b);
  if (!first || !second) return std::nullopt;
  double sum = 0;
  for (size_t i = 0; i < first->size(); ++i) {
    const double difference = double((*first)[i]) - (*second)[i];
    sum += difference * difference;
  }
  return float(std::sqrt(sum));
}

}  // namespace CaptureFeaturePrint
