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

// Rows (or columns) `first` to `last` of an image, all the same.
struct Band {
  int first = 0;
  int last = -1;
  [[nodiscard]] int length() const { return last - first + 1; }
};

Band longestRun(const std::vector<uchar> &equalsBefore) {
  Band best;
  int start = 0;
  for (int i = 1; i <= int(equalsBefore.size()); ++i) {
    if (i < int(equalsBefore.size()) && equalsBefore[std::size_t(i)]) continue;
    if (i - start > best.length()) best = Band{start, i - 1};
    start = i;
  }
  return best;
}

// Which rows equal the one before them.
std::vector<uchar> rowsEqualBefore(const uchar *bits, qsizetype bytesPerLine, int rowBytes, int height) {
  std::vector<uchar> equalsBefore(std::size_t(height), 0);
  for (int y = 1; y < height; ++y)
    equalsBefore[std::size_t(y)] =
        std::memcmp(bits + y * bytesPerLine, bits + (y - 1) * bytesPerLine, std::size_t(rowBytes)) == 0;
  return equalsBefore;
}

// The longest band of equal columns; a row equal to the one before it says
// nothing new, so only the others are read.
template <typename Pixel>
Band equalColumns(const uchar *bits, qsizetype bytesPerLine, int width, int height,
                  const std::vector<uchar> &rowEqualsBefore) {
  std::vector<uchar> equalsBefore(std::size_t(width), 1);
  equalsBefore[0] = 0;
  for (int y = 0, read = 0; y < height; ++y) {
    if (rowEqualsBefore[std::size_t(y)]) continue;
    const auto *row = reinterpret_cast<const Pixel *>(bits + y * bytesPerLine);
    for (int x = 1; x < width; ++x) equalsBefore[std::size_t(x)] &= uchar(row[x] == row[x - 1]);
    // A picture with no band at all (a photograph) stops being read soon.
    if (++read % 16 == 0 && std::find(equalsBefore.begin(), equalsBefore.end(), 1) == equalsBefore.end())
      return Band{};
  }
  return longestRun(equalsBefore);
}

// A band of equal lines cut to the least that three passes of `reach` need
// (their reach both ways and the middle line): which line of the image each
// line of the short image is, and which blurred line of the short image each
// line of the image takes. The lines within the blur's reach of the band's
// ends keep their neighbours; the ones between all take the short band's middle.
struct Squeeze {
  Band band;
  int reach = 0;
  [[nodiscard]] static int kept(int reach) { return 6 * reach + 1; }
  [[nodiscard]] int removed() const { return band.length() - kept(reach); }
  [[nodiscard]] int original(int shortLine) const {
    return shortLine < band.first + kept(reach) ? shortLine : shortLine + removed();
  }
  [[nodiscard]] int shortLine(int i) const {
    const int middle = band.first + 3 * reach;
    if (i <= middle) return i;
    if (i >= band.last - 3 * reach) return i - removed();
    return middle;
  }
};

// One row of the short image from a row of the image, or back.
template <typename Pixel>
void squeezeRow(const Pixel *from, Pixel *to, int width, const Squeeze *columns) {
  const int keep = columns ? columns->band.first + Squeeze::kept(columns->reach) : width;
  std::memcpy(to, from, std::size_t(keep) * sizeof(Pixel));
  if (columns)
    std::memcpy(to + keep, from + keep + columns->removed(), std::size_t(width - keep) * sizeof(Pixel));
}

template <typename Pixel>
void stretchRow(const Pixel *from, Pixel *to, int width, const Squeeze *columns) {
  if (!columns) {
    std::memcpy(to, from, std::size_t(width) * sizeof(Pixel));
    return;
  }
  const int middle = columns->band.first + 3 * columns->reach;
  const int rightStart = columns->band.last - 3 * columns->reach;
  std::memcpy(to, from, std::size_t(middle) * sizeof(Pixel));
  std::fill(to + middle, to + rightStart, from[middle]);
  std::memcpy(to + rightStart, from + rightStart - columns->removed(), std::size_t(width - rightStart) * sizeof(Pixel));
}

void blurInPlace(uchar *bits, qsizetype bytesPerLine, int width, int height, int reach, BoxBlur::Rounding rounding,
                 bool alphaOnly) {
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

// A shadow's mask is mostly a panel's straight sides: long bands of equal rows
// and of equal columns. Three passes carry a pixel at most 3·reach away, so
// such a band blurs as the same band 6·reach + 1 long would, stretched: the
// image is blurred with its bands that short and stretched back, to the same
// bytes at a fraction of the work.
template <typename Pixel>
bool blurSqueezed(QImage &image, int reach, BoxBlur::Rounding rounding) {
  const int width = image.width();
  const int height = image.height();
  uchar *bits = image.bits();
  const qsizetype bytesPerLine = image.bytesPerLine();
  // Squeezing a band shorter than this saves less than the copies cost.
  const int worth = Squeeze::kept(reach) + 16;
  const std::vector<uchar> rowEqualsBefore = rowsEqualBefore(bits, bytesPerLine, width * int(sizeof(Pixel)), height);
  const Band rows = longestRun(rowEqualsBefore);
  const Band columns = equalColumns<Pixel>(bits, bytesPerLine, width, height, rowEqualsBefore);
  const bool squeezeRows = rows.length() >= worth;
  const bool squeezeColumns = columns.length() >= worth;
  if (!squeezeRows && !squeezeColumns) return false;
  const Squeeze rowSqueeze{rows, reach};
  const Squeeze columnSqueeze{columns, reach};
  const Squeeze *rowMap = squeezeRows ? &rowSqueeze : nullptr;
  const Squeeze *columnMap = squeezeColumns ? &columnSqueeze : nullptr;
  QImage shortened(squeezeColumns ? width - columnSqueeze.removed() : width,
                   squeezeRows ? height - rowSqueeze.removed() : height, image.format());
  if (shortened.isNull()) return false;
  for (int y = 0; y < shortened.height(); ++y) {
    const int from = rowMap ? rowMap->original(y) : y;
    squeezeRow(reinterpret_cast<const Pixel *>(image.constScanLine(from)),
               reinterpret_cast<Pixel *>(shortened.scanLine(y)), shortened.width(), columnMap);
  }
  blurInPlace(shortened.bits(), shortened.bytesPerLine(), shortened.width(), shortened.height(), reach, rounding,
              sizeof(Pixel) == 1);
  for (int y = 0; y < height; ++y) {
    const int from = rowMap ? rowMap->shortLine(y) : y;
    stretchRow(reinterpret_cast<const Pixel *>(shortened.constScanLine(from)),
               reinterpret_cast<Pixel *>(bits + y * bytesPerLine), width, columnMap);
  }
  return true;
}

}  // namespace

namespace BoxBlur {

void blur(QImage &image, int reach, Rounding rounding) {
  if (reach < 1 || image.isNull()) return;
  const bool alphaOnly = image.format() == QImage::Format_Alpha8;
  if (!alphaOnly && image.format() != QImage::Format_ARGB32_Premultiplied)
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (alphaOnly ? blurSqueezed<uchar>(image, reach, rounding) : blurSqueezed<quint32>(image, reach, rounding)) return;
  blurInPlace(image.bits(), image.bytesPerLine(), image.width(), image.height(), reach, rounding, alphaOnly);
}

}  // namespace BoxBlur
