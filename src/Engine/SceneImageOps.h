#pragma once

#include <QImage>
#include <QRect>
#include <QTransform>

// Whole-image operations of the scene renderer that are too slow as pixel
// loops at 4K: a progressive blur, enlarging a mask and a
// perspective warp. Images are premultiplied ARGB32 unless said otherwise.
// Thread-safety: stateless; any thread.
namespace Engine::SceneImageOps {

// `image` blurred by a Gaussian whose deviation at each pixel is `sigma` ×
// the mask value (0 sharp … 255 the full deviation), from `levels` evenly
// spaced blur levels mixed by the mask. `mask` is Grayscale8 of any size: it
// is stretched over the image. The blurred levels are smooth, so they are
// made and mixed at a reduced size and only their mix with the sharp image
// is done at full size: each at the smallest whole reduction that leaves it
// `reducedDeviation` pixels of deviation. Four keep the Gaussian's shape; a
// preview redrawn while it is edited can do with less. Null for a null image
// or mask.
[[nodiscard]] QImage progressivelyBlurred(const QImage &image, const QImage &mask, double sigma, int levels,
                                          double reducedDeviation = 4);

// A Grayscale8 mask stretched to `size` with bilinear interpolation, pixel
// centres aligned.
[[nodiscard]] QImage enlargedMask(const QImage &mask, const QSize &size);

// The pixels `region` (destination coordinates) of `image` mapped through
// `map` (image coordinates, pixel corners on whole numbers, to destination
// coordinates); bilinear, transparent outside the image. Null when the map
// cannot be inverted or the region is empty.
[[nodiscard]] QImage warped(const QImage &image, const QTransform &map, const QRect &region);

}  // namespace Engine::SceneImageOps
