#pragma once

#include <QImage>

#include <opencv2/core/mat.hpp>

#include <cstddef>

// Matrix views of a QImage's pixels: no copy, valid while the image lives
// and is not detached. `type` is the OpenCV type of one pixel (CV_8UC4 for the
// 32-bit formats, CV_8UC1 for 8-bit grey).
namespace ImageMat {

// Writable: `image` is detached first, so a shared image is never written.
inline cv::Mat view(QImage &image, int type = CV_8UC4) {
  return cv::Mat(image.height(), image.width(), type, image.bits(),
                 std::size_t(image.bytesPerLine()));
}

// For reading only. OpenCV never writes through a source matrix; the cast only
// satisfies its constructor.
inline cv::Mat readView(const QImage &image, int type = CV_8UC4) {
  return cv::Mat(image.height(), image.width(), type,
                 const_cast<uchar *>(image.constBits()),
                 std::size_t(image.bytesPerLine()));
}

} // namespace ImageMat
