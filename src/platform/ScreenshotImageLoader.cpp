#include "ScreenshotImageLoader.h"

#include "platform/BackgroundPriority.h"
#include "platform/GuiLibraries.h"
#include "platform/HeifCodec.h"
#include "platform/SerialImageOps.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QUrl>

#include <cmath>
#include <limits>

namespace ScreenshotImageLoader {

namespace {

// The check that an image decodes reads it at this size at most.
constexpr double kDecodeCheckMaxSide = 1024;

bool isHeifFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return HeifCodec::looksLikeHeif(file.read(32));
}

// The JPEG file's bytes without the metadata segments past the budget, when
// it has more metadata than that; nothing otherwise (or for any other file).
std::optional<QByteArray> jpegWithBoundedMetadata(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.read(2) != QByteArray("\xFF\xD8", 2)) return std::nullopt;
  struct Segment {
    qint64 offset;
    qint64 length;  // with its marker
    bool metadata;
  };
  QList<Segment> segments;
  qint64 metadataBytes = 0;
  qint64 position = 2;
  for (;;) {
    if (!file.seek(position)) return std::nullopt;
    const QByteArray header = file.read(4);
    if (header.size() < 2 || uchar(header[0]) != 0xFF) return std::nullopt;
    const uchar marker = uchar(header[1]);
    if (marker == 0xFF) {  // fill byte
      ++position;
      continue;
    }
    if (marker == 0xDA || marker == 0xD9) break;  // the picture (or its end) starts here
    if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      segments.append({position, 2, false});
      position += 2;
      continue;
    }
    if (header.size() < 4) return std::nullopt;
    const qint64 length = 2 + ((qint64(uchar(header[2])) << 8) | uchar(header[3]));
    const bool metadata = (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
    if (metadata) metadataBytes += length;
    segments.append({position, length, metadata});
    position += length;
  }
  if (metadataBytes <= kMaxJpegMetadataBytes) return std::nullopt;
  QByteArray bytes("\xFF\xD8", 2);
  qint64 kept = 0;
  for (const Segment &segment : std::as_const(segments)) {
    if (segment.metadata && kept + segment.length > kMaxJpegMetadataBytes) continue;
    if (segment.metadata) kept += segment.length;
    file.seek(segment.offset);
    bytes += file.read(segment.length);
  }
  file.seek(position);
  bytes += file.readAll();
  return bytes;
}

// A reader of the file (or of its bounded copy) that picks the format from
// the content (a capture may carry the wrong extension) and applies the
// file's orientation.
class ImageSource {
public:
  explicit ImageSource(const QString &path) {
    // Deciding from the content loads every image plugin; a lowered worker must not be the one that does.
    GuiLibraries::waitForImagePlugins();
    if (auto bounded = jpegWithBoundedMetadata(path)) {
      m_buffer.setData(*bounded);
      m_buffer.open(QIODevice::ReadOnly);
      m_reader.setDevice(&m_buffer);
    } else {
      m_reader.setFileName(path);
    }
    m_reader.setDecideFormatFromContent(true);
    m_reader.setAutoTransform(true);
  }
  QImageReader &reader() { return m_reader; }

private:
  QBuffer m_buffer;
  QImageReader m_reader;
};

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
                            ? SerialImageOps::converted(image, image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                                       : QImage::Format_RGB32)
                            : image;
  return SerialImageOps::smoothlyScaled(source, source.size().scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo({1, 1}));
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
  ImageSource source(path);
  QImageReader &reader = source.reader();
  const QSize stored = reader.size();
  if (!stored.isValid() || stored.isEmpty()) return std::nullopt;
  return uprightSize(stored, reader.transformation());
}

QImage downsampledImage(const QUrl &file, double maxPixelSize) {
  const QString path = file.toLocalFile();
  if (path.isEmpty()) return {};
  const int maxSide = thumbnailMaxPixelSize(maxPixelSize);
  if (isHeifFile(path)) return scaledToFit(HeifCodec::readImage(path), maxSide);
  ImageSource source(path);
  QImageReader &reader = source.reader();
  const QSize stored = reader.size();
  // The reader scales while decoding where the format allows it (JPEG), so a
  // thumbnail never holds the full image in memory. The scaled size is in the
  // stored orientation; the long side is the same either way. A PNG's reader
  // decodes it whole and then scales it as Qt does, which a lowered worker
  // leaves to scaledToFit (SerialImageOps.h).
  if (stored.isValid() && std::max(stored.width(), stored.height()) > maxSide &&
      !isPaletteFormat(reader.imageFormat()) &&
      !(reader.format() == "png" && BackgroundPriority::currentThreadIsLowered())) {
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
  ImageSource source(path);
  return source.reader().read();
}

Result<QSize> boundedImageSize(const QUrl &file) {
  const std::optional<QSize> size = imageSize(file);
  if (!size || size->width() < 1 || size->height() < 1)
    return Failure(QStringLiteral("it is not an image that can be read"));
  if (qint64(size->width()) * size->height() > kMaxPixels)
    return Failure(QStringLiteral("the image is too large (%1 by %2 pixels)").arg(size->width()).arg(size->height()));
  return *size;
}

Result<QSize> decodableImageSize(const QUrl &file) {
  const Result<QSize> size = boundedImageSize(file);
  if (!size) return size;
  if (downsampledImage(file, kDecodeCheckMaxSide).isNull()) return Failure(QStringLiteral("the image cannot be decoded"));
  return size;
}

}  // namespace ScreenshotImageLoader
