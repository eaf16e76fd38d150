#pragma once

#include "capture/ScreenshotFileError.h"

#include <QImage>
#include <QString>
#include <QUrl>

// A smaller JPEG copy of a capture for sharing, with both file sizes.
struct ScreenshotCompressionResult {
  QUrl outputURL;
  qint64 originalByteCount = 0;
  qint64 compressedByteCount = 0;

  bool operator==(const ScreenshotCompressionResult &) const = default;

  // The saving in whole per cent, halves away from zero; 0 when the copy is
  // larger or the original is empty.
  [[nodiscard]] int savingsPercent() const;
  // "<size>, <n>% smaller", or the size alone below 1 per cent.
  [[nodiscard]] QString displaySummary() const;
};

// Flattens a capture onto white and writes it as a JPEG into
// "CompressedImages" of the private temporary folder (names reserved
// exclusively; the folder is swept when the application starts).
// Thread-safety: every function may run on any thread.
namespace ScreenshotCompressionService {

// Quality is clamped to 0.1 ... 1.0. The source is never changed.
Result<ScreenshotCompressionResult> compressToTemporaryJPEG(const QUrl &source, double quality);

// Reserves "<source name>-compressed-<6 characters of a UUID>.jpg" as a new,
// empty file; creates the folder on demand.
Result<QUrl> temporaryJPEGURL(const QUrl &source);

Result<qint64> byteCount(const QUrl &file);

// The image drawn over an opaque white sRGB canvas of its size.
Result<QImage> flattenedJPEGImage(const QImage &image);

}  // namespace ScreenshotCompressionService
