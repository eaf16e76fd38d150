#pragma once

#include "shelf/ShelfImageFiles.h"

class UserDefaults;

// The shelf's image files through the capture services: the screenshot file
// actions, the compression service and the text recogniser. Keeps no state
// but the settings store, so the members marked "any thread" may run on
// several at once.
class CaptureShelfImageFiles : public ShelfImageFiles {
public:
  // The store outlives the files; it is read on the threads the saves run on.
  explicit CaptureShelfImageFiles(const UserDefaults &defaults) : m_defaults(defaults) {}

  [[nodiscard]] QImage thumbnail(const QUrl &file, double maxPixelSize) const override;
  Result<QUrl> saveImageToDefaultLocation(const QUrl &source) const override;
  Result<void> saveImage(const QUrl &source, const QUrl &destination) const override;
  Result<void> replaceExistingExport(const QUrl &source, const QUrl &destination) const override;
  Result<void> copyImageToClipboard(const QUrl &source) const override;
  Result<CompressedCopy> compressToTemporaryJPEG(const QUrl &source, double quality) const override;
  [[nodiscard]] QFuture<QString> recognizeText(const QUrl &file) const override;

private:
  const UserDefaults &m_defaults;
};
