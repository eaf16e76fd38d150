#pragma once

namespace cv {
class Mat;
}

// The one Gaussian blur of the image module.
namespace ImageBlur {

// `input` blurred with a deviation of `sigma` into `output` (the same size and
// type; it may be `input` itself), the pixels beyond the edge made as
// `border` (a cv::BORDER_* value) says.
void gaussian(const cv::Mat &input, cv::Mat &output, double sigma, int border);

// The same, but a deviation above `reduceAbove` blurs a copy reduced by
// `reducedSigma / sigma` at `reducedSigma` and scales it back: the same to the
// eye, at a cost that no longer grows with the radius. A copy that would be
// under 2 pixels on a side is not made.
void gaussian(const cv::Mat &input, cv::Mat &output, double sigma, int border, double reduceAbove,
              double reducedSigma);

}  // namespace ImageBlur
