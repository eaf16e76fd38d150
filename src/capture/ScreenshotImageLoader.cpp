#include "ScreenshotImageLoader.h"

#include "platform/HeifCodec.h"

#include <QFile>
#include <QImageReader>
#include <QUrl>

#include <cmath>
#include <limits>

namespace ScreenshotImageLoader {

namespace {

bool isHeifFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return HeifCodec::looksLikeHeif(file.read(32));
}

// A reader that picks the format from the content (a capture may carry the
// wrong extension) and applies the file's orientation.
void prepare(QImageReader &reader) {
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true);
}

QSize uprightSize(const QSize &stored, QImageIOHandler::Transformations transformation) {
  return transformation.testFlag(QImageIOHandler::TransformationRotate90) ? stored.transposed() : stored;
}

// Palette and one-bit pictures keep their format through a smooth scale,
// which dithers every in-between shade back to the palette: fine lines and
// text turn into noise. They are scaled in full colour instead.
bool isPaletteFormat(QImage::Format format) {
  return format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8;
}

QImage scaledToFit(const QImage &image, int maxSide) {
  if (image.isNull() || std::max(image.width(), image.height()) <= maxSide) return image;
  const QImage source = isPaletteFormat(image.format())
                            ? image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                            : QImage::Format_RGB32)
                            : image;
  return source.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

int thumbnailMaxPixelSize(double maxPixelSize) {
  if (!(maxPixelSize > 1)) return 1;
  const double ceiling = std::ceil(maxPixelSize);
  return ceiling >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(ceiling);
}

std::optional<QSize> imageSize(const QUrl &file) {
  const QString path = file.toLocalFile();
  if (path.isEmpty()) return std::nullopt;
  if (isHeifFile(path)) return HeifCodec::imageSize(path);
  QImageReader reader(path);
  prepare(reader);
  const QSize stored = reader.size();
  if (!stored.isValid() || stored.isEmpty()) return std::nullopt;
  return uprightSize(stored, reader.transformation());
}

QImage downsampledImage(const QUrl &file, double maxPixelSize) {
  const QString path = file.toLocalFile();
  if (path.isEmpty()) return {};
  const int maxSide = thumbnailMaxPixelSize(maxPixelSize);
  if (isHeifFile(path)) return scaledToFit(HeifCodec::readImage(path), maxSide);
  QImageReader reader(path);
  prepare(reader);
  const QSize stored = reader.size();
  // The reader scales while decoding where the format allows it (JPEG), so a
  // thumbnail never holds the full image in memory. The scaled size is in the
  // stored orientation; the long side is the same either way.
  if (stored.isValid() && std::max(stored.width(), stored.height()) > maxSide &&
      !isPaletteFormat(reader.imageFormat())) {
    QSize scaled = stored.scaled(maxSide, maxSide, Qt::KeepAspectRatio);
    scaled = scaled.expandedTo(QSize(1, 1));
    reader.setScaledSize(scaled);
  }
  QImage image = reader.read();
  // Handlers that cannot tell their size up front are scaled afterwards.
  return scaledToFit(image, maxSide);
}

QImage fullResolutionImage(const QUrl &file) {
  const QString path = file.toLocalFile();
  if (path.isEmpty()) return {};
  if (isHeifFile(path)) return HeifCodec::readImage(path);
  QImageReader reader(path);
  prepare(reader);
  return reader.read();
}

}  // namespace ScreenshotImageLoader
