#pragma once

#include "platform/Result.h"

#include <QFuture>
#include <QImage>
#include <QString>
#include <QUrl>

// A smaller JPEG copy of a capture, as the shelf shows it.
struct CompressedCopy {
  QUrl outputURL;
  // The compressed size, and the saving in per cent when it is at least 1 %.
  QString summary;

  bool operator==(const CompressedCopy &) const = default;
};

// What the shelf does with a capture's image file. The shelf runs the members
// marked "any thread" on its own pool, so they keep no state of their own;
// the others run on the GUI thread.
class ShelfImageFiles {
public:
  virtual ~ShelfImageFiles() = default;

  // The picture at most `maxPixelSize` on each side; null when the file is no
  // image. Any thread.
  [[nodiscard]] virtual QImage thumbnail(const QUrl &file, double maxPixelSize) const = 0;
  // Writes a copy into the export folder in the configured format; the new
  // file. Any thread.
  virtual Result<QUrl> saveImageToDefaultLocation(const QUrl &source) const = 0;
  // Writes the capture to `destination`, in the format its extension names.
  virtual Result<void> saveImage(const QUrl &source, const QUrl &destination) const = 0;
  // Rewrites the application's own export `destination` from the edited `source`.
  virtual Result<void> replaceExistingExport(const QUrl &source, const QUrl &destination) const = 0;
  virtual Result<void> copyImageToClipboard(const QUrl &source) const = 0;
  // A JPEG copy at `quality` (0 to 1) in the private temporary folder. Any thread.
  virtual Result<CompressedCopy> compressToTemporaryJPEG(const QUrl &source, double quality) const = 0;
  // The text read in the picture; empty when there is none. Returns at once.
  [[nodiscard]] virtual QFuture<QString> recognizeText(const QUrl &file) const = 0;
};
