#pragma once

#include "mascot/PoboDot.h"

#include <QImage>

#include <optional>
#include <vector>

// Straight (not premultiplied) RGBA pixels: 4 bytes per pixel in the order
// red, green, blue, alpha, rows from top to bottom without padding.
struct PoboBitmap {
  int width = 0;
  int height = 0;
  std::vector<quint8> rgba;

  bool operator==(const PoboBitmap &) const = default;
};

// The pixel work behind the mascot's pictures. Rounding is to the nearest
// integer, halves away from zero.
namespace PoboPixels {

// The image's pixels, unpremultiplied exactly: a component c of a pixel of
// alpha a (1 to 254) becomes (c * 255 + a / 2) / a in integers, at most 255.
// Nothing for a null image.
[[nodiscard]] std::optional<PoboBitmap> straightRGBA(const QImage &image);

// Re-tints the saturated, not too dark green-to-cyan pixels (hue 105 to 180
// degrees, saturation at least 0.35, value at least 0.3) for a red or gray
// dot; green changes nothing. Alpha is never touched.
void recolor(PoboBitmap &bitmap, PoboDot dot);

// A copy 6 pixels wider and higher with the figure 3 pixels in from each edge
// and a soft white rim behind it: white at half the strength of the figure's
// coverage widened by 2 pixels and averaged over 3 x 3. Opaque pixels keep
// their colour.
[[nodiscard]] PoboBitmap rimmed(const PoboBitmap &bitmap);

// The 3 x 3 mean of a grid; border cells average the cells that exist.
[[nodiscard]] std::vector<float> soften(const std::vector<float> &grid, int width, int height);

// A premultiplied image of the pixels: c becomes (c * a + 127) / 255 in
// integers where a is not 255. Null for an inconsistent bitmap.
[[nodiscard]] QImage toImage(const PoboBitmap &bitmap);

}  // namespace PoboPixels
