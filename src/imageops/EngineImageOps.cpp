// The engine's OpenCV work, loaded as a module (EngineImageOpsModule.h).
#include "Engine/EngineImageOpsModule.h"

#include "imageops/ImageBlur.h"
#include "imageops/ImageMat.h"
#include "platform/LargeBitmap.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

std::optional<QImage> gaussianBlurred(const QImage &image, double sigma) {
  if (image.isNull()) return std::nullopt;
  QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (!(sigma > 0)) return source.copy();
  // Read through constBits: the converted image may share the caller's pixels.
  const cv::Mat input(source.height(), source.width(), CV_8UC4, const_cast<uchar *>(source.constBits()),
                      std::size_t(source.bytesPerLine()));
  // The result is written straight into the image's own pixels.
  QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
  if (result.isNull()) return std::nullopt;
  cv::Mat output = ImageMat::view(result);
  // Large radii blur a reduced copy: the same look for a fraction of the work.
  ImageBlur::gaussian(input, output, sigma, cv::BORDER_REPLICATE, 6, 4);
  return result;
}

std::optional<QImage> pixelatedBy(const QImage &image, double block) {
  if (image.isNull()) return std::nullopt;
  QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int width = std::max(1, int(std::floor(source.width() / block)));
  const int height = std::max(1, int(std::floor(source.height() / block)));
  cv::Mat small;
  cv::resize(ImageMat::view(source), small, cv::Size(width, height), 0, 0, cv::INTER_AREA);
  QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y) std::copy_n(small.ptr<uchar>(y), std::size_t(width) * 4, result.scanLine(y));
  return result;
}

// `image` averaged down by a whole `factor`. OpenCV's fast path takes only
// sizes that are exact multiples of it, and a general area resize costs some
// twenty times as much: the edges are first repeated out to the next multiple.
cv::Mat reducedBy(const cv::Mat &image, int factor) {
  if (factor <= 1) return image;
  const int right = (factor - image.cols % factor) % factor, bottom = (factor - image.rows % factor) % factor;
  cv::Mat padded = image;
  if (right || bottom) cv::copyMakeBorder(image, padded, 0, bottom, 0, right, cv::BORDER_REPLICATE);
  cv::Mat reduced;
  cv::resize(padded, reduced, cv::Size(padded.cols / factor, padded.rows / factor), 0, 0, cv::INTER_AREA);
  return reduced;
}

// What reducedBy() made, enlarged bilinearly by `factor` into `out`, whose
// size is the one it was made from.
void enlargeInto(const cv::Mat &reduced, int factor, cv::Mat &out) {
  const cv::Size whole(reduced.cols * factor, reduced.rows * factor);
  if (whole == out.size()) {
    cv::resize(reduced, out, whole, 0, 0, cv::INTER_LINEAR);
    return;
  }
  cv::Mat enlarged;
  cv::resize(reduced, enlarged, whole, 0, 0, cv::INTER_LINEAR);
  enlarged(cv::Rect(cv::Point(0, 0), out.size())).copyTo(out);
}

// Mixes `next` into `out` by `weight8` (0 keeps `out`, 255 takes `next`), in
// whole numbers rounded to the nearest level: a float mix costs several times
// as much at full size. Bands of rows that are all one or the other are
// skipped or copied.
void blendSceneInto(cv::Mat &out, const cv::Mat &next, const cv::Mat &weight8) {
  CV_Assert(out.type() == CV_8UC4 && next.type() == CV_8UC4 && weight8.type() == CV_8UC1);
  constexpr int kBlendBandRows = 128;
  std::vector<uchar> weights(std::size_t(out.cols) * 4);
  for (int top = 0; top < out.rows; top += kBlendBandRows) {
    const cv::Range rows(top, std::min(out.rows, top + kBlendBandRows));
    const cv::Mat bandWeight8 = weight8.rowRange(rows);
    double low = 0, high = 0;
    cv::minMaxLoc(bandWeight8, &low, &high);
    if (high == 0) continue;
    if (low == 255) {
      cv::Mat bandOut = out.rowRange(rows);
      next.rowRange(rows).copyTo(bandOut);
      continue;
    }
    const int bytes = out.cols * 4;
    for (int y = rows.start; y < rows.end; ++y) {
      const uchar *weight = weight8.ptr<uchar>(y);
      // One weight per byte: the loop below is then one the compiler vectorises.
      for (int x = 0; x < out.cols; ++x) std::fill_n(&weights[std::size_t(x) * 4], 4, weight[x]);
      uchar *to = out.ptr<uchar>(y);
      const uchar *from = next.ptr<uchar>(y);
      for (int i = 0; i < bytes; ++i) {
        // In 16 bits, which the sums fit: round(v / 255) for v up to 255 × 255.
        const std::uint16_t w = weights[std::size_t(i)];
        const auto v = std::uint16_t(to[i] * (255 - w) + from[i] * w + 128);
        to[i] = uchar(std::uint16_t(v + (v >> 8)) >> 8);
      }
    }
  }
}

QImage progressivelyBlurred(const QImage &image, const QImage &mask, double sigma, int levels, double reducedDeviation) {
  if (image.isNull() || mask.isNull() || mask.format() != QImage::Format_Grayscale8 || levels < 1) return {};
  const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const cv::Mat full = ImageMat::readView(source, CV_8UC4);
  const cv::Mat maskMat = ImageMat::readView(mask, CV_8UC1);
  if (!(sigma > 0)) return source;
  // The weakest level's deviation sets the reduced size.
  const double leastDeviation = std::max(1.0, reducedDeviation);
  const int reduction = std::max(1, int(std::floor(sigma / levels / leastDeviation)));
  const cv::Mat reduced = reducedBy(full, reduction);
  cv::Mat smallMask;
  cv::resize(maskMat, smallMask, reduced.size(), 0, 0, cv::INTER_LINEAR);

  // The blurred levels 1 … n mixed by the mask at the reduced size: below the
  // first level's share the first level itself, which the full-size mix fades in.
  cv::Mat blurred, level, weight8;
  for (int index = 1; index <= levels; ++index) {
    const double deviation = sigma * index / levels / reduction;
    // Each level blurs a further reduced copy where its deviation allows.
    const int further = std::max(1, int(std::floor(deviation / leastDeviation)));
    if (further > 1 && reduced.cols / further >= 2 && reduced.rows / further >= 2) {
      cv::Mat tinyBlurred;
      cv::GaussianBlur(reducedBy(reduced, further), tinyBlurred, cv::Size(0, 0), deviation / further, 0,
                       cv::BORDER_REPLICATE);
      level.create(reduced.size(), reduced.type());
      enlargeInto(tinyBlurred, further, level);
    } else {
      cv::GaussianBlur(reduced, level, cv::Size(0, 0), deviation, 0, cv::BORDER_REPLICATE);
    }
    if (index == 1) {
      blurred = level.clone();
      continue;
    }
    smallMask.convertTo(weight8, CV_8U, levels, -255.0 * (index - 1));
    blendSceneInto(blurred, level, weight8);
  }

  // The sharp image gives way to the blurred mix across the first level's share.
  QImage result = LargeBitmap::create(source.size());
  if (result.isNull()) return result;
  cv::Mat out = ImageMat::view(result, CV_8UC4);
  enlargeInto(blurred, reduction, out);
  cv::Mat sharpShare8;
  cv::resize(maskMat, sharpShare8, full.size(), 0, 0, cv::INTER_LINEAR);
  // Weight of the sharp image: 255 at mask 0, none from the first level's share on.
  sharpShare8.convertTo(sharpShare8, CV_8U, -levels, 255);
  cv::Mat fullCopy = full;
  blendSceneInto(out, fullCopy, sharpShare8);
  return result;
}

QImage enlargedMask(const QImage &mask, const QSize &size) {
  if (mask.isNull() || mask.format() != QImage::Format_Grayscale8 || size.isEmpty()) return {};
  if (mask.size() == size) return mask;
  QImage result(size, QImage::Format_Grayscale8);
  if (result.isNull()) return result;
  cv::Mat out = ImageMat::view(result, CV_8UC1);
  cv::resize(ImageMat::readView(mask, CV_8UC1), out, out.size(), 0, 0, cv::INTER_LINEAR);
  return result;
}

QImage warped(const QImage &image, const QTransform &map, const QRect &region) {
  if (image.isNull() || region.isEmpty() || !map.isInvertible()) return {};
  const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // OpenCV samples at whole pixel indices, Qt at pixel centres.
  const QTransform indices = QTransform::fromTranslate(0.5, 0.5) * map *
                             QTransform::fromTranslate(-0.5 - region.x(), -0.5 - region.y());
  const cv::Matx33d forward(indices.m11(), indices.m21(), indices.m31(), indices.m12(), indices.m22(), indices.m32(),
                            indices.m13(), indices.m23(), indices.m33());
  QImage result = LargeBitmap::create(region.size());
  if (result.isNull()) return result;
  cv::Mat out = ImageMat::view(result, CV_8UC4);
  cv::warpPerspective(ImageMat::readView(source, CV_8UC4), out, cv::Mat(forward), out.size(), cv::INTER_LINEAR,
                      cv::BORDER_CONSTANT, cv::Scalar::all(0));
  return result;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const void *glimmora_engine_image_ops() {
  static const Engine::EngineImageOps table{sizeof(Engine::EngineImageOps), &gaussianBlurred, &pixelatedBy,
                                            &progressivelyBlurred, &enlargedMask, &warped};
  return &table;
}
