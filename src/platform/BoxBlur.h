#pragma once

class QImage;

// The one box blur of the application's shadows and soft transitions: three
// rounds of a box along the rows and then the columns come close to a Gaussian
// of deviation about `reach` (a box of 2·reach + 1 pixels).
namespace BoxBlur {

// How each pass turns a window's sum into its mean.
enum class Rounding {
  down,     // truncated: a faint edge fades out a little sooner
  nearest,  // no drift towards clear over the passes
};

// Blurs `image` in place; pixels beyond its edges count as clear. An Alpha8
// image blurs its one channel; any other is made premultiplied ARGB first and
// blurs all four. A reach under 1 leaves the image as it is. Any thread.
void blur(QImage &image, int reach, Rounding rounding);

}  // namespace BoxBlur
