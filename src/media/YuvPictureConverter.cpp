#include "YuvPictureConverter.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Named inside the anonymous namespace: a unity build puts the writer's converter beside it.
namespace {
namespace yuvrows {

using Weights = YuvPictureConverter::Weights;

// Values are worked in 16-bit words, in 1/32 of a level: luma shifted up by
// kLumaUp bits and chroma by kChromaUp, each times its weight in units of
// 2^-15 with rounding (x86's pmulhrsw), so that the vector code does one
// multiply a term; the sum is rounded down to a level at the end.
constexpr int kLumaUp = 6;
constexpr int kChromaUp = 7;
constexpr int kFraction = 5;
constexpr int kHalf = 1 << (kFraction - 1);

// (a b + 2^14) >> 15, as _mm256_mulhrs_epi16 has it for words in range.
inline int mulhrs(int a, int b) { return (a * b + (1 << 14)) >> 15; }

inline uchar clampByte(int value) { return uchar(std::clamp(value, 0, 255)); }

// Columns [from, width) of one row.
void rowScalar(const Weights &w, const uchar *y, const uchar *u, const uchar *v, int shiftX, int from, int width,
               uchar *out) {
  for (int x = from; x < width; ++x) {
    const int luma = mulhrs((y[x] - w.lumaOffset) * (1 << kLumaUp), w.luma) + kHalf;
    const int blue = (u[x >> shiftX] - 128) * (1 << kChromaUp);
    const int red = (v[x >> shiftX] - 128) * (1 << kChromaUp);
    uchar *pixel = out + 4 * x;
    pixel[0] = clampByte((luma + mulhrs(blue, w.blueFromU)) >> kFraction);
    pixel[1] = clampByte((luma - mulhrs(blue, w.greenFromU) - mulhrs(red, w.greenFromV)) >> kFraction);
    pixel[2] = clampByte((luma + mulhrs(red, w.redFromV)) >> kFraction);
    pixel[3] = 255;
  }
}

#if defined(__x86_64__)

#define GLIMMORA_AVX2 __attribute__((target("avx2")))

// Sixteen columns at a time with the arithmetic of rowScalar; returns the first column not done.
GLIMMORA_AVX2 int rowAvx2(const Weights &w, const uchar *y, const uchar *u, const uchar *v, int shiftX, int width,
                          uchar *out) {
  const __m256i lumaOffset = _mm256_set1_epi16(short(w.lumaOffset));
  const __m256i chromaOffset = _mm256_set1_epi16(128);
  const __m256i lumaWeight = _mm256_set1_epi16(short(w.luma));
  const __m256i blueWeight = _mm256_set1_epi16(short(w.blueFromU));
  const __m256i redWeight = _mm256_set1_epi16(short(w.redFromV));
  const __m256i greenFromBlue = _mm256_set1_epi16(short(w.greenFromU));
  const __m256i greenFromRed = _mm256_set1_epi16(short(w.greenFromV));
  const __m256i half = _mm256_set1_epi16(kHalf);
  const __m256i opaque = _mm256_set1_epi16(255);
  // Per lane: the eight bytes of the low half between those of the high half.
  const __m256i interleave = _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 0, 8, 1, 9, 2, 10, 3,
                                              11, 4, 12, 5, 13, 6, 14, 7, 15);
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
    const __m256i luma16 = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(y + x)));
    const __m256i luma = _mm256_add_epi16(
        _mm256_mulhrs_epi16(_mm256_slli_epi16(_mm256_sub_epi16(luma16, lumaOffset), kLumaUp), lumaWeight), half);
    const __m256i blue = _mm256_slli_epi16(_mm256_sub_epi16(_mm256_cvtepu8_epi16(u8), chromaOffset), kChromaUp);
    const __m256i red = _mm256_slli_epi16(_mm256_sub_epi16(_mm256_cvtepu8_epi16(v8), chromaOffset), kChromaUp);
    const __m256i b = _mm256_srai_epi16(_mm256_add_epi16(luma, _mm256_mulhrs_epi16(blue, blueWeight)), kFraction);
    const __m256i r = _mm256_srai_epi16(_mm256_add_epi16(luma, _mm256_mulhrs_epi16(red, redWeight)), kFraction);
    const __m256i g = _mm256_srai_epi16(
        _mm256_sub_epi16(_mm256_sub_epi16(luma, _mm256_mulhrs_epi16(blue, greenFromBlue)),
                         _mm256_mulhrs_epi16(red, greenFromRed)),
        kFraction);
    // Clamped to bytes, per lane B0-7 G0-7 and R0-7 A0-7, then B G and R A by pixel.
    const __m256i blueGreen = _mm256_shuffle_epi8(_mm256_packus_epi16(b, g), interleave);
    const __m256i redAlpha = _mm256_shuffle_epi8(_mm256_packus_epi16(r, opaque), interleave);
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
  // A weight applied to a value shifted up by `up` bits, for a result in 1/32 of a level.
  const auto fixed = [](double weight, int up) {
    return int(std::lround(weight * (1 << yuvrows::kFraction) / (1 << up) * (1 << 15)));
  };
  m_weights.luma = fixed(lumaScale, yuvrows::kLumaUp);
  m_weights.lumaOffset = limited ? 16 : 0;
  m_weights.redFromV = fixed(2 * (1 - kr) * chromaScale, yuvrows::kChromaUp);
  m_weights.blueFromU = fixed(2 * (1 - kb) * chromaScale, yuvrows::kChromaUp);
  m_weights.greenFromU = fixed(2 * kb * (1 - kb) / kg * chromaScale, yuvrows::kChromaUp);
  m_weights.greenFromV = fixed(2 * kr * (1 - kr) / kg * chromaScale, yuvrows::kChromaUp);
}

void YuvPictureConverter::convert(const Source &source, const Target &target) const {
  yuvrows::convertRows<true>(m_weights, source, target);
}

void YuvPictureConverter::convertScalar(const Source &source, const Target &target) const {
  yuvrows::convertRows<false>(m_weights, source, target);
}
