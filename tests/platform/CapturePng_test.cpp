#include "platform/CapturePng.h"

#include "support/PngChunks.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace {

QImage capturePngPicture() {
  QImage image(320, 200, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x % 256, (x * y) % 256, y % 256));
  return image;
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
