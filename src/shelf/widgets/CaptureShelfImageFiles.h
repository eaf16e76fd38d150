#pragma once

#include "shelf/ShelfImageFiles.h"

// The shelf's image files through the capture services: the screenshot file
// actions, the compression service and the text recogniser. Keeps no state,
// so the members marked "any thread" may run on several at once.
class CaptureShelfImageFiles : public ShelfImageFiles {
public:
  [[nodiscard]] QImage thumbnail(const QUrl &file, double maxPixelSize) const override;
  Result<QUrl> saveImageToDefaultLocation(const QUrl &source) const override;
  Result<void> saveImage(const QUrl &source, const QUrl &destination) const override;
  Result<void> replaceExistingExport(const QUrl &source, const QUrl &destination) const override;
  Result<void> copyImageToClipboard(const QUrl &source) const override;
  Result<CompressedCopy> compressToTemporaryJPEG(const QUrl &source, double quality) const override;
  [[nodiscard]] QFuture<QString> recognizeText(const QUrl &file) const override;
};
