#include "ScreenshotCompressionService.h"

#include "capture/ScreenshotFileNaming.h"
#include "platform/ScreenshotImageLoader.h"
#include "platform/AppPaths.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>
#include <QUuid>

#include <algorithm>
#include <cmath>

int ScreenshotCompressionResult::savingsPercent() const {
  if (originalByteCount <= 0) return 0;
  const double saved = (1.0 - double(compressedByteCount) / double(originalByteCount)) * 100.0;
  return std::max(0, int(std::round(saved)));
}

QString ScreenshotCompressionResult::displaySummary() const {
  const QString size = QLocale().formattedDataSize(compressedByteCount, 1, QLocale::DataSizeSIFormat);
  const int percent = savingsPercent();
  if (percent < 1) return size;
  return QCoreApplication::translate("ScreenshotCompressionResult", "%1, %2% smaller").arg(size).arg(percent);
}

namespace ScreenshotCompressionService {

Result<qint64> byteCount(const QUrl &file) {
  const QFileInfo info(file.toLocalFile());
  if (!info.exists()) return ScreenshotFileError::noSuchFile(file.toLocalFile());
  return info.size();
}

Result<QUrl> temporaryJPEGURL(const QUrl &source) {
  const QString temporary = AppPaths::temporaryDirectory();
  if (temporary.isEmpty()) return ScreenshotFileError::fileSystem(QStringLiteral("No private temporary folder"));
  const QString folder = temporary + QStringLiteral("/CompressedImages");
  if (!QDir().mkpath(folder)) return ScreenshotFileError::fileSystem(QStringLiteral("Cannot create ") + folder);
  const QString stem = ScreenshotFileNaming::deletingPathExtension(QFileInfo(source.toLocalFile()).fileName());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(6);
    const QString path = QDir(folder).filePath(stem + QStringLiteral("-compressed-") + tag + QStringLiteral(".jpg"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return QUrl::fromLocalFile(path);
    if (!QFileInfo::exists(path)) return ScreenshotFileError::fileSystem(QStringLiteral("%1: %2").arg(path, file.errorString()));
  }
  return ScreenshotFileError::writeUnknown(folder);
}

Result<QImage> flattenedJPEGImage(const QImage &image) {
  if (image.width() < 1 || image.height() < 1) return ScreenshotFileError::corruptFile(QString());
  QImage source = image;
  if (source.colorSpace().isValid() && source.colorSpace() != QColorSpace(QColorSpace::SRgb))
    source.convertToColorSpace(QColorSpace::SRgb);
  QImage canvas(image.size(), QImage::Format_RGB32);
  if (canvas.isNull()) return ScreenshotFileError::writeUnknown(QString());
  canvas.setColorSpace(QColorSpace::SRgb);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  painter.drawImage(canvas.rect(), source);
  painter.end();
  return canvas;
}

Result<ScreenshotCompressionResult> compressToTemporaryJPEG(const QUrl &source, double quality) {
  const auto original = byteCount(source);
  if (!original) return original.error();
  const auto output = temporaryJPEGURL(source);
  if (!output) return output.error();
  const QString path = output.value().toLocalFile();
  // The reserved name is given back when no copy comes of it.
  const auto fail = [&](Failure error) {
    QFile::remove(path);
    return error;
  };

  const QImage decoded = ScreenshotImageLoader::fullResolutionImage(source);
  if (decoded.isNull()) return fail(ScreenshotFileError::corruptFile(source.toLocalFile()));
  const auto flattened = flattenedJPEGImage(decoded);
  if (!flattened) return fail(flattened.error());

  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Truncate))
    return fail(ScreenshotFileError::writeUnknown(path));
  QImageWriter writer(&file, QByteArrayLiteral("jpeg"));
  writer.setQuality(int(std::lround(std::clamp(quality, 0.1, 1.0) * 100.0)));
  if (!writer.write(flattened.value()) || !file.flush()) return fail(ScreenshotFileError::writeUnknown(path));
  file.close();

  const auto compressed = byteCount(output.value());
  if (!compressed) return compressed.error();
  return ScreenshotCompressionResult{output.value(), original.value(), compressed.value()};
}

}  // namespace ScreenshotCompressionService
