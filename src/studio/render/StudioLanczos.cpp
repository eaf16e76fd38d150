#include "StudioLanczos.h"

#include "studio/render/StudioKernelIsa.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace render {

namespace {

constexpr int kTaps = 8;
// Weights in units of 1 / 2048; a pixel's two passes' sums in units of 1 / 2048².
constexpr int kWeightBits = 11;
constexpr int kWeightOne = 1 << kWeightBits;

// The taps of one axis for the scaled pixels [from, to): per pixel the first
// source index and eight weights; source indices beyond the picture repeat its edge.
struct LanczosAxis {
  std::vector<int> first;
  std::vector<std::array<std::int16_t, kTaps>> weights;
  int lowest = 0;
  int highest = 0;

  LanczosAxis(int sourceSize, int scaledSize, int from, int to) {
    const double scale = double(sourceSize) / scaledSize;
    first.reserve(std::size_t(std::max(0, to - from)));
    weights.reserve(first.capacity());
    lowest = sourceSize;
    highest = -1;
    for (int o = from; o < to; ++o) {
      float position = float((o + 0.5) * scale - 0.5);
      const int start = int(std::floor(position));
      position -= float(start);
      std::array<float, kTaps> w{};
      if (position < 1.1920929e-7f) {
        w[3] = 1;
      } else {
        // sinc(x) sinc(x / 4) at the eight distances, the sines from one pair by the angle sum.
        constexpr double s45 = 0.70710678118654752440;
        constexpr double turns[kTaps][2] = {{1, 0}, {-s45, -s45}, {0, 1}, {s45, -s45}, {-1, 0}, {s45, s45}, {0, -1}, {-s45, s45}};
        const double y0 = -(position + 3) * M_PI * 0.25;
        const double s0 = std::sin(y0);
        const double c0 = std::cos(y0);
        float sum = 0;
        for (int i = 0; i < kTaps; ++i) {
          const double y = -(position + 3 - i) * M_PI * 0.25;
          w[std::size_t(i)] = float((turns[i][0] * s0 + turns[i][1] * c0) / (y * y));
          sum += w[std::size_t(i)];
        }
        for (float &weight : w) weight *= 1.f / sum;
      }
      std::array<std::int16_t, kTaps> fixed{};
      for (int i = 0; i < kTaps; ++i) fixed[std::size_t(i)] = std::int16_t(std::lround(w[std::size_t(i)] * kWeightOne));
      first.push_back(start - 3);
      weights.push_back(fixed);
      lowest = std::min(lowest, std::clamp(start - 3, 0, sourceSize - 1));
      highest = std::max(highest, std::clamp(start + 4, 0, sourceSize - 1));
    }
  }
};


#if defined(__x86_64__)
#define GLIMMORA_LANCZOS_AVX2 __attribute__((target("avx2")))

// sums[b] = Σ weights[i] rows[i][b] over whole blocks of 16 bytes; returns the bytes done.
GLIMMORA_LANCZOS_AVX2 int sumRowsAvx2(const uchar *const rows[kTaps], const int weights[kTaps], std::int32_t *sums,
                                      int bytes) {
  __m256i pairs[kTaps / 2];
  for (int p = 0; p < kTaps / 2; ++p)
    pairs[p] = _mm256_set1_epi32(int(std::uint32_t(std::uint16_t(weights[2 * p])) |
                                     std::uint32_t(std::uint16_t(weights[2 * p + 1])) << 16));
  int b = 0;
  for (; b + 16 <= bytes; b += 16) {
    __m256i low = _mm256_setzero_si256();
    __m256i high = _mm256_setzero_si256();
    for (int p = 0; p < kTaps / 2; ++p) {
      const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[2 * p] + b)));
      const __m256i c = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(rows[2 * p + 1] + b)));
      // By lane: bytes 0 … 3 (8 … 11) in the low interleave, 4 … 7 (12 … 15) in the high one.
      low = _mm256_add_epi32(low, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, c), pairs[p]));
      high = _mm256_add_epi32(high, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, c), pairs[p]));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(sums + b), _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(sums + b + 8), _mm256_permute2x128_si256(low, high, 0x31));
  }
  return b;
}

// One scaled pixel from eight neighbouring columns of sums (four channels each) and their weights.
GLIMMORA_LANCZOS_AVX2 void mixColumnsAvx2(const std::int32_t *pixels, const std::int16_t weights[kTaps], uchar *out) {
  const __m256i w = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i *>(weights)));
  __m256i sum = _mm256_setzero_si256();
  for (int i = 0; i < kTaps; i += 2) {
    const __m256i spread = _mm256_permutevar8x32_epi32(w, _mm256_setr_epi32(i, i, i, i, i + 1, i + 1, i + 1, i + 1));
    sum = _mm256_add_epi32(sum, _mm256_mullo_epi32(
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pixels + 4 * i)), spread));
  }
  __m128i channels = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
  channels = _mm_srai_epi32(_mm_add_epi32(channels, _mm_set1_epi32(1 << (2 * kWeightBits - 1))), 2 * kWeightBits);
  const __m128i words = _mm_packs_epi32(channels, channels);
  const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
  std::memcpy(out, &bytes, 4);
}
#endif

}  // namespace

bool studioLanczosInto(const QImage &source, QSize scaledSize, QPoint offset, QImage &into) {
  if (source.isNull() || scaledSize.isEmpty() || into.isNull() || source.format() != QImage::Format_ARGB32_Premultiplied ||
      into.format() != QImage::Format_ARGB32_Premultiplied)
    return false;
  if (std::min(double(source.width()) / scaledSize.width(), double(source.height()) / scaledSize.height()) >= 4) return false;
  // The scaled pixels `into` shows.
  const int left = std::clamp(-offset.x(), 0, scaledSize.width());
  const int right = std::clamp(into.width() - offset.x(), left, scaledSize.width());
  const int top = std::clamp(-offset.y(), 0, scaledSize.height());
  const int bottom = std::clamp(into.height() - offset.y(), top, scaledSize.height());
  into.fill(Qt::transparent);
  if (left >= right || top >= bottom) return true;
  if (scaledSize == source.size()) {
    // At its own size every pixel is its own: copied, as the module does.
    for (int y = top; y < bottom; ++y)
      std::memcpy(into.scanLine(offset.y() + y) + 4 * (offset.x() + left), source.constScanLine(y) + 4 * left,
                  std::size_t(4 * (right - left)));
    return true;
  }
  const LanczosAxis across(source.width(), scaledSize.width(), left, right);
  const LanczosAxis down(source.height(), scaledSize.height(), top, bottom);
  const int lastColumn = source.width() - 1;
  const int lastRow = source.height() - 1;
  // Down first over the source columns the row's taps reach, then across.
  const int columnsFrom = across.lowest;
  const int columns = across.highest - across.lowest + 1;
  std::vector<std::int32_t> column(std::size_t(4 * columns));
  std::vector<std::array<int, kTaps>> tapColumns(across.first.size());
  for (std::size_t o = 0; o < across.first.size(); ++o)
    for (int i = 0; i < kTaps; ++i)
      tapColumns[o][std::size_t(i)] = 4 * (std::clamp(across.first[o] + i, 0, lastColumn) - columnsFrom);
#if defined(__x86_64__)
  const bool wide = kernelsUseAvx2();
#endif
  for (int y = top; y < bottom; ++y) {
    const std::size_t row = std::size_t(y - top);
    const uchar *rows[kTaps];
    int weights[kTaps];
    for (int i = 0; i < kTaps; ++i) {
      rows[i] = source.constScanLine(std::clamp(down.first[row] + i, 0, lastRow)) + 4 * columnsFrom;
      weights[i] = down.weights[row][std::size_t(i)];
    }
    std::int32_t *sums = column.data();
    const int bytes = 4 * columns;
    int b = 0;
#if defined(__x86_64__)
    if (wide) b = sumRowsAvx2(rows, weights, sums, bytes);
#endif
    for (; b < bytes; ++b) {
      std::int32_t sum = 0;
      for (int i = 0; i < kTaps; ++i) sum += weights[i] * rows[i][b];
      sums[b] = sum;
    }
    uchar *out = into.scanLine(offset.y() + y) + 4 * (offset.x() + left);
    for (std::size_t o = 0; o < across.first.size(); ++o) {
      const std::array<int, kTaps> &taps = tapColumns[o];
      const std::array<std::int16_t, kTaps> &w = across.weights[o];
#if defined(__x86_64__)
      // Inside the picture the eight taps are neighbours.
      if (wide && taps[kTaps - 1] - taps[0] == 4 * (kTaps - 1)) {
        mixColumnsAvx2(sums + taps[0], w.data(), out + 4 * o);
        continue;
      }
#endif
      std::int32_t channel[4] = {0, 0, 0, 0};
      for (int i = 0; i < kTaps; ++i) {
        const std::int32_t *pixel = sums + taps[std::size_t(i)];
        for (int c = 0; c < 4; ++c) channel[c] += w[std::size_t(i)] * pixel[c];
      }
      for (int c = 0; c < 4; ++c)
        out[4 * o + std::size_t(c)] =
            uchar(std::clamp((channel[c] + (1 << (2 * kWeightBits - 1))) >> (2 * kWeightBits), 0, 255));
    }
  }
  return true;
}

}  // namespace render

#if defined(__x86_64__)
#undef GLIMMORA_LANCZOS_AVX2
#endif
