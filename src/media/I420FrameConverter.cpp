#include "I420FrameConverter.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// BT.709 weights scaled to the limited range (219 / 255 for luma, 224 / 255
// for chroma), in units of 2^-15, in memory order B, G, R. Each chroma row sums
// to 0, so that grey has no colour.
constexpr int kYb = 2032, kYg = 20127, kYr = 5983;
constexpr int kUb = 14392, kUg = -11094, kUr = -3298;
constexpr int kVb = -1320, kVg = -13072, kVr = 14392;
constexpr int kLumaShift = 15;
// Chroma is weighed on the sum of four pixels: two bits more.
constexpr int kChromaShift = 17;
constexpr int kLumaBias = (16 << kLumaShift) + (1 << (kLumaShift - 1));
constexpr int kChromaBias = (128 << kChromaShift) + (1 << (kChromaShift - 1));

// Below this many pixels a band costs more in waking a thread than it saves.
constexpr qint64 kPixelsPerBand = 1'000'000;

struct RowPair {
  const uchar *top;
  const uchar *bottom;  // the top row again for an odd last row
  uchar *yTop;
  uchar *yBottom;  // null for an odd last row
  uchar *u;
  uchar *v;
};

inline uchar luma(const uchar *p) { return uchar((kYb * p[0] + kYg * p[1] + kYr * p[2] + kLumaBias) >> kLumaShift); }

// Columns [from, width) of a row pair; `from` is even.
void rowPairScalar(const RowPair &rows, int from, int width) {
  for (int x = from; x < width; x += 2) {
    const int right = std::min(x + 1, width - 1);  // an odd last column counts twice
    const uchar *a = rows.top + 4 * x, *b = rows.top + 4 * right;
    const uchar *c = rows.bottom + 4 * x, *d = rows.bottom + 4 * right;
    rows.yTop[x] = luma(a);
    if (right != x) rows.yTop[right] = luma(b);
    if (rows.yBottom) {
      rows.yBottom[x] = luma(c);
      if (right != x) rows.yBottom[right] = luma(d);
    }
    const int blue = a[0] + b[0] + c[0] + d[0];
    const int green = a[1] + b[1] + c[1] + d[1];
    const int red = a[2] + b[2] + c[2] + d[2];
    rows.u[x / 2] = uchar((kUb * blue + kUg * green + kUr * red + kChromaBias) >> kChromaShift);
    rows.v[x / 2] = uchar((kVb * blue + kVg * green + kVr * red + kChromaBias) >> kChromaShift);
  }
}

#if defined(__x86_64__)

#define GLIMMORA_AVX2 __attribute__((target("avx2")))

GLIMMORA_AVX2 inline __m256i weights(int blue, int green, int red) {
  return _mm256_set1_epi64x(qint64(quint16(blue)) | qint64(quint16(green)) << 16 | qint64(quint16(red)) << 32);
}

// Eight pixels' luma as 32-bit values, in order: madd gives B*wb + G*wg and
// R*wr + A*0 per pixel, hadd completes each sum.
GLIMMORA_AVX2 inline __m256i luma8(__m256i pixels) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low = _mm256_madd_epi16(_mm256_unpacklo_epi8(pixels, zero), weights(kYb, kYg, kYr));
  const __m256i high = _mm256_madd_epi16(_mm256_unpackhi_epi8(pixels, zero), weights(kYb, kYg, kYr));
  return _mm256_srai_epi32(_mm256_add_epi32(_mm256_hadd_epi32(low, high), _mm256_set1_epi32(kLumaBias)), kLumaShift);
}

// Sixteen luma bytes from two runs of eight pixels.
GLIMMORA_AVX2 inline void storeLuma16(uchar *to, __m256i first, __m256i second) {
  const __m256i words = _mm256_permute4x64_epi64(_mm256_packs_epi32(luma8(first), luma8(second)), 0xd8);
  const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0xd8);
  _mm_storeu_si128(reinterpret_cast<__m128i *>(to), _mm256_castsi256_si128(bytes));
}

// Per pixel of eight, the weighed sum of its column in both rows.
GLIMMORA_AVX2 inline __m256i columnSums8(__m256i top, __m256i bottom, __m256i weighing) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i low = _mm256_add_epi16(_mm256_unpacklo_epi8(top, zero), _mm256_unpacklo_epi8(bottom, zero));
  const __m256i high = _mm256_add_epi16(_mm256_unpackhi_epi8(top, zero), _mm256_unpackhi_epi8(bottom, zero));
  return _mm256_hadd_epi32(_mm256_madd_epi16(low, weighing), _mm256_madd_epi16(high, weighing));
}

// Eight chroma values of sixteen columns in two rows, as 32-bit values in order.
GLIMMORA_AVX2 inline __m256i chroma8(__m256i top0, __m256i bottom0, __m256i top1, __m256i bottom1, __m256i weighing) {
  const __m256i sums = _mm256_hadd_epi32(columnSums8(top0, bottom0, weighing), columnSums8(top1, bottom1, weighing));
  // hadd leaves them in the order 0 1 4 5 2 3 6 7.
  return _mm256_permutevar8x32_epi32(
      _mm256_srai_epi32(_mm256_add_epi32(sums, _mm256_set1_epi32(kChromaBias)), kChromaShift),
      _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7));
}

// Sixteen columns at a time, with the integer arithmetic of rowPairScalar.
GLIMMORA_AVX2 void rowPairAvx2(const RowPair &rows, int width) {
  const __m256i uWeights = weights(kUb, kUg, kUr);
  const __m256i vWeights = weights(kVb, kVg, kVr);
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const auto *top = reinterpret_cast<const __m256i *>(rows.top + 4 * x);
    const auto *bottom = reinterpret_cast<const __m256i *>(rows.bottom + 4 * x);
    const __m256i top0 = _mm256_loadu_si256(top), top1 = _mm256_loadu_si256(top + 1);
    const __m256i bottom0 = _mm256_loadu_si256(bottom), bottom1 = _mm256_loadu_si256(bottom + 1);
    storeLuma16(rows.yTop + x, top0, top1);
    if (rows.yBottom) storeLuma16(rows.yBottom + x, bottom0, bottom1);
    const __m256i u = chroma8(top0, bottom0, top1, bottom1, uWeights);
    const __m256i v = chroma8(top0, bottom0, top1, bottom1, vWeights);
    // Words u0-3 v0-3 | u4-7 v4-7, then u0-7 | v0-7 once the middle halves are swapped.
    const __m256i words = _mm256_permute4x64_epi64(_mm256_packs_epi32(u, v), 0xd8);
    const __m256i bytes = _mm256_packus_epi16(words, words);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(rows.u + x / 2), _mm256_castsi256_si128(bytes));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(rows.v + x / 2), _mm256_extracti128_si256(bytes, 1));
  }
  rowPairScalar(rows, x, width);
}

#undef GLIMMORA_AVX2

bool hasAvx2() {
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported;
}

#endif

using RowPairFunction = void (*)(const RowPair &, int);

void rowPairAllScalar(const RowPair &rows, int width) { rowPairScalar(rows, 0, width); }

RowPairFunction fastestRowPair() {
#if defined(__x86_64__)
  if (hasAvx2()) return rowPairAvx2;
#endif
  return rowPairAllScalar;
}

// Row pairs [firstPair, endPair).
void convertRows(RowPairFunction rowPair, const I420FrameConverter::Source &source,
                 const I420FrameConverter::Planes &planes, int firstPair, int endPair) {
  for (int pair = firstPair; pair < endPair; ++pair) {
    const int top = 2 * pair;
    const bool whole = top + 1 < source.height;
    RowPair rows;
    rows.top = source.bits + top * source.bytesPerLine;
    rows.bottom = whole ? rows.top + source.bytesPerLine : rows.top;
    rows.yTop = planes.y + top * planes.yBytesPerLine;
    rows.yBottom = whole ? rows.yTop + planes.yBytesPerLine : nullptr;
    rows.u = planes.u + pair * planes.uBytesPerLine;
    rows.v = planes.v + pair * planes.vBytesPerLine;
    rowPair(rows, source.width);
  }
}

}  // namespace

struct I420FrameConverter::Private {
  int maximumBands = 1;
  std::vector<std::thread> helpers;
  std::mutex mutex;
  std::condition_variable wake;
  // One job at a time: helper i converts band i + 1 of generation `job`.
  quint64 job = 0;
  Source source;
  Planes planes;
  int bands = 1;
  int pending = 0;
  bool stopping = false;

  [[nodiscard]] std::pair<int, int> band(int index) const {
    const int pairs = (source.height + 1) / 2;
    return {pairs * index / bands, pairs * (index + 1) / bands};
  }

  // `seen`: the job before the helper was started, which it leaves alone.
  void runHelper(int index, quint64 seen) {
    while (true) {
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stopping || job != seen; });
        if (stopping) return;
        seen = job;
        if (index + 1 >= bands) continue;
      }
      const auto [first, end] = band(index + 1);
      convertRows(fastestRowPair(), source, planes, first, end);
      std::lock_guard lock(mutex);
      if (--pending == 0) wake.notify_all();
    }
  }
};

I420FrameConverter::I420FrameConverter(int maximumBands) : d(std::make_unique<Private>()) {
  d->maximumBands = std::max(1, maximumBands);
}

I420FrameConverter::~I420FrameConverter() {
  {
    std::lock_guard lock(d->mutex);
    d->stopping = true;
  }
  d->wake.notify_all();
  for (auto &helper : d->helpers) helper.join();
}

int I420FrameConverter::bandsFor(qint64 pixels) const {
  return int(std::clamp<qint64>(pixels / kPixelsPerBand, 1, d->maximumBands));
}

void I420FrameConverter::convert(const Source &source, const Planes &planes) {
  if (source.width <= 0 || source.height <= 0) return;
  const int bands = std::min(bandsFor(qint64(source.width) * source.height), (source.height + 1) / 2);
  if (bands <= 1) {
    convertRows(fastestRowPair(), source, planes, 0, (source.height + 1) / 2);
    return;
  }
  while (int(d->helpers.size()) < bands - 1) {
    const int index = int(d->helpers.size());
    d->helpers.emplace_back([this, index, seen = d->job] { d->runHelper(index, seen); });
  }
  {
    std::lock_guard lock(d->mutex);
    d->source = source;
    d->planes = planes;
    d->bands = bands;
    d->pending = bands - 1;
    ++d->job;
  }
  d->wake.notify_all();
  const auto [first, end] = d->band(0);
  convertRows(fastestRowPair(), source, planes, first, end);
  std::unique_lock lock(d->mutex);
  d->wake.wait(lock, [this] { return d->pending == 0; });
}

void I420FrameConverter::convertScalar(const Source &source, const Planes &planes) {
  if (source.width <= 0 || source.height <= 0) return;
  convertRows(rowPairAllScalar, source, planes, 0, (source.height + 1) / 2);
}
