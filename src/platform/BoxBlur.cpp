#include "BoxBlur.h"

#include <QImage>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The means of every window sum a pass can meet, looked up rather than divided.
std::vector<uchar> meanTable(int reach, BoxBlur::Rounding rounding) {
  const int span = 2 * reach + 1;
  const int bias = rounding == BoxBlur::Rounding::nearest ? span / 2 : 0;
  std::vector<uchar> mean(std::size_t(255 * span + 1));
  for (std::size_t sum = 0; sum < mean.size(); ++sum) mean[sum] = uchar((int(sum) + bias) / span);
  return mean;
}

// One pass along every row of `channels` interleaved bytes a pixel. Raw
// pointers throughout: a byte written may alias anything, and a vector's own
// pointer would be read again after every store.
template <int channels>
void rowPass(uchar *bits, qsizetype bytesPerLine, int width, int height, int reach, const uchar *mean,
             uchar *line) {
  for (int y = 0; y < height; ++y) {
    uchar *row = bits + y * bytesPerLine;
    std::memcpy(line, row, std::size_t(width) * channels);
    int sum[channels] = {};
    for (int x = 0; x <= reach && x < width; ++x)
      for (int c = 0; c < channels; ++c) sum[c] += line[x * channels + c];
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) row[x * channels + c] = mean[sum[c]];
      if (x + reach + 1 < width)
        for (int c = 0; c < channels; ++c) sum[c] += line[(x + reach + 1) * channels + c];
      if (x - reach >= 0)
        for (int c = 0; c < channels; ++c) sum[c] -= line[(x - reach) * channels + c];
    }
  }
}

// One pass down every column at once, a row at a time, so that memory is read
// in order. A row leaves the window `reach` rows after it is written over, so
// `kept` holds its bytes as they were until then: `keptRows` rows, reused in turn.
void columnPass(uchar *bits, qsizetype bytesPerLine, int rowBytes, int height, int reach, const uchar *mean,
                uchar *kept, int keptRows, int *sums) {
  const auto row = [&](int y) { return bits + y * bytesPerLine; };
  const auto keptRow = [&](int y) { return kept + std::size_t(y % keptRows) * std::size_t(rowBytes); };
  std::fill_n(sums, rowBytes, 0);
  for (int y = 0; y <= reach && y < height; ++y) {
    const uchar *in = row(y);
    for (int i = 0; i < rowBytes; ++i) sums[i] += in[i];
  }
  for (int y = 0; y < height; ++y) {
    uchar *out = row(y);
    std::memcpy(keptRow(y), out, std::size_t(rowBytes));
    for (int i = 0; i < rowBytes; ++i) out[i] = mean[sums[i]];
    if (y + reach + 1 < height) {
      const uchar *in = row(y + reach + 1);
      for (int i = 0; i < rowBytes; ++i) sums[i] += in[i];
    }
    if (y - reach >= 0) {
      const uchar *in = keptRow(y - reach);
      for (int i = 0; i < rowBytes; ++i) sums[i] -= in[i];
    }
  }
}

}  // namespace

namespace BoxBlur {

void blur(QImage &image, int reach, Rounding rounding) {
  if (reach < 1 || image.isNull()) return;
  const bool alphaOnly = image.format() == QImage::Format_Alpha8;
  if (!alphaOnly && image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int width = image.width();
  const int height = image.height();
  const qsizetype bytesPerLine = image.bytesPerLine();
  uchar *bits = image.bits();
  const std::vector<uchar> mean = meanTable(reach, rounding);
  const int rowBytes = width * (alphaOnly ? 1 : 4);
  const int keptRows = std::min(reach + 1, height);
  std::vector<uchar> kept(std::size_t(rowBytes) * std::size_t(keptRows));
  std::vector<int> sums(static_cast<std::size_t>(rowBytes));
  for (int round = 0; round < 3; ++round) {
    // A row's pass reads the row it writes from a copy: the first kept slot will do.
    if (alphaOnly)
      rowPass<1>(bits, bytesPerLine, width, height, reach, mean.data(), kept.data());
    else
      rowPass<4>(bits, bytesPerLine, width, height, reach, mean.data(), kept.data());
    columnPass(bits, bytesPerLine, rowBytes, height, reach, mean.data(), kept.data(), keptRows, sums.data());
  }
}

}  // namespace BoxBlur
