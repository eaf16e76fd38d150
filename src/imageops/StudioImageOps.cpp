// The OpenCV work of the Studio's redactions, loaded as a module (StudioImageOpsModule.h).
#include "studio/lanes/StudioImageOpsModule.h"

#include "imageops/ImageBlur.h"
#include "imageops/ImageMat.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Blur radii above this run on a smaller copy: the result is the same to
// the eye and the cost no longer grows with the radius.
constexpr double kRedactionDirectBlurSigma = 8;

// The region filtered, from `source` with its border pixels extended.
QImage filteredRegion(const QImage &source, const QRect &region, const RecordingRedaction &redaction, double scale) {
  const double amount = std::clamp(redaction.amount, 0.0, 1.0);
  const cv::Mat frame = ImageMat::readView(source);
  QImage out(region.size(), QImage::Format_ARGB32_Premultiplied);
  if (out.isNull()) return {};
  cv::Mat target = ImageMat::view(out);
  if (redaction.style == RecordingRedaction::Style::blur) {
    const double sigma = (4 + 46 * amount) * scale;
    const int reach = int(std::ceil(3 * sigma));
    const cv::Rect wanted(region.x() - reach, region.y() - reach, region.width() + 2 * reach,
                          region.height() + 2 * reach);
    const cv::Rect inside = wanted & cv::Rect(0, 0, frame.cols, frame.rows);
    cv::Mat padded;
    cv::copyMakeBorder(frame(inside), padded, inside.y - wanted.y, wanted.br().y - inside.br().y, inside.x - wanted.x,
                       wanted.br().x - inside.br().x, cv::BORDER_REPLICATE);
    ImageBlur::gaussian(padded, padded, sigma, cv::BORDER_REPLICATE, kRedactionDirectBlurSigma,
                        kRedactionDirectBlurSigma);
    padded(cv::Rect(reach, reach, region.width(), region.height())).copyTo(target);
    return out;
  }
  // Cells anchored at the region's bottom-left corner, each the mean of its pixels.
  const int cell = std::max(2, int(std::lround(std::max(2.0, (4 + 56 * amount) * scale))));
  const cv::Rect bounds(0, 0, frame.cols, frame.rows);
  for (int bottom = region.y() + region.height(); bottom > region.y(); bottom -= cell) {
    const int top = bottom - cell;
    for (int left = region.x(); left < region.x() + region.width(); left += cell) {
      const cv::Rect cellRect = cv::Rect(left, top, cell, cell) & bounds;
      if (cellRect.empty()) continue;
      const cv::Scalar mean = cv::mean(frame(cellRect));
      const cv::Rect drawn = cv::Rect(left - region.x(), top - region.y(), cell, cell) &
                             cv::Rect(0, 0, region.width(), region.height());
      if (!drawn.empty()) target(drawn).setTo(mean);
    }
  }
  return out;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const void *glimmora_studio_image_ops() {
  static const StudioImageOps table{sizeof(StudioImageOps), &filteredRegion};
  return &table;
}
