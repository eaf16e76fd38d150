#include "TextSymbols.h"

#include "platform/SerialImageOps.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>

namespace TextSymbols {

namespace {

// Otsu's threshold: the grey level that best splits the histogram in two.
int textSymbolsThreshold(const std::array<qint64, 256> &histogram, qint64 total) {
  double sum = 0;
  for (int i = 0; i < 256; ++i) sum += double(i) * double(histogram[i]);
  double sumBelow = 0;
  qint64 below = 0;
  double best = -1;
  int threshold = 127;
  for (int t = 0; t < 256; ++t) {
    below += histogram[t];
    if (below == 0) continue;
    const qint64 above = total - below;
    if (above == 0) break;
    sumBelow += double(t) * double(histogram[t]);
    const double meanBelow = sumBelow / double(below);
    const double meanAbove = (sum - sumBelow) / double(above);
    const double spread = double(below) * double(above) * (meanBelow - meanAbove) * (meanBelow - meanAbove);
    if (spread > best) {
      best = spread;
      threshold = t;
    }
  }
  return threshold;
}

}  // namespace

InkLines measureInkLines(const QImage &source) {
  const QImage grey = SerialImageOps::converted(source, QImage::Format_Grayscale8);
  if (grey.isNull()) return {};
  std::array<qint64, 256> histogram{};
  for (int y = 0; y < grey.height(); ++y) {
    const uchar *row = grey.constScanLine(y);
    for (int x = 0; x < grey.width(); ++x) ++histogram[row[x]];
  }
  const qint64 total = qint64(grey.width()) * grey.height();
  const int threshold = textSymbolsThreshold(histogram, total);
  qint64 darkSide = 0;
  for (int i = 0; i <= threshold; ++i) darkSide += histogram[i];
  // A single grey level: no ink anywhere.
  if (darkSide == 0 || darkSide == total) return {};
  InkLines lines;
  lines.darkGround = darkSide * 2 > total;

  std::vector<int> heights;
  int run = 0;
  for (int y = 0; y < grey.height(); ++y) {
    const uchar *row = grey.constScanLine(y);
    const uchar *end = row + grey.width();
    const bool ink = lines.darkGround ? std::any_of(row, end, [threshold](uchar v) { return v > threshold; })
                                      : std::any_of(row, end, [threshold](uchar v) { return v <= threshold; });
    if (ink) {
      ++run;
    } else if (run > 0) {
      heights.push_back(std::exchange(run, 0));
    }
  }
  if (run > 0) heights.push_back(run);
  if (heights.empty()) return lines;
  std::nth_element(heights.begin(), heights.begin() + qsizetype(heights.size() / 2), heights.end());
  lines.medianHeight = heights[heights.size() / 2];
  return lines;
}

QImage preparedForRecognition(const QImage &source) {
  QImage image = source;
  if (image.hasAlphaChannel()) {
    QImage flattened(image.size(), QImage::Format_RGB32);
    flattened.fill(Qt::white);
    SerialImageOps::paint(flattened, [&](QPainter &painter) { painter.drawImage(0, 0, image); });
    image = flattened;
  }
  image = SerialImageOps::converted(image, QImage::Format_Grayscale8);
  const InkLines lines = measureInkLines(image);
  // The recogniser reads dark ink on paper; left to itself it tries each
  // doubtful line again inverted, which costs more than inverting once.
  if (lines.darkGround) image.invertPixels();
  if (lines.medianHeight > 0 && lines.medianHeight < kSmallLineHeight)
    image = SerialImageOps::smoothlyScaled(image, image.size() * 2);
  return image;
}

std::vector<RecognizedTextLine> recognizeLines(const QImage &source, const std::function<bool()> &isCancelled) {
  if (source.isNull() || source.width() < 1 || source.height() < 1) return {};
  if (isCancelled && isCancelled()) return {};
  return TextRecognizer::forThisThread().recognizeLines(preparedForRecognition(source), isCancelled);
}

bool warmUp() { return TextRecognizer::forThisThread().warmUp(); }

}  // namespace TextSymbols
