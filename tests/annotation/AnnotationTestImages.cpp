#include "AnnotationTestImages.h"

#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>

namespace annotationtest {

QString fixtureFolder() {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/fixtures");
  QDir().mkpath(folder);
  return folder;
}

QUrl writeFile(const QString &name, const QByteArray &bytes) {
  const QString path = fixtureFolder() + QLatin1Char('/') + name;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) return {};
  return QUrl::fromLocalFile(path);
}

namespace {
QByteArray encoded(const QImage &image, const char *format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 95);
  return bytes;
}
}  // namespace

QUrl writeImage(const QString &name, const QImage &image, const char *format) {
  return writeFile(name, encoded(image, format));
}

QByteArray jpegWithOrientation(const QImage &image, quint16 orientation) {
  QByteArray jpeg = encoded(image, "JPEG");
  QByteArray tiff("MM\0*\0\0\0\x08", 8);
  tiff += QByteArray("\0\x01", 2);                    // one entry
  tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);  // orientation, SHORT, one value
  tiff += char(orientation >> 8);
  tiff += char(orientation & 0xff);
  tiff += QByteArray("\0\0\0\0\0\0", 6);  // padding, no next directory
  const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
  const int length = int(payload.size()) + 2;
  QByteArray segment("\xFF\xE1", 2);
  segment += char(length >> 8);
  segment += char(length & 0xff);
  segment += payload;
  jpeg.insert(2, segment);
  return jpeg;
}

QImage quadrants(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  const int halfWidth = width / 2;
  const int halfHeight = height / 2;
  painter.fillRect(0, 0, halfWidth, halfHeight, QColor(220, 30, 30));
  painter.fillRect(halfWidth, 0, width - halfWidth, halfHeight, QColor(30, 200, 60));
  painter.fillRect(0, halfHeight, halfWidth, height - halfHeight, QColor(40, 60, 220));
  painter.fillRect(halfWidth, halfHeight, width - halfWidth, height - halfHeight, QColor(230, 210, 40));
  return image;
}

QString bundledFontFamily(const QString &file) {
  static QHash<QString, QString> families;
  if (!families.contains(file)) {
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/") + file);
    families.insert(file, QFontDatabase::applicationFontFamilies(id).value(0));
  }
  return families.value(file);
}

QByteArray jpegBytes(QColor color) {
  QImage image(48, 32, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG");
  return bytes;
}

}  // namespace annotationtest
