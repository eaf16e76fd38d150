#pragma once

#include "capture/ScreenshotFileActions.h"
#include "library/CaptureAnalysis.h"
#include "platform/Result.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

// How the library reads the pictures of captures: for their analysis, their
// thumbnails and the clipboard. Made once by the application and handed to
// the index, the thumbnails and the model.
// Thread-safety: every call runs on worker threads, several at once.
class LibraryPictures {
public:
  virtual ~LibraryPictures() = default;

  // The image file's first picture, upright, its longer side at most
  // `maxPixelSize`; a null image when it cannot be read.
  [[nodiscard]] virtual QImage loadImage(const QString &path, int maxPixelSize) const = 0;
  // The movie's frame nearest `seconds`, at most `maxPixelSize` a side; null when none.
  [[nodiscard]] virtual QImage movieFrame(const QString &path, double seconds, int maxPixelSize) const = 0;
  // The text lines of `regions` (source pixels) of an image, each region
  // read as the text capture reads an area, together in reading order; boxes
  // normalised to the whole image with the origin at the top left.
  // `cancelled` is polled.
  [[nodiscard]] virtual std::vector<CaptureTextLine> recognizeLines(const QImage &image, const std::vector<QRect> &regions,
                                                                    const std::function<bool()> &cancelled) const = 0;
  // One image file read and decoded for the clipboard, which the GUI thread then fills.
  [[nodiscard]] virtual Result<ScreenshotFileActions::ClipboardImage> readForClipboard(const QUrl &image) const = 0;
};
