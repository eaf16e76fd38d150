#include "ScreenshotFileActions.h"

#include "capture/ScreenshotFileNaming.h"
#include "desktop/GlimmoraPreferences.h"
#include "platform/ScreenshotImageLoader.h"
#include "platform/HeifCodec.h"
#include "platform/AtomicFile.h"
#include "platform/CapturePng.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QMimeDatabase>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace ScreenshotFileActions {

namespace {

constexpr int kMaxNumberedName = 10000;

QString localPath(const QUrl &url) { return url.isLocalFile() ? url.toLocalFile() : QString(); }

int qualityPercent(double quality) { return int(std::lround(std::clamp(quality, 0.1, 1.0) * 100.0)); }

// One of the three written types for a MIME type, following its parents
// ("image/heif" and its kin count as HEIC).
std::optional<QString> writtenTypeOf(const QMimeType &type) {
  if (!type.isValid()) return std::nullopt;
  if (type.inherits(kPngType)) return kPngType;
  if (type.inherits(kJpegType)) return kJpegType;
  for (const char *heif : {"image/heic", "image/heif", "image/heic-sequence", "image/heif-sequence"})
    if (type.inherits(QLatin1String(heif))) return kHeicType;
  return std::nullopt;
}

Result<QByteArray> readAll(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return ScreenshotFileError::fileSystem(QStringLiteral("%1: %2").arg(path, file.errorString()));
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return ScreenshotFileError::fileSystem(QStringLiteral("%1: %2").arg(path, file.errorString()));
  return bytes;
}

// The whole new content lands beside the destination and is renamed into
// place only once all of it is on the disk.
Result<void> writeAtomically(const QString &path, const QByteArray &bytes) {
  const Result<void> written = AtomicFile::write(path, bytes);
  if (written) return written;
  Failure failure = ScreenshotFileError::writeUnknown(path);
  failure.cause = written.errorMessage();
  return failure;
}

Result<QByteArray> encode(const QUrl &source, const QString &contentType, const UserDefaults &defaults) {
  const QImage image = ScreenshotImageLoader::fullResolutionImage(source);
  if (image.isNull()) return ScreenshotFileError::corruptFile(localPath(source));
  const int quality = qualityPercent(GlimmoraPreferences::compressionQuality(defaults));
  if (contentType == kHeicType) {
    auto bytes = HeifCodec::encode(image, quality);
    if (!bytes) return ScreenshotFileError::writeUnknown(localPath(source));
    return *bytes;
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (contentType != kJpegType) {
    if (!CapturePng::write(buffer, image)) return ScreenshotFileError::writeUnknown(localPath(source));
    return bytes;
  }
  QImageWriter writer(&buffer, QByteArrayLiteral("jpeg"));
  writer.setQuality(quality);
  if (!writer.write(image)) return ScreenshotFileError::writeUnknown(localPath(source));
  return bytes;
}

// Reserves a free name in the folder exclusively, so that two saves at once
// never pick the same file.
std::optional<QString> reserveUniqueName(const QString &fileName, const QString &folder) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    const QString path = uniqueDestinationURL(fileName, folder).toLocalFile();
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return path;
    if (!QFileInfo::exists(path)) return std::nullopt;
  }
  return std::nullopt;
}

QImage decodedImage(const QByteArray &bytes) {
  if (HeifCodec::looksLikeHeif(bytes.left(32))) return HeifCodec::readImage(bytes);
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  return reader.read();
}

}  // namespace

Result<QUrl> saveToDefaultLocation(const QUrl &source, const UserDefaults &defaults) {
  const QString folder = GlimmoraPreferences::exportDirectory(defaults);
  if (!QDir().mkpath(folder)) return ScreenshotFileError::fileSystem(QStringLiteral("Cannot create the folder %1").arg(folder));
  const ScreenshotExportFormat format = GlimmoraPreferences::exportFormat(defaults);
  const QString name = ScreenshotFileNaming::deletingPathExtension(QFileInfo(localPath(source)).fileName()) +
                       QLatin1Char('.') + fileExtension(format);
  const auto destination = reserveUniqueName(name, folder);
  if (!destination) return ScreenshotFileError::writeUnknown(QDir(folder).filePath(name));
  const QUrl url = QUrl::fromLocalFile(*destination);
  const Result<void> saved = save(source, url, defaults);
  if (!saved) {
    QFile::remove(*destination);
    return saved.error();
  }
  return url;
}

Result<void> save(const QUrl &source, const QUrl &destination, const UserDefaults &defaults) {
  const ScreenshotExportFormat format = GlimmoraPreferences::exportFormat(defaults);
  const QString wanted = mimeType(format);
  if (format == ScreenshotExportFormat::png && actualImageContentType(source) == kPngType) {
    const auto bytes = readAll(localPath(source));
    if (!bytes) return bytes.error();
    return writeAtomically(localPath(destination), bytes.value());
  }
  return exportImage(source, destination, wanted, defaults);
}

Result<void> exportImage(const QUrl &source, const QUrl &destination, const QString &contentType,
                         const UserDefaults &defaults) {
  const auto bytes = encode(source, contentType, defaults);
  if (!bytes) return bytes.error();
  return writeAtomically(localPath(destination), bytes.value());
}

Result<void> replaceExistingExport(const QUrl &source, const QUrl &destination, const UserDefaults &defaults) {
  const QString target = localPath(destination);
  const auto wanted = exportContentType(destination);
  if (!wanted || target.isEmpty()) return ScreenshotFileError::writeUnknown(target);

  Result<QByteArray> bytes = QByteArray();
  if (*wanted == kPngType && actualImageContentType(source) == kPngType)
    bytes = readAll(localPath(source));
  else
    bytes = encode(source, *wanted, defaults);
  if (!bytes) return bytes.error();

  // Written under a hidden name beside the saved copy and renamed over it
  // (or into its place when it was deleted meanwhile).
  const QString temporaryName = QStringLiteral(".Glimmora-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                                QLatin1Char('-') + QFileInfo(target).fileName();
  const Result<void> written = AtomicFile::writeVia(target, temporaryName, [&bytes](QIODevice &device) -> Result<void> {
    if (device.write(bytes.value()) != bytes.value().size()) return Result<void>::failure(device.errorString());
    return Result<void>::success();
  });
  if (!written) return ScreenshotFileError::fileSystem(written.errorMessage());
  return Result<void>::success();
}

namespace {

QString clipboardDataType(const QUrl &source) {
  const QMimeType type = QMimeDatabase().mimeTypeForFile(QFileInfo(localPath(source)).fileName(), QMimeDatabase::MatchExtension);
  const auto written = writtenTypeOf(type);
  return written == kJpegType || written == kHeicType ? *written : kPngType;
}

Result<ClipboardImage> readClipboardImage(const QUrl &source, const QString &dataType) {
  auto bytes = readAll(localPath(source));
  if (!bytes) return bytes.error();
  ClipboardImage image{source, dataType, std::move(bytes).value(), QImage()};
  image.picture = decodedImage(image.bytes);
  return image;
}

}  // namespace

Result<ClipboardImage> readForClipboard(const QUrl &source) { return readClipboardImage(source, clipboardDataType(source)); }

void putOnClipboard(const ClipboardImage &image) {
  auto *mime = new QMimeData;
  mime->setUrls({image.url});
  mime->setData(image.dataType, image.bytes);
  if (!image.picture.isNull()) mime->setImageData(image.picture);
  QGuiApplication::clipboard()->setMimeData(mime);
}

Result<void> copyImageToClipboard(const QUrl &source) { return copyImageToClipboard(source, clipboardDataType(source)); }

Result<void> copyImageToClipboard(const QUrl &source, const QString &dataType) {
  const auto image = readClipboardImage(source, dataType);
  if (!image) return image.error();
  putOnClipboard(image.value());
  return Result<void>::success();
}

QUrl uniqueDestinationURL(const QString &fileName, const QString &folder) {
  const QDir dir(folder);
  const auto free = [](const QString &path) {
    const QFileInfo info(path);
    return !info.exists() && !info.isSymLink();
  };
  if (free(dir.filePath(fileName))) return QUrl::fromLocalFile(dir.filePath(fileName));
  const QString base = ScreenshotFileNaming::deletingPathExtension(fileName);
  const QString extension = ScreenshotFileNaming::pathExtension(fileName);
  const QString dotted = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
  for (int n = 1; n <= kMaxNumberedName; ++n) {
    const QString candidate = dir.filePath(QStringLiteral("%1 %2%3").arg(base).arg(n).arg(dotted));
    if (free(candidate)) return QUrl::fromLocalFile(candidate);
  }
  return QUrl::fromLocalFile(
      dir.filePath(base + QLatin1Char(' ') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + dotted));
}

std::optional<QString> exportContentType(const QUrl &destination) {
  const QString name = QFileInfo(localPath(destination)).fileName();
  if (ScreenshotFileNaming::pathExtension(name).isEmpty()) return std::nullopt;
  return writtenTypeOf(QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension));
}

std::optional<QString> actualImageContentType(const QUrl &file) {
  const QString path = localPath(file);
  QFile device(path);
  if (path.isEmpty() || !device.open(QIODevice::ReadOnly)) return std::nullopt;
  if (HeifCodec::looksLikeHeif(device.peek(32))) return kHeicType;
  QImageReader reader(&device);
  reader.setDecideFormatFromContent(true);
  if (!reader.canRead()) return std::nullopt;
  const QByteArray format = reader.format();
  if (format == "png") return kPngType;
  if (format == "jpeg" || format == "jpg") return kJpegType;
  const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchContent);
  if (type.isValid() && type.name().startsWith(QLatin1String("image/"))) return type.name();
  return QStringLiteral("image/") + QString::fromLatin1(format);
}

}  // namespace ScreenshotFileActions
