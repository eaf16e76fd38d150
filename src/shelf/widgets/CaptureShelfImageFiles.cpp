#include "CaptureShelfImageFiles.h"

#include "capture/ImageTextRecognizer.h"
#include "capture/ScreenshotCompressionService.h"
#include "capture/ScreenshotFileActions.h"
#include "platform/ScreenshotImageLoader.h"

QImage CaptureShelfImageFiles::thumbnail(const QUrl &file, double maxPixelSize) const {
  return ScreenshotImageLoader::downsampledImage(file, maxPixelSize);
}

Result<QUrl> CaptureShelfImageFiles::saveImageToDefaultLocation(const QUrl &source) const {
  return ScreenshotFileActions::saveToDefaultLocation(source, m_defaults);
}

Result<void> CaptureShelfImageFiles::saveImage(const QUrl &source, const QUrl &destination) const {
  return ScreenshotFileActions::save(source, destination, m_defaults);
}

Result<void> CaptureShelfImageFiles::replaceExistingExport(const QUrl &source, const QUrl &destination) const {
  return ScreenshotFileActions::replaceExistingExport(source, destination, m_defaults);
}

Result<void> CaptureShelfImageFiles::copyImageToClipboard(const QUrl &source) const {
  return ScreenshotFileActions::copyImageToClipboard(source);
}

Result<CompressedCopy> CaptureShelfImageFiles::compressToTemporaryJPEG(const QUrl &source, double quality) const {
  const auto compressed = ScreenshotCompressionService::compressToTemporaryJPEG(source, quality);
  if (!compressed) return compressed.error();
  return CompressedCopy{compressed->outputURL, compressed->displaySummary()};
}

QFuture<QString> CaptureShelfImageFiles::recognizeText(const QUrl &file) const {
  return ImageTextRecognizer::recognizeText(file.toLocalFile());
}
