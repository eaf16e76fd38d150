#pragma once

#include <QImage>

#include <optional>

namespace Engine {

// The blur and pixelation of redactions. Density runs from 0 (weakest) to 1;
// values above 1 count as 1. Even the weakest setting must hide text at the
// sizes a screen shows, so the radius and the block size have floors: with
// them, text up to about 30 pixels high (a 2× screen's body text) keeps no
// legible letter, where a radius of 2 or a block of 4 leave it readable.
namespace RedactionEffects {

// Gaussian blur radius (standard deviation) in image pixels: 2 + 28 × density,
// but at least kMinimumBlurRadius.
inline constexpr double kMinimumBlurRadius = 12;
// Pixel block side: 4 + 36 × density, but at least kMinimumBlockSize.
inline constexpr double kMinimumBlockSize = 14;

[[nodiscard]] double blurRadius(double density);
[[nodiscard]] double blockSize(double density);

// The image blurred over its own extent, edges extended by their own pixels
// (they do not fade to transparent). Nothing for a null image.
[[nodiscard]] std::optional<QImage> blurred(const QImage &image, double density);
// The same Gaussian for any standard deviation in pixels (0 or less, or not a
// number, copies the image). Large deviations blur a reduced copy. The result
// is premultiplied ARGB32; nothing for a null image.
[[nodiscard]] std::optional<QImage> gaussianBlurred(const QImage &image, double sigma);
// max(1, ⌊width / block⌋) × max(1, ⌊height / block⌋) averaged pixels, to be
// drawn enlarged without interpolation. Nothing for a null image.
[[nodiscard]] std::optional<QImage> pixelated(const QImage &image, double density);

}  // namespace RedactionEffects
}  // namespace Engine
