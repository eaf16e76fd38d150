// The library's OpenCV work, loaded as a module (LibraryImageOpsModule.h).
#include "library/LibraryImageOpsModule.h"

#include "library/CaptureFeaturePrintLayout.h"
#include "library/CaptureTextPreparation.h"

#include <QDataStream>
#include <QIODevice>
#include <QPainter>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace CaptureFeaturePrintLayout;
using CaptureTextPreparation::Atlas;
using CaptureTextPreparation::kMaximumAtlasHeight;
using CaptureTextPreparation::kTargetTextHeight;
using CaptureTextPreparation::Prepared;

void normalise(float *values, int count) {
  double sum = 0;
  for (int i = 0; i < count; ++i) sum += double(values[i]) * values[i];
  if (sum <= 0) return;
  const float scale = float(1.0 / std::sqrt(sum));
  for (int i = 0; i < count; ++i) values[i] *= scale;
}

std::optional<QByteArray> featurePrint(const QImage &image) {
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

// Ink is what is clearly darker than its surroundings, so that text on panels
// of another shade counts as well.
cv::Mat inkOf(const cv::Mat &gray) {
  cv::Mat ink;
  cv::adaptiveThreshold(gray, ink, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, 25, 12);
  return ink;
}

double textHeightOf(const QImage &grayscale) {
  const cv::Mat ink = inkOf(matOf(grayscale));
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

Prepared preparedForText(const QImage &image) {
  Prepared prepared;
  if (image.isNull()) return prepared;
  QImage gray = grayscaleOf(image);
  // The ground is the commoner side of the Otsu threshold; a dark ground means light text.
  cv::Mat binary;
  cv::threshold(matOf(gray), binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
  if (cv::countNonZero(binary) * 2 < binary.rows * binary.cols) {
    gray.invertPixels();
    prepared.inverted = true;
  }
  prepared.textHeight = textHeightOf(gray);
  // Panels of other shades become paper: a closing takes the text away and
  // leaves the ground, which the image is divided by.
  const int side = std::max(15, int(std::lround(std::max(prepared.textHeight, 6.0) * 2.5)) | 1);
  cv::Mat background;
  cv::morphologyEx(matOf(gray), background, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(side, side)));
  QImage flattened(gray.size(), QImage::Format_Grayscale8);
  cv::Mat target(flattened.height(), flattened.width(), CV_8UC1, flattened.bits(), size_t(flattened.bytesPerLine()));
  cv::divide(matOf(gray), background, target, 255.0);
  prepared.image = flattened;
  return prepared;
}

std::vector<QRect> lineBoxesOf(const Prepared &prepared) {
  if (prepared.image.isNull()) return {};
  const double letter = prepared.textHeight > 0 ? prepared.textHeight : 10.0;
  const cv::Mat ink = inkOf(matOf(prepared.image));
  // Letters and the words of one line join; columns stay apart.
  cv::Mat joined;
  const int reach = std::max(3, int(std::lround(letter * 1.1)));
  cv::dilate(ink, joined, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(reach, 1)));
  cv::Mat labels, stats, centroids;
  const int count = cv::connectedComponentsWithStats(joined, labels, stats, centroids, 8, CV_32S);
  std::vector<QRect> boxes;
  for (int i = 1; i < count; ++i) {
    const QRect box(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP), stats.at<int>(i, cv::CC_STAT_WIDTH),
                    stats.at<int>(i, cv::CC_STAT_HEIGHT));
    if (box.height() < 4 || box.height() > 160 || box.width() < 4) continue;
    // Filled shapes (icons, swatches, rules) are no text.
    const double filled = cv::countNonZero(ink(cv::Rect(box.x(), box.y(), box.width(), box.height()))) / double(box.width() * box.height());
    if (filled > 0.75) continue;
    boxes.push_back(box);
  }
  // Reading order: rows from the top by their middles, each row from the left.
  std::stable_sort(boxes.begin(), boxes.end(), [](const QRect &a, const QRect &b) { return a.center().y() < b.center().y(); });
  std::vector<QRect> ordered;
  std::vector<QRect> row;
  double rowMiddle = 0;
  auto closeRow = [&] {
    std::stable_sort(row.begin(), row.end(), [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
    ordered.insert(ordered.end(), row.begin(), row.end());
    row.clear();
  };
  for (const QRect &box : boxes) {
    const double middle = box.top() + box.height() / 2.0;
    if (!row.empty() && std::abs(middle - rowMiddle) > box.height() / 2.0) closeRow();
    if (row.empty()) rowMiddle = middle;
    row.push_back(box);
  }
  closeRow();
  return ordered;
}

std::vector<Atlas> atlasesOf(const Prepared &prepared, double recognizerScale) {
  std::vector<Atlas> result;
  const std::vector<QRect> boxes = lineBoxesOf(prepared);
  if (boxes.empty()) return result;
  const double letter = prepared.textHeight > 0 ? prepared.textHeight : 10.0;
  const double scale = std::clamp(kTargetTextHeight / letter, 1.0, 5.0) / std::max(1.0, recognizerScale);
  const double width = prepared.image.width();
  const double height = prepared.image.height();
  const cv::Mat source = matOf(prepared.image);

  struct Placed {
    QRect crop;
    QRect target;
    QRect box;
  };
  std::vector<std::vector<Placed>> sheets(1);
  std::vector<int> sheetHeights(1, 0);
  int sheetWidth = 0;
  const int margin = int(std::lround(letter * scale));
  for (const QRect &box : boxes) {
    const int pad = std::max(2, int(std::lround(box.height() * 0.35)));
    const QRect crop = box.adjusted(-pad, -pad, pad, pad).intersected(prepared.image.rect());
    const QSize size(std::max(1, int(std::lround(crop.width() * scale))), std::max(1, int(std::lround(crop.height() * scale))));
    const int gap = std::max(4, size.height() / 2);
    if (sheetHeights.back() + size.height() + gap + margin > kMaximumAtlasHeight && !sheets.back().empty()) {
      sheets.emplace_back();
      sheetHeights.push_back(0);
    }
    const int top = (sheetHeights.back() == 0 ? margin : sheetHeights.back()) ;
    sheets.back().push_back({crop, QRect(QPoint(margin, top), size), box});
    sheetHeights.back() = top + size.height() + gap;
    sheetWidth = std::max(sheetWidth, size.width() + 2 * margin);
  }
  for (size_t s = 0; s < sheets.size(); ++s) {
    Atlas atlas;
    atlas.image = QImage(sheetWidth, sheetHeights[s] + margin, QImage::Format_Grayscale8);
    atlas.image.fill(255);
    cv::Mat sheet(atlas.image.height(), atlas.image.width(), CV_8UC1, atlas.image.bits(), size_t(atlas.image.bytesPerLine()));
    for (const Placed &placed : sheets[s]) {
      const cv::Rect from(placed.crop.x(), placed.crop.y(), placed.crop.width(), placed.crop.height());
      const cv::Rect to(placed.target.x(), placed.target.y(), placed.target.width(), placed.target.height());
      cv::Mat destination = sheet(to);
      cv::resize(source(from), destination, destination.size(), 0, 0, scale > 1.0 ? cv::INTER_CUBIC : cv::INTER_AREA);
      atlas.entries.push_back({placed.target, QRectF(placed.box.x() / width, placed.box.y() / height, placed.box.width() / width,
                                                     placed.box.height() / height)});
    }
    result.push_back(std::move(atlas));
  }
  return result;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const void *glimmora_library_image_ops() {
  static const LibraryImageOps table{sizeof(LibraryImageOps), &featurePrint, &preparedForText, &textHeightOf, &lineBoxesOf,
                                     &atlasesOf};
  return &table;
}
