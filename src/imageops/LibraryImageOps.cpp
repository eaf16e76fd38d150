// The library's OpenCV work, loaded as a module (LibraryImageOpsModule.h).
#include "library/LibraryImageOpsModule.h"

#include "imageops/ImageMat.h"
#include "library/CaptureFeaturePrintLayout.h"
#include "library/CaptureTextPreparation.h"
#include "platform/SerialImageOps.h"

#include <QDataStream>
#include <QIODevice>
#include <QPainter>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using namespace CaptureFeaturePrintLayout;

void normalise(float *values, int count) {
  double sum = 0;
  for (int i = 0; i < count; ++i) sum += double(values[i]) * values[i];
  if (sum <= 0) return;
  const float scale = float(1.0 / std::sqrt(sum));
  for (int i = 0; i < count; ++i) values[i] *= scale;
}

std::optional<QByteArray> featurePrint(const QImage &image) {
  if (image.isNull() || image.width() < 1 || image.height() < 1) return std::nullopt;
  const QImage rgb = SerialImageOps::converted(image, QImage::Format_RGB888);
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


QImage grayscaleOf(const QImage &source) {
  if (!source.hasAlphaChannel()) return SerialImageOps::converted(source, QImage::Format_Grayscale8);
  // Transparent pixels read as white paper.
  QImage flattened(source.size(), QImage::Format_RGB32);
  flattened.fill(Qt::white);
  SerialImageOps::paint(flattened, [&](QPainter &painter) { painter.drawImage(0, 0, source); });
  return SerialImageOps::converted(flattened, QImage::Format_Grayscale8);
}

// A run of letter-sized edge shapes side by side: a candidate line of text.
struct LineCandidate {
  QRect box;
  int shapes = 0;
  int shapeHeight = 0;  // the median height of its shapes
};

// Edges of letters: a step of grey level on a 3 x 3 neighbourhood that
// interface text on any ground reaches and camera noise does not.
constexpr int kLetterEdge = 48;
constexpr int kSmallestLetter = 5;
constexpr int kLargestLetter = 96;
// How far (in grey levels) the ground around print strays from its middle value.
constexpr int kEvenGround = 16;
// Edge changes along the middle of a line of print: three strokes at least.
constexpr int kPrintCrossings = 6;

// Most of the line's ground (its pixels clear of every stroke, the insides
// of bold strokes included) lies within a few grey levels of its middle value.
bool hasEvenGround(const cv::Mat &gray, const cv::Mat &edges, const LineCandidate &line) {
  const cv::Rect area(line.box.x(), line.box.y(), line.box.width(), line.box.height());
  const int reach = std::max(3, (line.shapeHeight / 4) | 1);
  cv::Mat nearStrokes;
  cv::dilate(edges(area), nearStrokes, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(reach, reach)));
  std::array<int, 256> histogram{};
  int ground = 0;
  for (int y = 0; y < area.height; ++y) {
    const uchar *value = gray.ptr<uchar>(area.y + y) + area.x;
    const uchar *stroke = nearStrokes.ptr<uchar>(y);
    for (int x = 0; x < area.width; ++x)
      if (!stroke[x]) {
        ++histogram[value[x]];
        ++ground;
      }
  }
  // Print so dense that no ground is left between its strokes.
  if (ground < area.area() / 10) return true;
  int median = 0;
  for (int seen = 0; median < 255 && (seen += histogram[size_t(median)]) * 2 < ground; ++median) {}
  int near = 0;
  for (int level = std::max(0, median - kEvenGround); level <= std::min(255, median + kEvenGround); ++level)
    near += histogram[size_t(level)];
  return near * 4 >= ground * 3;
}

// Print crosses a line through its middle many times (every stroke of every
// letter, light or dark); a blob of colour or a shape's outline a few times.
bool crossesLikePrint(const cv::Mat &gray, const LineCandidate &line) {
  double darkest = 0, lightest = 0;
  cv::minMaxLoc(gray(cv::Rect(line.box.x(), line.box.y(), line.box.width(), line.box.height())), &darkest, &lightest);
  const double middle = (darkest + lightest) / 2;
  int most = 0;
  for (const double at : {0.4, 0.5, 0.6}) {
    const uchar *row = gray.ptr<uchar>(line.box.y() + int(line.box.height() * at)) + line.box.x();
    int crossings = 0;
    for (int x = 1; x < line.box.width(); ++x) crossings += (row[x] > middle) != (row[x - 1] > middle) ? 1 : 0;
    most = std::max(most, crossings);
  }
  return most >= kPrintCrossings;
}

std::vector<LineCandidate> lineCandidates(const cv::Mat &gray, const cv::Mat &edges) {
  cv::Mat labels, stats, centroids;
  const int count = cv::connectedComponentsWithStats(edges, labels, stats, centroids, 8, CV_32S);
  // Shapes of letter height; a word's letters may join into one shape.
  cv::Mat letters = cv::Mat::zeros(edges.size(), CV_8UC1);
  std::vector<int> heights;
  std::vector<QRect> shapes;
  for (int i = 1; i < count; ++i) {
    const int width = stats.at<int>(i, cv::CC_STAT_WIDTH);
    const int height = stats.at<int>(i, cv::CC_STAT_HEIGHT);
    const int area = stats.at<int>(i, cv::CC_STAT_AREA);
    if (height < kSmallestLetter || height > kLargestLetter || width < 2) continue;
    const double fill = double(area) / (double(width) * height);
    if (fill < 0.12 || fill > 0.9) continue;
    // The outline of a field or a button, which would swallow the line inside it.
    if (width > 3 * height && fill < 0.3) continue;
    const QRect box(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP), width, height);
    shapes.push_back(box);
    heights.push_back(height);
    cv::rectangle(letters, cv::Rect(box.x(), box.y(), box.width(), box.height()), 255, cv::FILLED);
  }
  if (shapes.empty()) return {};
  // Shapes of one line join across the gaps between letters and words.
  std::vector<int> sorted = heights;
  std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
  const int reach = std::clamp(sorted[sorted.size() / 2], 4, 24);
  cv::Mat joined;
  cv::dilate(letters, joined, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(reach, 1)));
  cv::Mat lineLabels, lineStats, lineCentroids;
  const int lineCount = cv::connectedComponentsWithStats(joined, lineLabels, lineStats, lineCentroids, 8, CV_32S);
  std::vector<LineCandidate> lines(size_t(std::max(0, lineCount)));
  std::vector<std::vector<int>> lineHeights(lines.size());
  for (size_t i = 0; i < shapes.size(); ++i) {
    const QPoint middle = shapes[i].center();
    const int label = lineLabels.at<int>(middle.y(), middle.x());
    if (label <= 0) continue;
    lineHeights[size_t(label)].push_back(heights[i]);
  }
  std::vector<LineCandidate> result;
  for (int i = 1; i < lineCount; ++i) {
    auto &shapeHeights = lineHeights[size_t(i)];
    if (shapeHeights.empty()) continue;
    LineCandidate line;
    line.box = QRect(lineStats.at<int>(i, cv::CC_STAT_LEFT), lineStats.at<int>(i, cv::CC_STAT_TOP),
                     lineStats.at<int>(i, cv::CC_STAT_WIDTH), lineStats.at<int>(i, cv::CC_STAT_HEIGHT));
    line.shapes = int(shapeHeights.size());
    std::nth_element(shapeHeights.begin(), shapeHeights.begin() + std::ptrdiff_t(shapeHeights.size() / 2), shapeHeights.end());
    line.shapeHeight = shapeHeights[shapeHeights.size() / 2];
    // Letters stand in a row of like heights: a line twice as tall as its
    // typical shape is a picture's texture, not print.
    if (line.box.height() > 2 * line.shapeHeight + 2) continue;
    if (line.box.width() < line.box.height()) continue;
    if (!crossesLikePrint(gray, line)) continue;
    // Print sits on an even ground: what lies away from its strokes hardly
    // varies, where a picture's texture does.
    if (!hasEvenGround(gray, edges, line)) continue;
    result.push_back(line);
  }
  return result;
}

// Lines that stand close above one another, overlapping across, form a block.
std::vector<QRect> blocksOf(std::vector<LineCandidate> lines, const QRect &bounds) {
  std::stable_sort(lines.begin(), lines.end(), [](const LineCandidate &a, const LineCandidate &b) { return a.box.top() < b.box.top(); });
  struct Block {
    QRect box;
    int lineHeight;
  };
  std::vector<Block> blocks;
  for (const LineCandidate &line : lines) {
    const int padding = std::max(3, line.box.height() / 2);
    const QRect padded = line.box.adjusted(-padding, -padding, padding, padding);
    bool placed = false;
    for (Block &block : blocks) {
      const int reach = std::max(block.lineHeight, line.box.height());
      if (!block.box.adjusted(-reach, -reach, reach, reach).intersects(padded)) continue;
      block.box = block.box.united(padded);
      block.lineHeight = std::max(block.lineHeight, line.box.height());
      placed = true;
      break;
    }
    if (!placed) blocks.push_back({padded, line.box.height()});
  }
  // Blocks that grew into each other become one.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < blocks.size() && !merged; ++i)
      for (size_t j = i + 1; j < blocks.size() && !merged; ++j)
        if (blocks[i].box.intersects(blocks[j].box)) {
          blocks[i].box = blocks[i].box.united(blocks[j].box);
          blocks[i].lineHeight = std::max(blocks[i].lineHeight, blocks[j].lineHeight);
          blocks.erase(blocks.begin() + std::ptrdiff_t(j));
          merged = true;
        }
  }
  std::vector<QRect> result;
  for (const Block &block : blocks) result.push_back(block.box.intersected(bounds));
  std::stable_sort(result.begin(), result.end(), [](const QRect &a, const QRect &b) {
    return a.top() != b.top() ? a.top() < b.top() : a.left() < b.left();
  });
  return result;
}

std::vector<QRect> textBlocksOf(const QImage &image) {
  if (image.isNull() || image.width() < 8 || image.height() < 8) return {};
  const QImage gray = grayscaleOf(image);
  const cv::Mat source = ImageMat::readView(gray, CV_8UC1);
  cv::Mat gradient, edges;
  cv::morphologyEx(source, gradient, cv::MORPH_GRADIENT, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
  cv::threshold(gradient, edges, kLetterEdge, 255, cv::THRESH_BINARY);
  return blocksOf(lineCandidates(source, edges), gray.rect());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const void *glimmora_library_image_ops() {
  static const LibraryImageOps table{sizeof(LibraryImageOps), &featurePrint, &textBlocksOf};
  return &table;
}
