#include "YuvPictureConverter.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Named inside the anonymous namespace: a unity build puts the writer's converter beside it.
namespace {
namespace yuvrows {

constexpr int kShift = 13;
constexpr int kRound = 1 << (kShift - 1);

using Weights = YuvPictureConverter::Weights;

inline uchar clampByte(int value) { return uchar(std::clamp(value, 0, 255)); }

// Columns [from, width) of one row.
void rowScalar(const Weights &w, const uchar *y, const uchar *u, const uchar *v, int shiftX, int from, int width,
               uchar *out) {
  for (int x = from; x < width; ++x) {
    const int luma = w.luma * (y[x] - w.lumaOffset) + kRound;
    const int blue = u[x >> shiftX] - 128;
    const int red = v[x >> shiftX] - 128;
    uchar *pixel = out + 4 * x;
    pixel[0] = clampByte((luma + w.blueFromU * blue) >> kShift);
    pixel[1] = clampByte((luma - w.greenFromU * blue - w.greenFromV * red) >> kShift);
    pixel[2] = clampByte((luma + w.redFromV * red) >> kShift);
    pixel[3] = 255;
  }
}

#if defined(__x86_64__)

#define GLIMMORA_AVX2 __attribute__((target("avx2")))

GLIMMORA_AVX2 inline __m256i pairWeights(int first, int second) {
  return _mm256_set1_epi32(int(quint32(quint16(first)) | quint32(quint16(second)) << 16));
}

// madd of the (a, b) word pairs of sixteen pixels: the low and high interleaves' 32-bit sums.
struct Sums {
  __m256i low;
  __m256i high;
};
GLIMMORA_AVX2 inline Sums pairSums(__m256i a, __m256i b, __m256i weights) {
  return {_mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), weights), _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), weights)};
}
// Sums (already rounded) shifted down to sixteen words in pixel order.
GLIMMORA_AVX2 inline __m256i shiftedWords(Sums sums) {
  return _mm256_packs_epi32(_mm256_srai_epi32(sums.low, kShift), _mm256_srai_epi32(sums.high, kShift));
}
GLIMMORA_AVX2 inline Sums plus(Sums a, Sums b) {
  return {_mm256_add_epi32(a.low, b.low), _mm256_add_epi32(a.high, b.high)};
}

GLIMMORA_AVX2 inline __m256i clampWords(__m256i value, __m256i low, __m256i high) {
  return _mm256_min_epi16(_mm256_max_epi16(value, low), high);
}

// Sixteen columns at a time with the arithmetic of rowScalar; returns the first column not done.
GLIMMORA_AVX2 int rowAvx2(const Weights &w, const uchar *y, const uchar *u, const uchar *v, int shiftX, int width,
                          uchar *out) {
  const __m256i lumaOffset = _mm256_set1_epi16(short(w.lumaOffset));
  const __m256i chromaOffset = _mm256_set1_epi16(128);
  const __m256i blueWeights = pairWeights(w.luma, w.blueFromU);
  const __m256i redWeights = pairWeights(w.luma, w.redFromV);
  const __m256i greenWeights = pairWeights(w.luma, -w.greenFromU);
  // -greenFromV · V + 1 · kRound in one madd.
  const __m256i greenRest = pairWeights(-w.greenFromV, kRound);
  const __m256i ones = _mm256_set1_epi16(1);
  const __m256i round = _mm256_set1_epi32(kRound);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i byteMax = _mm256_set1_epi16(255);
  const __m256i opaque = _mm256_set1_epi16(short(0xFF00));
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    __m128i u8;
    __m128i v8;
    if (shiftX) {
      // Eight chroma samples, each for two columns.
      const __m128i uHalf = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(u + x / 2));
      const __m128i vHalf = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(v + x / 2));
      u8 = _mm_unpacklo_epi8(uHalf, uHalf);
      v8 = _mm_unpacklo_epi8(vHalf, vHalf);
    } else {
      u8 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(u + x));
      v8 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(v + x));
    }
    const __m256i luma =
        _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(y + x))), lumaOffset);
    const __m256i blue = _mm256_sub_epi16(_mm256_cvtepu8_epi16(u8), chromaOffset);
    const __m256i red = _mm256_sub_epi16(_mm256_cvtepu8_epi16(v8), chromaOffset);
    const Sums rounding{round, round};
    const __m256i b = shiftedWords(plus(pairSums(luma, blue, blueWeights), rounding));
    const __m256i r = shiftedWords(plus(pairSums(luma, red, redWeights), rounding));
    const __m256i g = shiftedWords(plus(pairSums(luma, blue, greenWeights), pairSums(red, ones, greenRest)));
    // Words B | G << 8 and R | A << 8, each channel clamped to a byte.
    const __m256i blueGreen = _mm256_or_si256(clampWords(b, zero, byteMax), _mm256_slli_epi16(clampWords(g, zero, byteMax), 8));
    const __m256i redAlpha = _mm256_or_si256(clampWords(r, zero, byteMax), opaque);
    // By lane: pixels 0-3 | 8-11 in the low interleave, 4-7 | 12-15 in the high one.
    const __m256i low = _mm256_unpacklo_epi16(blueGreen, redAlpha);
    const __m256i high = _mm256_unpackhi_epi16(blueGreen, redAlpha);
    auto *to = reinterpret_cast<__m256i *>(out + 4 * x);
    _mm256_storeu_si256(to, _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(to + 1, _mm256_permute2x128_si256(low, high, 0x31));
  }
  return x;
}

#undef GLIMMORA_AVX2

bool hasAvx2() {
  static const bool supported = __builtin_cpu_supports("avx2");
  return supported;
}

#endif

template <bool vector>
void convertRows(const Weights &w, const YuvPictureConverter::Source &source, const YuvPictureConverter::Target &target) {
  if (source.width <= 0 || source.height <= 0) return;
  const int shiftX = std::clamp(source.chromaShiftX, 0, 1);
  const int shiftY = std::clamp(source.chromaShiftY, 0, 1);
  for (int row = 0; row < source.height; ++row) {
    const uchar *y = source.y + row * source.yBytesPerLine;
    const uchar *u = source.u + (row >> shiftY) * source.uBytesPerLine;
    const uchar *v = source.v + (row >> shiftY) * source.vBytesPerLine;
    uchar *out = target.bits + row * target.bytesPerLine;
    int x = 0;
#if defined(__x86_64__)
    if (vector && hasAvx2()) x = rowAvx2(w, y, u, v, shiftX, source.width, out);
#endif
    rowScalar(w, y, u, v, shiftX, x, source.width, out);
  }
}

}  // namespace yuvrows
}  // namespace

YuvPictureConverter::YuvPictureConverter(Matrix matrix, Range range) {
  double kr = 0.299;
  double kb = 0.114;
  if (matrix == Matrix::bt709) {
    kr = 0.2126;
    kb = 0.0722;
  } else if (matrix == Matrix::bt2020) {
    kr = 0.2627;
    kb = 0.0593;
  }
  const double kg = 1 - kr - kb;
  const bool limited = range == Range::limited;
  const double lumaScale = limited ? 255.0 / 219 : 1.0;
  const double chromaScale = limited ? 255.0 / 224 : 1.0;
  const auto fixed = [](double weight) { return int(std::lround(weight * (1 << yuvrows::kShift))); };
  m_weights.luma = fixed(lumaScale);
  m_weights.lumaOffset = limited ? 16 : 0;
  m_weights.redFromV = fixed(2 * (1 - kr) * chromaScale);
  m_weights.blueFromU = fixed(2 * (1 - kb) * chromaScale);
  m_weights.greenFromU = fixed(2 * kb * (1 - kb) / kg * chromaScale);
  m_weights.greenFromV = fixed(2 * kr * (1 - kr) / kg * chromaScale);
}

void YuvPictureConverter::convert(const Source &source, const Target &target) const {
  yuvrows::convertRows<true>(m_weights, source, target);
}

void YuvPictureConverter::convertScalar(const Source &source, const Target &target) const {
  yuvrows::convertRows<false>(m_weights, source, target);
}
