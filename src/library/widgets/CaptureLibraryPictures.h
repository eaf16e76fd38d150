#pragma once

#include "library/LibraryPictures.h"

// The library's pictures as the rest of the application reads them: images
// through the capture folder's loader, recordings' frames through the movie
// stills, text through the text capture's recogniser, and the clipboard's
// copy as the shelf makes it. Keeps no state.
class CaptureLibraryPictures final : public LibraryPictures {
public:
  [[nodiscard]] QImage loadImage(const QString &path, int maxPixelSize) const override;
  [[nodiscard]] QImage movieFrame(const QString &path, double seconds, int maxPixelSize) const override;
  [[nodiscard]] std::vector<CaptureTextLine> recognizeLines(const QImage &image, const std::vector<QRect> &regions,
                                                            const std::function<bool()> &cancelled) const override;
  [[nodiscard]] Result<ScreenshotFileActions::ClipboardImage> readForClipboard(const QUrl &image) const override;
};
