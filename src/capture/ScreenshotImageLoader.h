#pragma once

#include <QImage>
#include <QSize>

#include <optional>

class QUrl;

// Reads capture image files: the pixel size without decoding, a downsampled
// thumbnail, and the whole image. PNG, JPEG and the other formats Qt reads go
// through QImageReader, HEIC through libheif. A file's orientation tag is always
// honoured: sizes and images come out upright, as the user sees the capture.
// Thread-safety: stateless; every function may run on any thread.
namespace ScreenshotImageLoader {

// The upright pixel size read from the file's header; nothing for a missing
// file, a file that is no image, or a header without a size.
[[nodiscard]] std::optional<QSize> imageSize(const QUrl &file);

// The image decoded at a reduced size, longer side at most
// ceil(maxPixelSize) (and at least 1) pixels, upright; never enlarged.
// Null when the file cannot be read.
[[nodiscard]] QImage downsampledImage(const QUrl &file, double maxPixelSize);

// The whole image at its pixel size, upright; null when it cannot be read.
[[nodiscard]] QImage fullResolutionImage(const QUrl &file);

// The longest side a thumbnail request asks for: ceil(maxPixelSize), at least 1.
[[nodiscard]] int thumbnailMaxPixelSize(double maxPixelSize);

}  // namespace ScreenshotImageLoader
