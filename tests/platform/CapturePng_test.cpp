#include "platform/CapturePng.h"

#include "support/PngChunks.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

QImage capturePngPicture() {
  QImage image(320, 200, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x % 256, (x * y) % 256, y % 256));
  return image;
}

// Smooth fields with grain, like a photograph: every filter wins some rows.
QImage capturePngPhoto(QSize size, QImage::Format format) {
  QImage image(size, QImage::Format_ARGB32);
  std::mt19937 random(11);
  std::uniform_int_distribution<int> grain(-5, 5);
  for (int y = 0; y < image.height(); ++y) {
    auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const int alpha = format == QImage::Format_RGB32 ? 255 : (x * 7 + y * 3) % 256;
      row[x] = qRgba(std::clamp((x * 255) / std::max(1, size.width()) + grain(random), 0, 255),
                     std::clamp((y * 255) / std::max(1, size.height()) + grain(random), 0, 255), (x ^ y) & 0xff, alpha);
    }
  }
  return image.convertToFormat(format);
}

// Flat panels, lines and text, like a window: long repeats across rows.
QImage capturePngWindow(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(0xf4, 0xf4, 0xf6));
  QPainter painter(&image);
  painter.fillRect(0, 0, size.width(), 40, QColor(0x2b, 0x2e, 0x3a));
  for (int y = 60; y < size.height(); y += 24) {
    painter.setPen(QColor(0x30, 0x30, 0x30));
    painter.drawText(20, y, QStringLiteral("Recent capture %1 — 1920 × 1080, yesterday at 14:%2").arg(y).arg(y % 60));
    painter.setPen(QColor(0xdd, 0xdd, 0xe2));
    painter.drawLine(0, y + 6, size.width(), y + 6);
  }
  painter.end();
  return image;
}

QByteArray capturePngQtBytes(const QImage &image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  CapturePng::configure(writer);
  writer.write(image);
  return bytes;
}

QByteArray capturePngWritten(const QImage &image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const Result<void> written = CapturePng::write(buffer, image);
  EXPECT_TRUE(written) << written.errorMessage().toStdString();
  return bytes;
}

// Every chunk but the image data, which is the encoder's own.
QList<testsupport::PngChunk> capturePngChunksButData(const QByteArray &png) {
  QList<testsupport::PngChunk> kept;
  for (const testsupport::PngChunk &chunk : testsupport::pngChunks(png).value_or(QList<testsupport::PngChunk>{}))
    if (chunk.type != "IDAT") kept.append(chunk);
  return kept;
}

struct CapturePngCase {
  const char *name;
  QImage image;
};

std::vector<CapturePngCase> capturePngCases() {
  return {
      {"photo, many bands", capturePngPhoto({1200, 700}, QImage::Format_RGB32)},
      {"window, many bands", capturePngWindow({1400, 900})},
      {"alpha", capturePngPhoto({900, 500}, QImage::Format_ARGB32)},
      {"premultiplied alpha", capturePngPhoto({300, 200}, QImage::Format_ARGB32_Premultiplied)},
      {"one pixel", capturePngPhoto({1, 1}, QImage::Format_RGB32)},
      {"one row", capturePngPhoto({2000, 1}, QImage::Format_RGB32)},
      {"two columns, many bands", capturePngPhoto({2, 200000}, QImage::Format_RGB32)},
  };
}

}  // namespace

// Qt's PNG writer takes its compression on its own scale: a zlib level passed
// as is would be written uncompressed.
TEST(CapturePng, WritesAtTheChosenZlibLevelWithThePixelsUnchanged) {
  const QImage picture = capturePngPicture();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  QImageWriter writer(&buffer, "jpeg");
  CapturePng::configure(writer);
  ASSERT_TRUE(writer.write(picture)) << writer.errorString().toStdString();
  // Levels 2 to 5 share one class in the stream's header; level 3 lies there.
  EXPECT_EQ(testsupport::pngDeflateLevelClass(bytes), 1);
  EXPECT_LT(bytes.size(), picture.sizeInBytes() / 2);
  EXPECT_EQ(QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_RGB32), picture);
}

// The encoder's file reads back to the same pixels, with the same header,
// resolution and no other chunk than Qt's writer would give, at the road's
// level, and hardly larger: the bands start from the window before them.
TEST(CapturePng, EncodesAsQtsWriterWouldStoreThePicture) {
  for (const CapturePngCase &row : capturePngCases()) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(CapturePng::encodesDirectly(row.image));
    const QByteArray ours = CapturePng::encode(row.image);
    const QByteArray qts = capturePngQtBytes(row.image);
    ASSERT_FALSE(ours.isEmpty());
    ASSERT_TRUE(testsupport::pngChunks(ours).has_value());
    EXPECT_EQ(capturePngChunksButData(ours), capturePngChunksButData(qts));
    EXPECT_EQ(testsupport::pngDeflateLevelClass(ours), 1);
    const QImage read = QImage::fromData(ours, "PNG");
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.format(), QImage::fromData(qts, "PNG").format());
    const QImage::Format straight = row.image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    EXPECT_EQ(read.convertToFormat(straight), row.image.convertToFormat(straight));
    EXPECT_LE(double(ours.size()), double(qts.size()) * 1.02) << ours.size() << " against " << qts.size();
  }
}

// Pictures the encoder does not write (other depths and layouts, text, a
// colour space) are written by Qt's writer, whole.
TEST(CapturePng, LeavesOtherPicturesToQtsWriter) {
  QImage grey = capturePngPicture().convertToFormat(QImage::Format_Grayscale8);
  QImage indexed = capturePngPicture().convertToFormat(QImage::Format_Indexed8);
  QImage texted = capturePngPicture();
  texted.setText(QStringLiteral("Title"), QStringLiteral("Kept"));
  QImage profiled = capturePngPicture();
  profiled.setColorSpace(QColorSpace::DisplayP3);
  for (const QImage &image : {grey, indexed, texted, profiled}) {
    EXPECT_FALSE(CapturePng::encodesDirectly(image));
    EXPECT_TRUE(CapturePng::encode(image).isEmpty());
    const QByteArray bytes = capturePngWritten(image);
    EXPECT_EQ(bytes, capturePngQtBytes(image));
    const QImage read = QImage::fromData(bytes, "PNG");
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
  }
  EXPECT_EQ(QImage::fromData(capturePngWritten(texted), "PNG").text(QStringLiteral("Title")), QStringLiteral("Kept"));
}

TEST(CapturePng, ReportsAWriteThatFails) {
  QBuffer closed;
  const Result<void> written = CapturePng::write(closed, capturePngPicture());
  EXPECT_FALSE(written);
}
