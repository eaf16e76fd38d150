#include "CaptureLibraryPictures.h"

#include "platform/ScreenshotImageLoader.h"
#include "library/widgets/CaptureLibraryHookup.h"
#include "media/MovieStill.h"

QImage CaptureLibraryPictures::loadImage(const QString &path, int maxPixelSize) const {
  return ScreenshotImageLoader::downsampledImage(QUrl::fromLocalFile(path), maxPixelSize);
}

QImage CaptureLibraryPictures::movieFrame(const QString &path, double seconds, int maxPixelSize) const {
  return MovieStill::frame(path, seconds, maxPixelSize);
}

std::vector<CaptureTextLine> CaptureLibraryPictures::recognizeLines(const QImage &image, const std::vector<QRect> &regions,
                                                                    const std::function<bool()> &cancelled) const {
  return CaptureLibraryHookup::recognizeLines(image, regions, cancelled);
}

Result<ScreenshotFileActions::ClipboardImage> CaptureLibraryPictures::readForClipboard(const QUrl &image) const {
  return ScreenshotFileActions::readForClipboard(image);
}
