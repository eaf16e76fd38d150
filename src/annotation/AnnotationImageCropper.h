#pragma once

#include "platform/Result.h"

#include <QRectF>
#include <QSize>
#include <QUrl>

// Cuts a rectangle, in unit coordinates of the upright image (the file's
// orientation applied, as the editor shows and measures it), out of an image
// file into a new private temporary PNG "Glimmora_Crop_XXXXXXXX.png" that
// carries no metadata. The file belongs to the caller.
// Thread-safety: stateless; may run on any thread.
namespace AnnotationImageCropper {

// What a crop wrote. (The global ::Result is the outcome of `crop`.)
struct Result {
  QUrl url;
  QSize pixelSize;
  // The whole-pixel rectangle actually cut, divided by the image's size: the
  // requested one grown to whole pixels and limited to the image.
  QRectF normalizedRect;
  bool operator==(const Result &) const = default;
};

// Fails, and leaves no file behind, when the file is no readable image, the
// rectangle misses the image or is thinner than a pixel, or the PNG cannot be written.
[[nodiscard]] ::Result<Result> crop(const QUrl &url, const QRectF &normalizedRect);

}  // namespace AnnotationImageCropper
