#pragma once

#include "platform/Result.h"

#include <QImage>
#include <QSize>

#include <optional>

class QUrl;

// Reads capture image files: the pixel size without decoding, a downsampled
// thumbnail, and the whole image. PNG, JPEG and the other formats Qt reads go
// through QImageReader, HEIC through libheif. A file's orientation tag is always
// honoured: sizes and images come out upright, as the user sees the capture.
// A JPEG with more metadata than kMaxJpegMetadataBytes is read without the
// excess, which Qt would otherwise keep and parse at every look.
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

// The most pixels an image taken into the history may have: what the
// application decodes in full (Qt's default allocation limit, 256 MB of 32-bit pixels).
inline constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;
// JPEG metadata (EXIF, XMP, ICC, comments) before the picture beyond which
// the rest of it is not read: real files carry far less.
inline constexpr qint64 kMaxJpegMetadataBytes = 4 * 1024 * 1024;

// The upright size when the header gives one of at least 1 by 1 and at most
// kMaxPixels; otherwise why not. Nothing is decoded.
[[nodiscard]] Result<QSize> boundedImageSize(const QUrl &file);
// The same, and the picture decodes as a whole (at a reduced size where the
// format scales while decoding, so that this stays cheap): an image the
// history can hold. Garbage, an empty image or one too large to decode fail.
[[nodiscard]] Result<QSize> decodableImageSize(const QUrl &file);

// The longest side a thumbnail request asks for: ceil(maxPixelSize), at least 1.
[[nodiscard]] int thumbnailMaxPixelSize(double maxPixelSize);

}  // namespace ScreenshotImageLoader
