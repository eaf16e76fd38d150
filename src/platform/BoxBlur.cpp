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

// One pass along every row of `channels` interleaved bytes a pixel.
template <int channels>
void rowPass(uchar *bits, qsizetype bytesPerLine, int width, int height, int reach, const uchar *mean,
             std::vector<uchar> &line) {
  line.resize(std::size_t(width) * channels);
  for (int y = 0; y < height; ++y) {
    uchar *row = bits + y * bytesPerLine;
    std::memcpy(line.data(), row, line.size());
    int sum[channels] = {};
    for (int x = 0; x <= reach && x < width; ++x)
      for (int c = 0; c < channels; ++c) sum[c] += line[std::size_t(x * channels + c)];
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) row[x * channels + c] = mean[sum[c]];
      if (x + reach + 1 < width)
        for (int c = 0; c < channels; ++c) sum[c] += line[std::size_t((x + reach + 1) * channels + c)];
      if (x - reach >= 0)
        for (int c = 0; c < channels; ++c) sum[c] -= line[std::size_t((x - reach) * channels + c)];
    }
  }
}

// One pass down every column at once, a row at a time, so that memory is read
// in order: `rows` keeps the image as it was before the pass.
void columnPass(uchar *bits, qsizetype bytesPerLine, int rowBytes, int height, int reach, const uchar *mean,
                std::vector<uchar> &rows, std::vector<int> &sums) {
  rows.resize(std::size_t(rowBytes) * std::size_t(height));
  for (int y = 0; y < height; ++y)
    std::memcpy(rows.data() + std::size_t(y) * std::size_t(rowBytes), bits + y * bytesPerLine, std::size_t(rowBytes));
  const auto row = [&](int y) { return rows.data() + std::size_t(y) * std::size_t(rowBytes); };
  sums.assign(std::size_t(rowBytes), 0);
  for (int y = 0; y <= reach && y < height; ++y) {
    const uchar *in = row(y);
    for (int i = 0; i < rowBytes; ++i) sums[std::size_t(i)] += in[i];
  }
  for (int y = 0; y < height; ++y) {
    uchar *out = bits + y * bytesPerLine;
    for (int i = 0; i < rowBytes; ++i) out[i] = mean[sums[std::size_t(i)]];
    if (y + reach + 1 < height) {
      const uchar *in = row(y + reach + 1);
      for (int i = 0; i < rowBytes; ++i) sums[std::size_t(i)] += in[i];
    }
    if (y - reach >= 0) {
      const uchar *in = row(y - reach);
      for (int i = 0; i < rowBytes; ++i) sums[std::size_t(i)] -= in[i];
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
  std::vector<uchar> scratch;
  std::vector<int> sums;
  for (int round = 0; round < 3; ++round) {
    if (alphaOnly)
      rowPass<1>(bits, bytesPerLine, width, height, reach, mean.data(), scratch);
    else
      rowPass<4>(bits, bytesPerLine, width, height, reach, mean.data(), scratch);
    columnPass(bits, bytesPerLine, width * (alphaOnly ? 1 : 4), height, reach, mean.data(), scratch, sums);
  }
}

}  // namespace BoxBlur
