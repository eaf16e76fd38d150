#include "StudioRenderKernels.h"

#include "studio/render/StudioKernelIsa.h"
#include "studio/render/StudioKernelPool.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <memory>
#include <mutex>
#include <numeric>
#include <tuple>
#include <utility>
#include <vector>

namespace render {

namespace {

// Rows below this many pixels are not worth a second thread.
constexpr int kBandPixels = 64 * 1024;
// (x + n / 2) / n equals ((x + n / 2) * ceil(2^18 / n)) >> 18 for every sum of up to 24 bytes (checked for n = 1 … 24).
constexpr int kMeanShift = 18;

#if defined(__x86_64__)
// The wider loops below are built for AVX2 and chosen at run time; the SSE2 and scalar ones finish what they leave.
#define GLIMMORA_AVX2 __attribute__((target("avx2")))

// (x keep + y take + 128) >> 8 per word. (Lambdas would not take the target: these are functions.)
GLIMMORA_AVX2 inline __m256i mixWords(__m256i x, __m256i y, __m256i keep, __m256i take) {
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(x, keep), _mm256_mullo_epi16(y, take)),
                                            _mm256_set1_epi16(128)),
                           8);
}

// (pairs · weight + 128) >> 8 per 32-bit channel.
GLIMMORA_AVX2 inline __m256i mixPairs(__m256i pairs, __m256i weight) {
  return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(pairs, weight), _mm256_set1_epi32(128)), 8);
}

// ((words + add) * times) >> by, of eight words widened to 32 bits.
GLIMMORA_AVX2 inline __m256i scaleWords(__m128i words, __m256i add, __m256i times, __m128i by) {
  return _mm256_srl_epi32(_mm256_mullo_epi32(_mm256_add_epi32(_mm256_cvtepu16_epi32(words), add), times), by);
}

// mixBytes over the whole 32-byte blocks of `bytes`; returns the bytes done.
GLIMMORA_AVX2 int mixBytesAvx2(const uchar *top, const uchar *bottom, uchar *out, int bytes, std::uint32_t weight) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i keep = _mm256_set1_epi16(short(256 - weight));
  const __m256i take = _mm256_set1_epi16(short(weight));
  int i = 0;
  for (; i + 32 <= bytes; i += 32) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(top + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bottom + i));
    const __m256i low = mixWords(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero), keep, take);
    const __m256i high = mixWords(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero), keep, take);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), _mm256_packus_epi16(low, high));
  }
  return i;
}

// Two vectors of words stored at `at`, or added to the sums there unless they are the first.
GLIMMORA_AVX2 inline void storeOrAddWords(__m256i *at, __m256i low, __m256i high, bool first) {
  if (!first) {
    low = _mm256_add_epi16(low, _mm256_loadu_si256(at));
    high = _mm256_add_epi16(high, _mm256_loadu_si256(at + 1));
  }
  _mm256_storeu_si256(at, low);
  _mm256_storeu_si256(at + 1, high);
}

// addBytes over the whole 32-byte blocks of `count`; returns the bytes done.
GLIMMORA_AVX2 int addBytesAvx2(std::uint16_t *sum, const uchar *bytes, int count, bool first) {
  int i = 0;
  for (; i + 32 <= count; i += 32) {
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + i));
    // Sixteen bytes widened at a time keep the words in memory order.
    storeOrAddWords(reinterpret_cast<__m256i *>(sum + i), _mm256_cvtepu8_epi16(_mm256_castsi256_si128(b)),
                    _mm256_cvtepu8_epi16(_mm256_extracti128_si256(b, 1)), first);
  }
  return i;
}

// Eight columns of a picture drawn across: each pixel mixed with its right
// neighbour at the column's weight, as PackedPlacement::lerp has it. `across`
// holds the columns' entries, `mixed` the row read; every x0 + 1 is at most
// `lastColumn`. The pixels come back as words, by lane: columns 0 1 | 4 5 in
// `p01`, 2 3 | 6 7 in `p23`.
GLIMMORA_AVX2 inline void lerpEight(const std::uint32_t *mixed, const std::uint32_t *across, int lastColumn,
                                    __m256i &p01, __m256i &p23) {
  const __m256i entries = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(across));
  const __m256i index = _mm256_srli_epi32(entries, 9);
  const int base = int(across[0] >> 9);
  const int reach = int(across[7] >> 9) - base;
  __m256i a;
  __m256i b;
  if (reach <= 7 && base + 8 <= lastColumn) {
    // Enlarging or nearly so: the eight sources lie within nine neighbours, read at once.
    const __m256i offset = _mm256_sub_epi32(index, _mm256_set1_epi32(base));
    a = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(mixed + base)), offset);
    b = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(mixed + base + 1)), offset);
  } else if (reach <= 14 && base + 15 <= lastColumn) {
    // Shrinking by up to two: within seventeen neighbours, read as two runs of eight (a gather is slower).
    const __m256i offset = _mm256_sub_epi32(index, _mm256_set1_epi32(base));
    const __m256i next = _mm256_add_epi32(offset, _mm256_set1_epi32(1));
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(mixed + base));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(mixed + base + 8));
    const __m256i seven = _mm256_set1_epi32(7);
    // permutevar reads the index's low three bits: the run is chosen by the fourth.
    a = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, offset), _mm256_permutevar8x32_epi32(high, offset),
                           _mm256_cmpgt_epi32(offset, seven));
    b = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, next), _mm256_permutevar8x32_epi32(high, next),
                           _mm256_cmpgt_epi32(next, seven));
  } else {
    a = _mm256_i32gather_epi32(reinterpret_cast<const int *>(mixed), index, 4);
    b = _mm256_i32gather_epi32(reinterpret_cast<const int *>(mixed + 1), index, 4);
  }
  const __m256i f = _mm256_and_si256(entries, _mm256_set1_epi32(0x1FF));
  // Per pixel the word pair (256 - f, f), to multiply its (a, b) pairs of channels.
  const __m256i weights = _mm256_or_si256(_mm256_sub_epi32(_mm256_set1_epi32(256), f), _mm256_slli_epi32(f, 16));
  const __m256i zero = _mm256_setzero_si256();
  // By lane: pixels 0, 1 (4, 5) in the low interleave, 2, 3 (6, 7) in the high one.
  const __m256i pairsLow = _mm256_unpacklo_epi8(a, b);
  const __m256i pairsHigh = _mm256_unpackhi_epi8(a, b);
  const __m256i p0 = mixPairs(_mm256_unpacklo_epi8(pairsLow, zero), _mm256_shuffle_epi32(weights, 0x00));
  const __m256i p1 = mixPairs(_mm256_unpackhi_epi8(pairsLow, zero), _mm256_shuffle_epi32(weights, 0x55));
  const __m256i p2 = mixPairs(_mm256_unpacklo_epi8(pairsHigh, zero), _mm256_shuffle_epi32(weights, 0xAA));
  const __m256i p3 = mixPairs(_mm256_unpackhi_epi8(pairsHigh, zero), _mm256_shuffle_epi32(weights, 0xFF));
  p01 = _mm256_packs_epi32(p0, p1);
  p23 = _mm256_packs_epi32(p2, p3);
}

// Columns [from, to) drawn across into `out` (eight at a time); returns the first column not done.
GLIMMORA_AVX2 int lerpColumnsAvx2(const std::uint32_t *mixed, const std::uint32_t *across, int from, int to,
                                  int lastColumn, std::uint32_t *out) {
  int x = from;
  for (; x + 8 <= to; x += 8) {
    __m256i p01;
    __m256i p23;
    lerpEight(mixed, across + x, lastColumn, p01, p23);
    // Lane by lane the bytes of columns 0 1 2 3 | 4 5 6 7.
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + x), _mm256_packus_epi16(p01, p23));
  }
  return x;
}

// Columns [from, to) drawn across and added into (or, first, set as) the sums; returns the first column not done.
GLIMMORA_AVX2 int addLerpedColumnsAvx2(const std::uint32_t *mixed, const std::uint32_t *across, int from, int to,
                                       int lastColumn, std::uint16_t *sums, bool first) {
  int x = from;
  for (; x + 8 <= to; x += 8) {
    __m256i p01;
    __m256i p23;
    lerpEight(mixed, across + x, lastColumn, p01, p23);
    storeOrAddWords(reinterpret_cast<__m256i *>(sums + 4 * x), _mm256_permute2x128_si256(p01, p23, 0x20),
                    _mm256_permute2x128_si256(p01, p23, 0x31), first);
  }
  return x;
}

// bytes[i] = ((sum[i] + half) * multiplier) >> kMeanShift over whole blocks of 16; returns the bytes done.
GLIMMORA_AVX2 int meanBytesAvx2(const std::uint16_t *sum, uchar *bytes, int count, std::uint32_t half,
                                std::uint32_t multiplier, int shift) {
  int i = 0;
  // The multiplier with the factors of two it shares with 2^shift taken out
  // of both: (x m 2^k) >> (s + k) is (x m) >> s. Where it then fits a word
  // (every count but 1), the mean is one high-half multiply of sixteen words.
  std::uint32_t reduced = multiplier;
  int reducedShift = shift;
  while (reduced > 0xFFFF && (reduced & 1) == 0 && reducedShift > 16) {
    reduced >>= 1;
    --reducedShift;
  }
  if (reduced <= 0xFFFF && reducedShift >= 16) {
    const __m256i addWords = _mm256_set1_epi16(short(half));
    const __m256i timesWords = _mm256_set1_epi16(short(reduced));
    const __m128i after = _mm_cvtsi32_si128(reducedShift - 16);
    for (; i + 16 <= count; i += 16) {
      const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(sum + i));
      const __m256i means = _mm256_srl_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(words, addWords), timesWords), after);
      const __m128i narrow = _mm_packus_epi16(_mm256_castsi256_si128(means), _mm256_extracti128_si256(means, 1));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(bytes + i), narrow);
    }
    return i;
  }
  const __m256i add = _mm256_set1_epi32(int(half));
  const __m256i times = _mm256_set1_epi32(int(multiplier));
  const __m128i by = _mm_cvtsi32_si128(shift);
  for (; i + 16 <= count; i += 16) {
    const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(sum + i));
    const __m256i low = scaleWords(_mm256_castsi256_si128(words), add, times, by);
    const __m256i high = scaleWords(_mm256_extracti128_si256(words, 1), add, times, by);
    // packs works per lane: the quarters come back in the order 0 2 1 3.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(low, high), 0xD8);
    const __m128i narrow = _mm_packus_epi16(_mm256_castsi256_si128(packed), _mm256_extracti128_si256(packed, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(bytes + i), narrow);
  }
  return i;
}
#endif

// out = (top (256 - weight) + bottom weight + 128) >> 8 over `bytes` bytes, weight 0 … 256.
void mixBytes(const uchar *top, const uchar *bottom, uchar *out, int bytes, std::uint32_t weight) {
  int i = 0;
#if defined(__x86_64__)
  if (kernelsUseAvx2()) i = mixBytesAvx2(top, bottom, out, bytes, weight);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i keep = _mm_set1_epi16(short(256 - weight));
  const __m128i take = _mm_set1_epi16(short(weight));
  const __m128i half = _mm_set1_epi16(128);
  for (; i + 16 <= bytes; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(top + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bottom + i));
    const auto mixed = [&](__m128i x, __m128i y) {
      return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(x, keep), _mm_mullo_epi16(y, take)), half), 8);
    };
    const __m128i low = mixed(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
    const __m128i high = mixed(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(low, high));
  }
#endif
  for (; i < bytes; ++i) out[i] = uchar((top[i] * (256 - weight) + bottom[i] * weight + 128) >> 8);
}

// The first index in [from, to) whose byte is not `value`; `to` when there is none.
int firstOther(const uchar *bytes, int from, int to, uchar value) {
  int i = from;
#if defined(__SSE2__)
  const __m128i all = _mm_set1_epi8(char(value));
  for (; i + 16 <= to; i += 16) {
    const int same = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i)), all));
    if (same != 0xFFFF) return i + __builtin_ctz(unsigned(~same) & 0xFFFFu);
  }
#endif
  while (i < to && bytes[i] == value) ++i;
  return i;
}

// sum[i] = bytes[i] (first) or sum[i] += bytes[i], over `count` bytes.
void addBytes(std::uint16_t *sum, const uchar *bytes, int count, bool first) {
  int i = 0;
#if defined(__x86_64__)
  if (kernelsUseAvx2()) i = addBytesAvx2(sum, bytes, count, first);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= count; i += 16) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
    auto *at = reinterpret_cast<__m128i *>(sum + i);
    __m128i low = _mm_unpacklo_epi8(b, zero);
    __m128i high = _mm_unpackhi_epi8(b, zero);
    if (!first) {
      low = _mm_add_epi16(low, _mm_loadu_si128(at));
      high = _mm_add_epi16(high, _mm_loadu_si128(at + 1));
    }
    _mm_storeu_si128(at, low);
    _mm_storeu_si128(at + 1, high);
  }
#endif
  for (; i < count; ++i) sum[i] = std::uint16_t(first ? bytes[i] : sum[i] + bytes[i]);
}

// bytes[i] = (sum[i] + n / 2) / n, exactly, as a multiply and a shift; n 1 … 24.
void meanBytes(const std::uint16_t *sum, uchar *bytes, int count, int n) {
  const std::uint32_t half = std::uint32_t(n / 2);
  const std::uint32_t multiplier = ((1u << kMeanShift) + std::uint32_t(n) - 1) / std::uint32_t(n);
  int i = 0;
#if defined(__x86_64__)
  if (kernelsUseAvx2()) i = meanBytesAvx2(sum, bytes, count, half, multiplier, kMeanShift);
#endif
  for (; i < count; ++i) bytes[i] = uchar(((std::uint32_t(sum[i]) + half) * multiplier) >> kMeanShift);
}

// Detaches `image` here, once: a shared image detached from several bands at once would be written in many copies.
uchar *ownPixels(QImage &image) { return image.bits(); }

// Splits rows [0, height) into bands run on the pool, the caller waiting for them all.
template <typename Rows>
void forEachBand(StudioKernelPool &pool, int height, int width, Rows rows) {
  const int bands = std::clamp(int(qint64(height) * std::max(width, 1) / kBandPixels), 1, std::max(1, height / 8));
  if (bands <= 1) {
    rows(0, height);
    return;
  }
  std::vector<int> index(static_cast<std::size_t>(bands));
  std::iota(index.begin(), index.end(), 0);
  QtConcurrent::blockingMap(&pool.threads(), index, [&](int i) { rows(height * i / bands, height * (i + 1) / bands); });
}

struct RoundedShape {
  double left;
  double top;
  double right;
  double bottom;
  double radius;

  RoundedShape(double x, double y, double width, double height, double r)
      : left(x), top(y), right(x + width), bottom(y + height) {
    const double k = std::min(std::min(width, height) * 0.5, r);
    radius = k > 0.5 ? k : 0;
  }
  [[nodiscard]] bool contains(double x, double y) const {
    if (x < left || x > right || y < top || y > bottom) return false;
    if (radius <= 0) return true;
    const double dx = x - std::clamp(x, left + radius, right - radius);
    const double dy = y - std::clamp(y, top + radius, bottom - radius);
    return dx * dx + dy * dy <= radius * radius;
  }
  // The columns of [lo, hi) in row y whose coverage() is 255 by its first
  // test: clear of the corners' rows, or of their columns (an empty run at lo when none).
  [[nodiscard]] std::pair<int, int> solidColumns(int y, int lo, int hi) const {
    double from = 0;
    double to = 0;
    if (y >= top + radius && y + 1 <= bottom - radius) {
      from = std::ceil(left);
      to = std::floor(right);
    } else if (y >= top && y + 1 <= bottom) {
      from = std::ceil(left + radius);
      to = std::floor(right - radius);
    }
    const int first = int(std::clamp(from, double(lo), double(hi)));
    return {first, int(std::clamp(to, double(first), double(hi)))};
  }
  [[nodiscard]] int coverage(int x, int y) const {
    if (x + 1 < left || x > right || y + 1 < top || y > bottom) return 0;
    // Pixels clear of the corners are wholly inside.
    if (x >= left + radius && x + 1 <= right - radius && y >= top && y + 1 <= bottom) return 255;
    if (y >= top + radius && y + 1 <= bottom - radius && x >= left && x + 1 <= right) return 255;
    int inside = 0;
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i)
        if (contains(x + (i + 0.5) / 4, y + (j + 0.5) / 4)) ++inside;
    return (inside * 255 + 8) / 16;
  }
};

// One axis of a picture drawn into a rectangle: for each destination pixel,
// whether its centre is inside, the two source pixels around it and the
// weight of the second (0 … 256).
struct Axis {
  std::vector<int> first;
  std::vector<int> second;
  std::vector<int> weight;
  std::vector<char> covered;

  Axis(double start, double length, int sourceSize, int outSize)
      : first(std::size_t(outSize)), second(std::size_t(outSize)), weight(std::size_t(outSize)), covered(std::size_t(outSize)) {
    const double scale = sourceSize / std::max(1e-9, length);
    for (int o = 0; o < outSize; ++o) {
      const double centre = o + 0.5;
      covered[std::size_t(o)] = start <= centre && centre < start + length;
      const double s = std::clamp(scale * (centre - start) - 0.5, 0.0, double(sourceSize - 1));
      const int i = int(s);
      first[std::size_t(o)] = i;
      second[std::size_t(o)] = std::min(i + 1, sourceSize - 1);
      weight[std::size_t(o)] = int(std::lround((s - i) * 256));
    }
  }
};

// The two picture rows a destination row reads, the lower's weight, and whether the row is covered.
struct SampleRow {
  bool covered = false;
  const uchar *upper = nullptr;
  const uchar *lower = nullptr;
  int weight = 0;
};

// A picture drawn into a rectangle, read linearly between pixel centres.
struct Placement {
  const QImage *image;
  Axis across;
  Axis down;

  Placement(const QImage &picture, const StudioVector4 &rect, QSize out)
      : image(&picture), across(rect.x, rect.z, picture.width(), out.width()),
        down(rect.y, rect.w, picture.height(), out.height()) {}

  [[nodiscard]] bool covers(int x, int y) const {
    return across.covered[std::size_t(x)] && down.covered[std::size_t(y)];
  }
  // What row y reads of the picture.
  [[nodiscard]] SampleRow rowAt(int y) const {
    const std::size_t iy = std::size_t(y);
    return {down.covered[iy] != 0, image->constScanLine(down.first[iy]), image->constScanLine(down.second[iy]),
            down.weight[iy]};
  }
  // Premultiplied BGRA of the picture at pixel x of the row `read`, channels 0 … 255.
  void sampleRow(const SampleRow &read, int x, int out[4]) const {
    const std::size_t ix = std::size_t(x);
    const int x0 = 4 * across.first[ix];
    const int x1 = 4 * across.second[ix];
    const int fx = across.weight[ix];
    const int fy = read.weight;
    for (int c = 0; c < 4; ++c) {
      const int top = read.upper[x0 + c] * (256 - fx) + read.upper[x1 + c] * fx;
      const int bottom = read.lower[x0 + c] * (256 - fx) + read.lower[x1 + c] * fx;
      out[c] = (top * (256 - fy) + bottom * fy + 32768) >> 16;
    }
  }
  // Premultiplied BGRA of the picture at pixel (x, y), channels 0 … 255.
  void sample(int x, int y, int out[4]) const { sampleRow(rowAt(y), x, out); }
};

// A picture drawn into a rectangle for the screen kernel: per column the
// first source pixel and the weight of the next packed in one word, and
// bilinear reads done two channels at a time.
struct PackedPlacement {
  const QImage *image;
  Axis down;
  std::vector<std::uint32_t> across;
  int coveredFrom = 0;
  int coveredTo = 0;
  // Whether every covered column reads one source column at weight 0, `columnShift` to the right.
  bool copiesAcross = false;
  int columnShift = 0;

  PackedPlacement(const QImage &picture, const StudioVector4 &rect, QSize out)
      : image(&picture), down(rect.y, rect.w, picture.height(), out.height()), across(std::size_t(out.width())) {
    const Axis columns(rect.x, rect.z, picture.width(), out.width());
    for (int x = 0; x < out.width(); ++x)
      across[std::size_t(x)] = std::uint32_t(columns.first[std::size_t(x)]) << 9 | std::uint32_t(columns.weight[std::size_t(x)]);
    // The centres inside the rectangle form one run of columns.
    while (coveredFrom < out.width() && !columns.covered[std::size_t(coveredFrom)]) ++coveredFrom;
    coveredTo = coveredFrom;
    while (coveredTo < out.width() && columns.covered[std::size_t(coveredTo)]) ++coveredTo;
    // A picture placed at its own size on whole pixels is copied across, not mixed.
    if (coveredFrom < coveredTo) {
      const int shift = columns.first[std::size_t(coveredFrom)] - coveredFrom;
      copiesAcross = true;
      for (int x = coveredFrom; x < coveredTo && copiesAcross; ++x)
        copiesAcross = columns.weight[std::size_t(x)] == 0 && columns.first[std::size_t(x)] == x + shift;
      columnShift = shift;
    }
  }

  // The columns of [left, right) this picture covers in row y (an empty run at `left` when none).
  [[nodiscard]] std::pair<int, int> span(int y, int left, int right) const {
    if (!down.covered[std::size_t(y)]) return {left, left};
    const int from = std::clamp(coveredFrom, left, right);
    const int to = std::clamp(coveredTo, from, right);
    return from < to ? std::pair{from, to} : std::pair{left, left};
  }

  static std::uint32_t lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    const std::uint32_t g = 256 - f;
    const std::uint32_t rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f + 0x800080u) >> 8) & 0xFF00FFu;
    const std::uint32_t ag = (((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f + 0x800080u) & 0xFF00FF00u;
    return rb | ag;
  }

  // The two source rows of row y mixed over the columns [from, to) read:
  // the upper row itself when no mixing is needed, else `scratch`.
  const std::uint32_t *mixedRow(int y, int from, int to, std::vector<std::uint32_t> &scratch) const {
    const auto *row0 = reinterpret_cast<const std::uint32_t *>(image->constScanLine(down.first[std::size_t(y)]));
    const auto *row1 = reinterpret_cast<const std::uint32_t *>(image->constScanLine(down.second[std::size_t(y)]));
    const std::uint32_t fy = std::uint32_t(down.weight[std::size_t(y)]);
    if (fy == 0 || row0 == row1) return row0;
    const int lastColumn = image->width() - 1;
    const int first = int(across[std::size_t(from)] >> 9);
    const int last = std::min(int(across[std::size_t(to - 1)] >> 9) + 1, lastColumn);
    if (scratch.size() < std::size_t(image->width())) scratch.resize(std::size_t(image->width()));
    const auto *top = reinterpret_cast<const uchar *>(row0 + first);
    const auto *bottom = reinterpret_cast<const uchar *>(row1 + first);
    auto *out = reinterpret_cast<uchar *>(scratch.data() + first);
    mixBytes(top, bottom, out, 4 * (last - first + 1), fy);
    return scratch.data();
  }

  // Whether row y is the source's own pixels across [from, to): a plain copy, no mixing either way.
  [[nodiscard]] const std::uint32_t *copiedRow(int y) const {
    const std::size_t iy = std::size_t(y);
    if (!copiesAcross || (down.weight[iy] != 0 && down.first[iy] != down.second[iy])) return nullptr;
    // Mixing at weight 0 gives the source pixel back: the same bytes.
    return reinterpret_cast<const std::uint32_t *>(image->constScanLine(down.first[iy])) + columnShift;
  }

  // The end of the columns of [from, to) whose source pixel has a right
  // neighbour; the rest, at the picture's edge, repeat it.
  [[nodiscard]] int pairedEnd(int from, int to) const {
    const int lastColumn = image->width() - 1;
    int paired = to;
    while (paired > from && int(across[std::size_t(paired - 1)] >> 9) >= lastColumn) --paired;
    return paired;
  }

  // The columns [from, to) of row y into `out`.
  void row(int y, int from, int to, std::vector<std::uint32_t> &scratch, std::uint32_t *out) const {
    if (from >= to) return;
    if (const std::uint32_t *source = copiedRow(y)) {
      std::memcpy(out + from, source + from, std::size_t(4 * (to - from)));
      return;
    }
    const std::uint32_t *mixed = mixedRow(y, from, to, scratch);
    const int lastColumn = image->width() - 1;
    const int paired = pairedEnd(from, to);
    int x = from;
#if defined(__x86_64__)
    if (kernelsUseAvx2()) x = lerpColumnsAvx2(mixed, across.data(), x, paired, lastColumn, out);
#endif
#if defined(__SSE2__)
    // Four pixels at a time: per channel (a (256 - f) + b f + 128) >> 8, as lerp() has it.
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(128);
    const auto mix = [&](int column) {
      const std::uint32_t entry = across[std::size_t(column)];
      const int x0 = int(entry >> 9);
      const int f = int(entry & 0x1FFu);
      const __m128i a = _mm_cvtsi32_si128(int(mixed[x0]));
      const __m128i b = _mm_cvtsi32_si128(int(mixed[x0 + 1]));
      const __m128i pairs = _mm_unpacklo_epi8(_mm_unpacklo_epi8(a, b), zero);
      const __m128i weights = _mm_set1_epi32(int(std::uint32_t(256 - f) | std::uint32_t(f) << 16));
      return _mm_srli_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, weights), half), 8);
    };
    for (; x + 4 <= paired; x += 4) {
      const __m128i low = _mm_packs_epi32(mix(x), mix(x + 1));
      const __m128i high = _mm_packs_epi32(mix(x + 2), mix(x + 3));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), _mm_packus_epi16(low, high));
    }
#endif
    for (; x < to; ++x) {
      const std::uint32_t entry = across[std::size_t(x)];
      const int x0 = int(entry >> 9);
      const int x1 = std::min(x0 + 1, lastColumn);
      out[x] = lerp(mixed[x0], mixed[x1], entry & 0x1FFu);
    }
  }

  // As row(), the pixels added into (first: set as) the 16-bit channel sums of
  // the columns, `sums` indexed from column 0; `line` is room for a row's pixels.
  void addRow(int y, int from, int to, std::vector<std::uint32_t> &scratch, std::uint32_t *line, std::uint16_t *sums,
              bool first) const {
    if (from >= to) return;
    if (const std::uint32_t *source = copiedRow(y)) {
      addBytes(sums + 4 * from, reinterpret_cast<const uchar *>(source + from), 4 * (to - from), first);
      return;
    }
    int x = from;
#if defined(__x86_64__)
    if (kernelsUseAvx2()) {
      // Mixed across straight into the sums, without the row in between.
      const std::uint32_t *mixed = mixedRow(y, from, to, scratch);
      x = addLerpedColumnsAvx2(mixed, across.data(), from, pairedEnd(from, to), image->width() - 1, sums, first);
      if (x == to) return;
    }
#endif
    row(y, x, to, scratch, line);
    addBytes(sums + 4 * x, reinterpret_cast<const uchar *>(line + x), 4 * (to - x), first);
  }
};

double smoothRamp(double distance, double feather) {
  if (!(feather > 0)) return 1;
  const double x = std::clamp(distance / feather, 0.0, 1.0);
  return x * x * (3 - 2 * x);
}

// erf within 1.5e-7 (Abramowitz and Stegun 7.1.26), several times quicker than std::erf.
double fastErf(double x) {
  const double sign = x < 0 ? -1 : 1;
  const double a = std::abs(x);
  const double t = 1 / (1 + 0.3275911 * a);
  const double poly = t * (0.254829592 + t * (-0.284496736 + t * (1.421413741 + t * (-1.453152027 + t * 1.061405429))));
  return sign * (1 - poly * std::exp(-a * a));
}

// erf read from a table over [-4, 4] between its entries (within 2e-6): the
// shadows call it twenty times a pixel.
class ErfTable {
public:
  static constexpr int kSteps = 512;  // entries per unit
  static constexpr double kReach = 4;
  ErfTable() {
    for (std::size_t i = 0; i < m_values.size(); ++i) m_values[i] = fastErf(double(i) / kSteps - kReach);
  }
  [[nodiscard]] double operator()(double x) const {
    const double at = (std::clamp(x, -kReach, kReach) + kReach) * kSteps;
    const auto i = std::min(std::size_t(at), m_values.size() - 2);
    const double f = at - double(i);
    return m_values[i] + (m_values[i + 1] - m_values[i]) * f;
  }

private:
  std::array<double, std::size_t(2 * kReach * kSteps) + 2> m_values{};
};

const ErfTable &erfTable() {
  static const ErfTable table;
  return table;
}

// The rows a blurred shadow sums over: offsets in sigmas and their Gaussian weights.
struct ShadowRows {
  static constexpr int kRows = 10;
  std::array<double, kRows> offset{};
  std::array<double, kRows> weight{};
  double total = 0;
  ShadowRows() {
    for (int i = 0; i < kRows; ++i) {
      offset[std::size_t(i)] = -3 + 6 * (i + 0.5) / kRows;
      weight[std::size_t(i)] = std::exp(-0.5 * offset[std::size_t(i)] * offset[std::size_t(i)]);
      total += weight[std::size_t(i)];
    }
  }
};

const ShadowRows &shadowRows() {
  static const ShadowRows rows;
  return rows;
}

// The Gaussian-blurred coverage (sigma) of a rounded rectangle at the
// pixel centres of a range of columns: exact across each row (erf) and summed
// over rows near the point, so the rounded corners cast rounded shadows. The
// erf of the straight sides is kept per column, read by every row clear of the corners.
class BoxShadow {
public:
  BoxShadow(double left, double top, double right, double bottom, double radius, double sigma, int firstColumn,
            int columns)
      : left(left), top(top), right(right), bottom(bottom), radius(radius), sigma(sigma), reach(3 * sigma),
        k(1 / (sigma * std::sqrt(2.0))), m_firstColumn(firstColumn) {
    const ErfTable &erf = erfTable();
    m_erfLeft.resize(std::size_t(std::max(columns, 0)));
    m_erfRight.resize(m_erfLeft.size());
    for (std::size_t i = 0; i < m_erfLeft.size(); ++i) {
      const double x = double(firstColumn + int(i)) + 0.5;
      m_erfLeft[i] = erf((x - left) * k);
      m_erfRight[i] = erf((x - right) * k);
    }
  }

  const double left;
  const double top;
  const double right;
  const double bottom;
  const double radius;
  const double sigma;
  const double reach;
  const double k;

  // erf((x - left) k) and erf((x - right) k) at the centre of `column`, when kept.
  [[nodiscard]] bool straightSides(int column, double &atLeft, double &atRight) const {
    const int i = column - m_firstColumn;
    if (i < 0 || i >= int(m_erfLeft.size())) return false;
    atLeft = m_erfLeft[std::size_t(i)];
    atRight = m_erfRight[std::size_t(i)];
    return true;
  }

private:
  int m_firstColumn;
  std::vector<double> m_erfLeft;
  std::vector<double> m_erfRight;
};

// The shadow of a BoxShadow along one row y (any point, not only a pixel
// centre): the rows summed and their sides worked out once for the row.
class BoxShadowRow {
public:
  BoxShadowRow(const BoxShadow &box, double y) : m_box(box) {
    m_none = y < box.top - box.reach || y > box.bottom + box.reach;
    m_clear = y > box.top + box.radius + box.reach && y < box.bottom - box.radius - box.reach;
    const ShadowRows &rows = shadowRows();
    for (std::size_t i = 0; i < std::size_t(ShadowRows::kRows); ++i) {
      const double row = y + rows.offset[i] * box.sigma;
      if (row < box.top || row > box.bottom) continue;
      const double dy = std::max({0.0, box.top + box.radius - row, row - (box.bottom - box.radius)});
      const double inset = dy > 0 ? box.radius - std::sqrt(std::max(0.0, box.radius * box.radius - dy * dy)) : 0.0;
      Side &side = m_sides[std::size_t(m_count++)];
      side.halfWeight = rows.weight[i] * 0.5;
      side.left = box.left + inset;
      side.right = box.right - inset;
      side.straight = inset == 0;
    }
  }

  // 0 … 1 at the centre of `column`.
  [[nodiscard]] double at(int column) const {
    const BoxShadow &box = m_box;
    const double x = column + 0.5;
    if (m_none || x < box.left - box.reach || x > box.right + box.reach) return 0;
    if (m_clear && x > box.left + box.radius + box.reach && x < box.right - box.radius - box.reach) return 1;
    const ErfTable &erf = erfTable();
    double keptLeft = 0;
    double keptRight = 0;
    const bool kept = box.straightSides(column, keptLeft, keptRight);
    double sum = 0;
    for (int i = 0; i < m_count; ++i) {
      const Side &side = m_sides[std::size_t(i)];
      if (kept && side.straight)
        sum += side.halfWeight * (keptLeft - keptRight);
      else
        sum += side.halfWeight * (erf((x - side.left) * box.k) - erf((x - side.right) * box.k));
    }
    return sum / shadowRows().total;
  }

  // Columns of [0, width) outside which at() is 0: a run one column wider on
  // each side than the shadow's reach (empty when the row is beyond it).
  [[nodiscard]] std::pair<int, int> reach(int width) const {
    if (m_none) return {0, 0};
    const double from = std::floor(m_box.left - m_box.reach) - 2;
    const double to = std::ceil(m_box.right + m_box.reach) + 2;
    const int first = int(std::clamp(from, 0.0, double(width)));
    return {first, int(std::clamp(to, double(first), double(width)))};
  }

private:
  struct Side {
    double halfWeight;
    double left;
    double right;
    bool straight;
  };
  const BoxShadow &m_box;
  bool m_none = true;
  bool m_clear = false;
  int m_count = 0;
  std::array<Side, ShadowRows::kRows> m_sides{};
};

// Darkens a premultiplied pixel by a black layer of alpha `a` (0 … 1).
void underBlack(double pixel[4], double a) {
  for (int c = 0; c < 3; ++c) pixel[c] *= 1 - a;
  pixel[3] = 255 * a + pixel[3] * (1 - a);
}

void over(double pixel[4], const double layer[4]) {
  const double keep = 1 - layer[3] / 255;
  for (int c = 0; c < 4; ++c) pixel[c] = layer[c] + pixel[c] * keep;
}

void store(uchar *pixel, const double value[4]) {
  for (int c = 0; c < 4; ++c) pixel[c] = uchar(std::clamp(value[c], 0.0, 255.0) + 0.5);
}

// The bubble's drop shadow, outline and the given camera layer, shared by both camera kernels.
struct BubbleLook {
  RoundedShape bubble;
  RoundedShape strokeOuter;
  RoundedShape strokeInner;
  double opacity;
  double strokeAlpha;
  double shadowOffset;
  double shadowSigma;
  double shadowAlpha;

  explicit BubbleLook(const StudioVector4 *p)
      : bubble(p[0].x, p[0].y, p[0].z, p[0].w, p[1].x),
        strokeOuter(p[0].x + 0.5 - p[1].z / 2, p[0].y + 0.5 - p[1].z / 2, p[0].z - 1 + p[1].z, p[0].w - 1 + p[1].z,
                    p[1].x - 0.5 + p[1].z / 2),
        strokeInner(p[0].x + 0.5 + p[1].z / 2, p[0].y + 0.5 + p[1].z / 2, p[0].z - 1 - p[1].z, p[0].w - 1 - p[1].z,
                    p[1].x - 0.5 - p[1].z / 2),
        opacity(std::clamp(double(p[1].y), 0.0, 1.0)), strokeAlpha(std::clamp(double(p[1].w), 0.0, 1.0)),
        shadowOffset(p[2].x), shadowSigma(std::max(0.25, double(p[2].y))), shadowAlpha(std::clamp(double(p[2].w), 0.0, 1.0)) {}

  // The bubble's shadow over the columns [firstColumn, firstColumn + columns).
  [[nodiscard]] BoxShadow shadowBox(int firstColumn, int columns) const {
    return BoxShadow(bubble.left, bubble.top, bubble.right, bubble.bottom, bubble.radius, shadowSigma, firstColumn, columns);
  }
  // The shadow along row y of `box` (from shadowBox()).
  [[nodiscard]] BoxShadowRow shadowRow(const BoxShadow &box, int y) const { return BoxShadowRow(box, y + 0.5 - shadowOffset); }
  void shadow(double pixel[4], const BoxShadowRow &row, int x, double alpha) const {
    if (!(alpha > 0)) return;
    underBlack(pixel, alpha * row.at(x));
  }
  void outline(double pixel[4], int x, int y) const {
    if (!(strokeAlpha > 0) || p1Width() <= 0) return;
    const int ring = std::max(0, strokeOuter.coverage(x, y) - strokeInner.coverage(x, y));
    if (ring == 0) return;
    const double a = strokeAlpha * ring / 255;
    const double layer[4] = {255 * a, 255 * a, 255 * a, 255 * a};
    over(pixel, layer);
  }
  [[nodiscard]] double p1Width() const { return strokeOuter.right - strokeInner.right; }
};

// Where every sample covers pixel x of the row `reads` hold and all are
// opaque, the pixel is their mean at full opacity, which the general path's
// doubles round to (2 sum + n) / 2n: stored, true. Otherwise false, nothing stored.
bool opaqueMean(const std::vector<Placement> &samples, const std::vector<SampleRow> &reads, int x, uchar *out) {
  int sum[4] = {0, 0, 0, 0};
  int one[4];
  for (std::size_t k = 0; k < samples.size(); ++k) {
    if (!reads[k].covered || !samples[k].across.covered[std::size_t(x)]) return false;
    samples[k].sampleRow(reads[k], x, one);
    for (int c = 0; c < 4; ++c) sum[c] += one[c];
  }
  const int n = int(samples.size());
  if (sum[3] != 255 * n) return false;
  for (int c = 0; c < 4; ++c) out[c] = uchar((2 * sum[c] + n) / (2 * n));
  return true;
}

void cameraMean(const std::vector<Placement> &samples, int x, int y, double out[4]) {
  int sum[4] = {0, 0, 0, 0};
  int one[4];
  for (const Placement &sample : samples) {
    if (!sample.covers(x, y)) continue;
    sample.sample(x, y, one);
    for (int c = 0; c < 4; ++c) sum[c] += one[c];
  }
  const double n = double(samples.size());
  for (int c = 0; c < 4; ++c) out[c] = sum[c] / n;
}

}  // namespace

namespace StudioKernels {

int roundedCoverage(double left, double top, double width, double height, double radius, int x, int y) {
  return RoundedShape(left, top, width, height, radius).coverage(x, y);
}

void motionBlur(StudioKernelPool &pool, const QImage &screen, const QImage &backdrop, const QImage &cardMask,
                QImage &destination, const StudioVector4 *rects, std::uint32_t count) {
  ownPixels(destination);
  const int width = destination.width();
  const int n = int(count);
  std::vector<PackedPlacement> samples;
  samples.reserve(count);
  for (std::uint32_t k = 0; k < count; ++k) samples.emplace_back(screen, rects[k], destination.size());
  forEachBand(pool, destination.height(), width, [&](int from, int to) {
    std::vector<std::uint16_t> sums;
    std::vector<std::uint32_t> sampleRow;
    std::vector<std::uint32_t> scratch;
    if (n > 1) {
      sums.resize(std::size_t(4 * width));
      sampleRow.resize(std::size_t(width));
    }
    for (int y = from; y < to; ++y) {
      const uchar *under = backdrop.constScanLine(y);
      const uchar *mask = cardMask.constScanLine(y);
      uchar *out = destination.scanLine(y);
      // The row's card: nothing outside [left, right).
      int left = 0;
      while (left < width && mask[left] == 0) ++left;
      int right = width;
      while (right > left && mask[right - 1] == 0) --right;
      std::memcpy(out, under, std::size_t(4 * left));
      std::memcpy(out + 4 * right, under + 4 * right, std::size_t(4 * (width - right)));
      if (left == right) continue;
      const auto *below = reinterpret_cast<const std::uint32_t *>(under);
      auto *pixels = reinterpret_cast<std::uint32_t *>(out);
      if (n == 1) {
        // One sample: where it does not reach, what lies below shows.
        const auto [coveredFrom, coveredTo] = samples[0].span(y, left, right);
        std::memcpy(pixels + left, below + left, std::size_t(4 * (coveredFrom - left)));
        samples[0].row(y, coveredFrom, coveredTo, scratch, pixels);
        std::memcpy(pixels + coveredTo, below + coveredTo, std::size_t(4 * (right - coveredTo)));
      } else {
        // Each sample's row is added into 16-bit sums.
        const int bytes = 4 * (right - left);
        std::uint16_t *sum = sums.data() + 4 * left;
        for (std::size_t k = 0; k < samples.size(); ++k) {
          const PackedPlacement &sample = samples[k];
          const auto [coveredFrom, coveredTo] = sample.span(y, left, right);
          const bool first = k == 0;
          // Where the sample does not reach, what lies below counts in its place.
          addBytes(sum, reinterpret_cast<const uchar *>(below + left), 4 * (coveredFrom - left), first);
          sample.addRow(y, coveredFrom, coveredTo, scratch, sampleRow.data(), sums.data(), first);
          addBytes(sums.data() + 4 * coveredTo, reinterpret_cast<const uchar *>(below + coveredTo),
                   4 * (right - coveredTo), first);
        }
        meanBytes(sum, out + 4 * left, bytes, n);
      }
      // The card's rim, blended by its coverage over what lies below.
      int inner = left;
      while (inner < right && mask[inner] != 255) ++inner;
      int innerEnd = right;
      while (innerEnd > inner && mask[innerEnd - 1] != 255) --innerEnd;
      const auto rim = [&](int x) {
        const int coverage = mask[x];
        if (coverage == 255) return;
        uchar *pixel = out + 4 * x;
        const uchar *lower = under + 4 * x;
        for (int c = 0; c < 4; ++c) pixel[c] = uchar((pixel[c] * coverage + lower[c] * (255 - coverage) + 127) / 255);
      };
      for (int x = left; x < inner; ++x) rim(x);
      for (int x = innerEnd; x < right; ++x) rim(x);
      // A card whose inside is not convex along the row (none here, but a mask may be anything).
      for (int x = firstOther(mask, inner, innerEnd, 255); x < innerEnd; x = firstOther(mask, x + 1, innerEnd, 255)) rim(x);
    }
  });
}

void morphScreen(StudioKernelPool &pool, const QImage &screen, const QImage &backdrop, QImage &destination,
                 const StudioVector4 *rects, std::uint32_t count, const StudioVector4 *parameters,
                 const QImage *shadowed) {
  ownPixels(destination);
  std::vector<PackedPlacement> samples;
  samples.reserve(count);
  for (std::uint32_t k = 0; k < count; ++k) samples.emplace_back(screen, rects[k], destination.size());
  const StudioVector4 &card = parameters[0];
  const RoundedShape shape(card.x, card.y, card.z, card.w, parameters[1].x);
  const double opacity = std::clamp(double(parameters[1].y), 0.0, 1.0);
  const double shadowAlpha = std::clamp(double(parameters[2].w), 0.0, 1.0);
  const double shadowOffset = parameters[2].x;
  const double shadowSigma = std::max(0.25, double(parameters[2].y));
  const int width = destination.width();
  // The columns a row of the card can cover (RoundedShape::coverage is 0 beyond them).
  const int cardFrom = std::clamp(int(std::floor(shape.left)) - 1, 0, width);
  const int cardTo = std::clamp(int(std::ceil(shape.right)) + 1, cardFrom, width);
  const double layerScale = samples.empty() ? 0 : opacity / 255 / double(samples.size());
  const BoxShadow shadow(shape.left, shape.top, shape.right, shape.bottom, shape.radius, shadowSigma, 0, width);
  forEachBand(pool, destination.height(), width, [&](int from, int to) {
    // Per row: the samples summed over the card's columns (where a sample does not reach, it adds nothing).
    std::vector<std::uint16_t> sums(std::size_t(4 * width));
    std::vector<std::uint32_t> sampleRow(static_cast<std::size_t>(width));
    std::vector<std::uint32_t> scratch;
    double pixel[4];
    double layer[4];
    for (int y = from; y < to; ++y) {
      const uchar *under = backdrop.constScanLine(y);
      // The backdrop with this card's shadow already under it: every pixel the card does not touch is in it.
      const uchar *shadedUnder = shadowed ? shadowed->constScanLine(y) : nullptr;
      uchar *out = destination.scanLine(y);
      const BoxShadowRow shadowRow(shadow, y + 0.5 - shadowOffset);
      const bool rowInCard = opacity > 0 && !samples.empty() && y + 1 >= shape.top && y <= shape.bottom;
      if (rowInCard) {
        std::fill(sums.begin() + 4 * cardFrom, sums.begin() + 4 * cardTo, std::uint16_t(0));
        for (const PackedPlacement &sample : samples) {
          const auto [coveredFrom, coveredTo] = sample.span(y, cardFrom, cardTo);
          if (coveredFrom == coveredTo) continue;
          sample.addRow(y, coveredFrom, coveredTo, scratch, sampleRow.data(), sums.data(), false);
        }
      }
      const std::uint16_t opaqueSum = std::uint16_t(255u * std::uint32_t(samples.size()));
      const int count = int(samples.size());
      // The columns wholly inside the card: where the layer is opaque it hides what is below, and
      // only its mean, rounded as store() does, is stored. The mean is taken for the whole run at once.
      int runFrom = 0;
      int runTo = 0;
      if (rowInCard && opacity >= 1) {
        const bool clearOfCorners = y >= shape.top + shape.radius && y + 1 <= shape.bottom - shape.radius;
        const bool insideRows = y >= shape.top && y + 1 <= shape.bottom;
        if (clearOfCorners || insideRows) {
          const double inset = clearOfCorners ? 0 : shape.radius;
          const double first = std::ceil(shape.left + inset);
          const double end = std::floor(shape.right - inset);
          runFrom = int(std::clamp(first, double(cardFrom), double(cardTo)));
          runTo = int(std::clamp(end, double(runFrom), double(cardTo)));
          meanBytes(sums.data() + 4 * runFrom, out + 4 * runFrom, 4 * (runTo - runFrom), count);
        }
      }
      // Beyond the card's columns and the shadow's reach the backdrop shows as it is.
      int liveFrom = width;
      int liveTo = 0;
      if (rowInCard) {
        liveFrom = cardFrom;
        liveTo = cardTo;
      }
      if (shadowAlpha > 0 && !shadedUnder) {
        const auto [shadowFrom, shadowTo] = shadowRow.reach(width);
        if (shadowFrom < shadowTo) {
          liveFrom = std::min(liveFrom, shadowFrom);
          liveTo = std::max(liveTo, shadowTo);
        }
      }
      if (liveFrom >= liveTo) {
        liveFrom = 0;
        liveTo = 0;
      }
      const uchar *outside = shadedUnder ? shadedUnder : under;
      std::memcpy(out, outside, std::size_t(4 * liveFrom));
      std::memcpy(out + 4 * liveTo, outside + 4 * liveTo, std::size_t(4 * (width - liveTo)));
      for (int x = liveFrom; x < liveTo; ++x) {
        if (x >= runFrom && x < runTo && sums[std::size_t(4 * x + 3)] == opaqueSum) continue;
        const int coverage = rowInCard && x >= cardFrom && x < cardTo ? shape.coverage(x, y) : 0;
        if (coverage == 255 && opacity >= 1 && sums[std::size_t(4 * x + 3)] == opaqueSum) {
          meanBytes(sums.data() + 4 * x, out + 4 * x, 4, count);
          continue;
        }
        if (coverage == 0 && shadedUnder) {
          std::memcpy(out + 4 * x, shadedUnder + 4 * x, 4);
          continue;
        }
        for (int c = 0; c < 4; ++c) pixel[c] = under[4 * x + c];
        layer[3] = 0;
        if (coverage > 0) {
          const std::uint16_t *sum = sums.data() + 4 * x;
          const double scale = layerScale * coverage;
          for (int c = 0; c < 4; ++c) layer[c] = sum[c] * scale;
        }
        if (shadowAlpha > 0 && layer[3] < 254.5) underBlack(pixel, shadowAlpha * shadowRow.at(x));
        if (layer[3] > 0) over(pixel, layer);
        store(out + 4 * x, pixel);
      }
    }
  });
}

void morphCamera(StudioKernelPool &pool, const QImage &camera, QImage &output, bool hasBelow,
                 const StudioVector4 *fillRects, std::uint32_t count, const StudioVector4 *parameters, QSize region) {
  ownPixels(output);
  std::vector<Placement> samples;
  for (std::uint32_t k = 0; k < count; ++k) samples.emplace_back(camera, fillRects[k], output.size());
  const BubbleLook look(parameters);
  const int originX = int(parameters[3].x);
  const int originY = int(parameters[3].y);
  const BoxShadow shadow = look.shadowBox(originX, region.width());
  const bool outlined = look.strokeAlpha > 0 && look.p1Width() > 0;
  const int n = int(samples.size());
  forEachBand(pool, region.height(), region.width(), [&](int from, int to) {
    double pixel[4];
    double layer[4];
    std::vector<SampleRow> reads(samples.size());
    for (int row = from; row < to; ++row) {
      const int y = originY + row;
      uchar *out = output.scanLine(y);
      const BoxShadowRow shadowRow = look.shadowRow(shadow, y);
      // Inside the bubble, clear of its rim and outline, an opaque picture hides all below it.
      auto [solidFrom, solidTo] = std::pair{originX, originX};
      if (look.opacity >= 1 && n > 0) {
        std::tie(solidFrom, solidTo) = look.bubble.solidColumns(y, originX, originX + region.width());
        if (outlined) {
          const auto [innerFrom, innerTo] = look.strokeInner.solidColumns(y, originX, originX + region.width());
          solidFrom = std::max(solidFrom, innerFrom);
          solidTo = std::max(solidFrom, std::min(solidTo, innerTo));
        }
        for (std::size_t k = 0; k < samples.size(); ++k) reads[k] = samples[k].rowAt(y);
      }
      for (int column = 0; column < region.width(); ++column) {
        const int x = originX + column;
        if (x >= solidFrom && x < solidTo && opaqueMean(samples, reads, x, out + 4 * x)) continue;
        for (int c = 0; c < 4; ++c) pixel[c] = hasBelow ? out[4 * x + c] : 0;
        const int coverage = look.bubble.coverage(x, y);
        layer[3] = 0;
        if (coverage > 0 && look.opacity > 0) {
          cameraMean(samples, x, y, layer);
          for (int c = 0; c < 4; ++c) layer[c] *= look.opacity * coverage / 255;
        }
        // Under an opaque picture the shadow cannot show.
        if (layer[3] < 254.5) look.shadow(pixel, shadowRow, x, look.shadowAlpha);
        if (layer[3] > 0) over(pixel, layer);
        look.outline(pixel, x, y);
        store(out + 4 * x, pixel);
      }
    }
  });
}

void cutoutCamera(StudioKernelPool &pool, const QImage &camera, QImage &output, const QImage &matte,
                  const QImage &matteShadow, const StudioVector4 *fillRects, std::uint32_t count,
                  const StudioVector4 *parameters, QSize region) {
  ownPixels(output);
  std::vector<Placement> samples;
  for (std::uint32_t k = 0; k < count; ++k) samples.emplace_back(camera, fillRects[k], output.size());
  const BubbleLook look(parameters);
  const int originX = int(parameters[3].x);
  const int originY = int(parameters[3].y);
  const double amount = std::clamp(double(parameters[3].z), 0.0, 1.0);
  const bool hasBelow = parameters[3].w > 0.5f;
  const StudioVector4 &feather = parameters[4];
  const double personShadowAlpha = std::max(0.0, double(parameters[5].y));
  const StudioVector4 &picture = parameters[6];
  // The person's shadow falls this share of the picture's height below it.
  const double shadowDrop = double(parameters[5].x) * picture.w;
  const auto matteAt = [](const QImage &mask, double u, double v) {
    if (mask.isNull() || u < 0 || u >= 1 || v < 0 || v >= 1) return 0.0;
    const double sx = std::clamp(u * mask.width() - 0.5, 0.0, double(mask.width() - 1));
    const double sy = std::clamp(v * mask.height() - 0.5, 0.0, double(mask.height() - 1));
    const int x0 = int(sx);
    const int y0 = int(sy);
    const int x1 = std::min(x0 + 1, mask.width() - 1);
    const int y1 = std::min(y0 + 1, mask.height() - 1);
    const double fx = sx - x0;
    const double fy = sy - y0;
    const uchar *r0 = mask.constScanLine(y0);
    const uchar *r1 = mask.constScanLine(y1);
    return ((r0[x0] * (1 - fx) + r0[x1] * fx) * (1 - fy) + (r1[x0] * (1 - fx) + r1[x1] * fx) * fy) / 255;
  };
  const BoxShadow shadow = look.shadowBox(originX, region.width());
  forEachBand(pool, region.height(), region.width(), [&](int from, int to) {
    double pixel[4];
    double layer[4];
    for (int row = from; row < to; ++row) {
      const int y = originY + row;
      uchar *out = output.scanLine(y);
      const BoxShadowRow shadowRow = look.shadowRow(shadow, y);
      for (int column = 0; column < region.width(); ++column) {
        const int x = originX + column;
        for (int c = 0; c < 4; ++c) pixel[c] = hasBelow ? out[4 * x + c] : 0;
        look.shadow(pixel, shadowRow, x, look.shadowAlpha);
        const double u = (x + 0.5 - picture.x) / picture.z;
        const double v = (y + 0.5 - picture.y) / picture.w;
        if (personShadowAlpha > 0) {
          const double drop = (y + 0.5 - shadowDrop - picture.y) / picture.w;
          underBlack(pixel, personShadowAlpha * matteAt(matteShadow, u, drop));
        }
        const double shaped = matteAt(matte, u, v) * smoothRamp(u, feather.x) * smoothRamp(1 - u, feather.y) *
                              smoothRamp(v, feather.z) * smoothRamp(1 - v, feather.w);
        const double coverage = look.bubble.coverage(x, y) / 255.0 * (1 - amount) + shaped * amount;
        if (coverage > 0 && look.opacity > 0) {
          cameraMean(samples, x, y, layer);
          for (int c = 0; c < 4; ++c) layer[c] *= look.opacity * coverage;
          over(pixel, layer);
        }
        look.outline(pixel, x, y);
        store(out + 4 * x, pixel);
      }
    }
  });
}

void cutoutShadowSource(StudioKernelPool &pool, const QImage &personMask, QImage &shadowSource) {
  ownPixels(shadowSource);
  const int width = shadowSource.width();
  const int height = shadowSource.height();
  const double stepX = double(personMask.width()) / width;
  const double stepY = double(personMask.height()) / height;
  forEachBand(pool, height, width, [&](int from, int to) {
    for (int y = from; y < to; ++y) {
      uchar *out = shadowSource.scanLine(y);
      const int y0 = int(y * stepY);
      const int y1 = std::max(y0 + 1, std::min(personMask.height(), int((y + 1) * stepY)));
      for (int x = 0; x < width; ++x) {
        const int x0 = int(x * stepX);
        const int x1 = std::max(x0 + 1, std::min(personMask.width(), int((x + 1) * stepX)));
        int sum = 0;
        for (int sy = y0; sy < y1; ++sy) {
          const uchar *in = personMask.constScanLine(sy);
          for (int sx = x0; sx < x1; ++sx) sum += in[sx];
        }
        out[x] = uchar(sum / ((x1 - x0) * (y1 - y0)));
      }
    }
  });
}

void faceTouchUp(StudioKernelPool &pool, const QImage &image, const QImage &skin, const QImage &light, QImage &output,
                 const StudioFaceTouchUpParameters &p) {
  ownPixels(output);
  const int width = output.width();
  const double step = std::max(1.0, double(p.step));
  const double inverseRange = 1 / (2 * std::max(0.01, double(p.rangeSigma)) * std::max(0.01, double(p.rangeSigma)));
  const int maxX = image.width() - 1;
  const int maxY = image.height() - 1;
  // A sample's weight depends only on its squared colour distance from the centre, a whole number
  // up to 3 × 255²: looked up rather than an exp() for each of the 25 samples of every skin pixel.
  // The table is kept for the next picture, which has the same range.
  constexpr int kDistances = 3 * 255 * 255 + 1;
  struct WeightTable {
    double inverseRange = 0;
    std::vector<double> weights;
  };
  static std::mutex tableLock;
  static std::shared_ptr<const WeightTable> kept;
  std::shared_ptr<const WeightTable> table;
  {
    std::lock_guard guard(tableLock);
    if (!kept || kept->inverseRange != inverseRange) {
      auto made = std::make_shared<WeightTable>();
      made->inverseRange = inverseRange;
      made->weights.resize(kDistances);
      for (int d = 0; d < kDistances; ++d) made->weights[std::size_t(d)] = std::exp(-double(d) / (255.0 * 255.0 * 3) * inverseRange);
      kept = std::move(made);
    }
    table = kept;
  }
  const double *weightOf = table->weights.data();
  // Per mask value: the share of smoothing and light, and the light's gamma.
  std::array<double, 256> smoothingOf{};
  std::array<double, 256> liftOf{};
  std::array<double, 256> gammaOf{};
  for (int v = 0; v < 256; ++v) {
    smoothingOf[std::size_t(v)] = p.smoothing * v / 255;
    liftOf[std::size_t(v)] = p.light * v / 255;
    gammaOf[std::size_t(v)] = 1.0 / (1.0 + 0.45 * liftOf[std::size_t(v)]);
  }
  // The sampled columns (byte offsets) for each of the five column steps, per output column.
  std::vector<int> columns(std::size_t(5) * std::size_t(std::max(width, 0)));
  for (int x = 0; x < width; ++x) {
    const int ix = std::clamp(x + p.offsetX, 0, maxX);
    for (int i = -2; i <= 2; ++i)
      columns[std::size_t(i + 2) * std::size_t(width) + std::size_t(x)] =
          4 * std::clamp(int(std::lround(ix + i * step)), 0, maxX);
  }
  forEachBand(pool, output.height(), width, [&](int from, int to) {
    for (int y = from; y < to; ++y) {
      const uchar *skinRow = skin.constScanLine(y);
      const uchar *lightRow = light.constScanLine(y);
      uchar *out = output.scanLine(y);
      const int iy = std::clamp(y + p.offsetY, 0, maxY);
      const uchar *centreRow = image.constScanLine(iy);
      const uchar *rows[5];
      for (int j = -2; j <= 2; ++j)
        rows[j + 2] = image.constScanLine(std::clamp(int(std::lround(iy + j * step)), 0, maxY));
      for (int x = 0; x < width; ++x) {
        const int ix = std::clamp(x + p.offsetX, 0, maxX);
        const uchar *centre = centreRow + 4 * ix;
        const double smoothing = smoothingOf[skinRow[x]];
        const double lift = liftOf[lightRow[x]];
        if (!(smoothing > 0.002) && !(lift > 0.002)) {
          // Untouched: the stored pixel is the centre's own.
          std::memcpy(out + 4 * x, centre, 4);
          continue;
        }
        double colour[4] = {double(centre[0]), double(centre[1]), double(centre[2]), double(centre[3])};
        if (smoothing > 0.002) {
          // An edge-keeping mean over a ring of samples `step` pixels apart.
          const int c0 = centre[0];
          const int c1 = centre[1];
          const int c2 = centre[2];
          double sum[3] = {0, 0, 0};
          double weights = 0;
          for (int j = 0; j < 5; ++j) {
            const uchar *row = rows[j];
            for (int i = 0; i < 5; ++i) {
              const uchar *s = row + columns[std::size_t(i) * std::size_t(width) + std::size_t(x)];
              const int d0 = s[0] - c0;
              const int d1 = s[1] - c1;
              const int d2 = s[2] - c2;
              const double w = weightOf[d0 * d0 + d1 * d1 + d2 * d2];
              sum[0] += s[0] * w;
              sum[1] += s[1] * w;
              sum[2] += s[2] * w;
              weights += w;
            }
          }
          for (int c = 0; c < 3; ++c) {
            const double smooth = sum[c] / weights;
            // A little of the original's fine texture is kept as grain.
            const double detail = colour[c] - smooth;
            colour[c] = colour[c] + smoothing * (smooth + p.grain * detail * 0.5 - colour[c]);
          }
        }
        if (lift > 0.002) {
          const double gamma = gammaOf[lightRow[x]];
          for (int c = 0; c < 3; ++c) {
            const double a = std::max(1.0, colour[3]);
            colour[c] = std::pow(std::clamp(colour[c] / a, 0.0, 1.0), gamma) * a;
          }
        }
        store(out + 4 * x, colour);
      }
    }
  });
}

}  // namespace StudioKernels

}  // namespace render

#if defined(__x86_64__)
#undef GLIMMORA_AVX2
#endif
