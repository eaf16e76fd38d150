#include "PoboPixels.h"

#include <algorithm>
#include <cmath>

namespace PoboPixels {

namespace {

quint8 roundedByte(double value) { return quint8(std::clamp(std::round(value), 0.0, 255.0)); }

struct RecolorTarget {
  double hueSextants;
  double valueFactor;
};

double componentWeight(int n, double hue) {
  const double k = std::fmod(n + hue, 6.0);
  return std::clamp(std::min(k, 4.0 - k), 0.0, 1.0);
}

}  // namespace

std::optional<PoboBitmap> straightRGBA(const QImage &image) {
  if (image.isNull()) return std::nullopt;
  const QImage premultiplied = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  PoboBitmap bitmap{premultiplied.width(), premultiplied.height(), {}};
  bitmap.rgba.resize(size_t(bitmap.width) * size_t(bitmap.height) * 4);
  for (int y = 0; y < bitmap.height; ++y) {
    const uchar *row = premultiplied.constScanLine(y);
    std::copy(row, row + size_t(bitmap.width) * 4, bitmap.rgba.begin() + ptrdiff_t(size_t(y) * size_t(bitmap.width) * 4));
  }
  for (size_t i = 0; i < bitmap.rgba.size(); i += 4) {
    const unsigned a = bitmap.rgba[i + 3];
    if (a == 0 || a == 255) continue;
    for (size_t c = 0; c < 3; ++c)
      bitmap.rgba[i + c] = quint8(std::min(255u, (bitmap.rgba[i + c] * 255u + a / 2u) / a));
  }
  return bitmap;
}

void recolor(PoboBitmap &bitmap, PoboDot dot) {
  if (dot == PoboDot::green || bitmap.rgba.empty()) return;
  const RecolorTarget target = dot == PoboDot::red ? RecolorTarget{5.95, 0.98} : RecolorTarget{3.8666666666666667, 0.62};
  const double weights[3] = {componentWeight(5, target.hueSextants), componentWeight(3, target.hueSextants),
                             componentWeight(1, target.hueSextants)};
  for (size_t i = 0; i + 3 < bitmap.rgba.size(); i += 4) {
    const double r = bitmap.rgba[i] / 255.0;
    const double g = bitmap.rgba[i + 1] / 255.0;
    const double b = bitmap.rgba[i + 2] / 255.0;
    const double value = std::max({r, g, b});
    if (value < 0.3) continue;
    const double chroma = value - std::min({r, g, b});
    if (chroma <= 0) continue;
    double sextants;
    if (value == r)
      sextants = std::fmod((g - b) / chroma, 6.0);
    else if (value == g)
      sextants = (b - r) / chroma + 2;
    else
      sextants = (r - g) / chroma + 4;
    const double saturation = chroma / value;
    if (saturation < 0.35) continue;
    double degrees = sextants * 60;
    if (degrees < 0) degrees += 360;
    if (degrees < 105 || degrees > 180) continue;
    const double newSaturation = dot == PoboDot::red ? std::min(saturation * 0.92, 1.0) : 0.06;
    const double newValue = value * target.valueFactor;
    for (size_t c = 0; c < 3; ++c)
      bitmap.rgba[i + c] = roundedByte((newValue - newSaturation * newValue * weights[c]) * 255);
  }
}

std::vector<float> soften(const std::vector<float> &grid, int width, int height) {
  std::vector<float> result(grid.size(), 0.0f);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float sum = 0;
      int count = 0;
      for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny)
        for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx) {
          sum += grid[size_t(ny) * size_t(width) + size_t(nx)];
          ++count;
        }
      result[size_t(y) * size_t(width) + size_t(x)] = sum / float(count);
    }
  }
  return result;
}

PoboBitmap rimmed(const PoboBitmap &bitmap) {
  const int w = bitmap.width;
  const int h = bitmap.height;
  const int w2 = w + 6;
  const int h2 = h + 6;
  auto cell = [w2](int x, int y) { return size_t(y) * size_t(w2) + size_t(x); };

  std::vector<float> coverage(size_t(w2) * size_t(h2), 0.0f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      coverage[cell(x + 3, y + 3)] = bitmap.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] / 255.0f;

  std::vector<float> across(coverage.size(), 0.0f);
  for (int y = 0; y < h2; ++y)
    for (int x = 0; x < w2; ++x) {
      float widest = 0;
      for (int nx = std::max(0, x - 2); nx <= std::min(w2 - 1, x + 2); ++nx) widest = std::max(widest, coverage[cell(nx, y)]);
      across[cell(x, y)] = widest;
    }
  std::vector<float> widened(coverage.size(), 0.0f);
  for (int y = 0; y < h2; ++y)
    for (int x = 0; x < w2; ++x) {
      float widest = 0;
      for (int ny = std::max(0, y - 2); ny <= std::min(h2 - 1, y + 2); ++ny) widest = std::max(widest, across[cell(x, ny)]);
      widened[cell(x, y)] = widest;
    }
  const std::vector<float> soft = soften(widened, w2, h2);

  PoboBitmap result{w2, h2, std::vector<quint8>(size_t(w2) * size_t(h2) * 4, 0)};
  for (int y = 0; y < h2; ++y) {
    for (int x = 0; x < w2; ++x) {
      float colour[3] = {0, 0, 0};
      float a = 0;
      if (x >= 3 && x < w + 3 && y >= 3 && y < h + 3) {
        const size_t source = (size_t(y - 3) * size_t(w) + size_t(x - 3)) * 4;
        for (size_t c = 0; c < 3; ++c) colour[c] = bitmap.rgba[source + c];
        a = bitmap.rgba[source + 3] / 255.0f;
      }
      const float rimAlpha = (1.0f - a) * (soft[cell(x, y)] * 0.5f);
      const float outAlpha = a + rimAlpha;
      if (outAlpha <= 0) continue;
      const size_t target = cell(x, y) * 4;
      for (size_t c = 0; c < 3; ++c) result.rgba[target + c] = roundedByte((colour[c] * a + rimAlpha * 255.0f) / outAlpha);
      result.rgba[target + 3] = roundedByte(outAlpha * 255.0f);
    }
  }
  return result;
}

QImage toImage(const PoboBitmap &bitmap) {
  if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.rgba.size() != size_t(bitmap.width) * size_t(bitmap.height) * 4)
    return {};
  QImage image(bitmap.width, bitmap.height, QImage::Format_RGBA8888_Premultiplied);
  for (int y = 0; y < bitmap.height; ++y) {
    uchar *row = image.scanLine(y);
    const quint8 *source = bitmap.rgba.data() + size_t(y) * size_t(bitmap.width) * 4;
    for (int x = 0; x < bitmap.width; ++x) {
      const unsigned a = source[x * 4 + 3];
      for (int c = 0; c < 3; ++c) row[x * 4 + c] = a == 255 ? source[x * 4 + c] : uchar((source[x * 4 + c] * a + 127u) / 255u);
      row[x * 4 + 3] = uchar(a);
    }
  }
  return image;
}

}  // namespace PoboPixels
