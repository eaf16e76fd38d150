#include "platform/ScreenshotImageLoader.h"
#include "platform/HeifCodec.h"

#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QString folder() { return testsupport::sandboxHome() + QStringLiteral("/loader"); }

QUrl writeBytes(const QString &name, const QByteArray &bytes) {
  QDir().mkpath(folder());
  const QString path = folder() + QLatin1Char('/') + name;
  QFile file(path);
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(bytes);
  return QUrl::fromLocalFile(path);
}

// Left half red, right half blue: a rotation shows in where the red ends up.
QImage halves(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(0, 0, width / 2, height, Qt::red);
  painter.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
  return image;
}

QByteArray encoded(const QImage &image, const char *format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 95);
  return bytes;
}

// A JPEG whose EXIF block carries the orientation tag (6: turn 90° clockwise to show).
QByteArray jpegWithOrientation(const QImage &image, quint16 orientation) {
  QByteArray jpeg = encoded(image, "JPEG");
  QByteArray tiff("MM\0*\0\0\0\x08", 8);
  tiff += QByteArray("\0\x01", 2);                                        // one entry
  tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);                      // orientation, SHORT, 1 value
  tiff += char(orientation >> 8);
  tiff += char(orientation & 0xff);
  tiff += QByteArray("\0\0\0\0\0\0", 6);                                  // padding, no next IFD
  const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
  const int length = int(payload.size()) + 2;
  QByteArray segment("\xFF\xE1", 2);
  segment += char(length >> 8);
  segment += char(length & 0xff);
  segment += payload;
  jpeg.insert(2, segment);
  return jpeg;
}

bool isRed(QRgb pixel) { return qRed(pixel) > 200 && qBlue(pixel) < 60; }
bool isBlue(QRgb pixel) { return qBlue(pixel) > 200 && qRed(pixel) < 60; }

}  // namespace

TEST(ScreenshotImageLoader, ReadsSizeThumbnailAndImageOfAPng) {
  const QUrl file = writeBytes(QStringLiteral("wide.png"), encoded(halves(300, 100), "PNG"));
  EXPECT_EQ(ScreenshotImageLoader::imageSize(file), QSize(300, 100));
  const QImage full = ScreenshotImageLoader::fullResolutionImage(file);
  EXPECT_EQ(full.size(), QSize(300, 100));
  const QImage thumbnail = ScreenshotImageLoader::downsampledImage(file, 59.2);
  EXPECT_EQ(thumbnail.size(), QSize(60, 20));
  // Never enlarged.
  EXPECT_EQ(ScreenshotImageLoader::downsampledImage(file, 1000).size(), QSize(300, 100));
}

// A one-pixel checkerboard stored with a two-colour palette: a thumbnail a
// quarter its size is an even grey, not a dithered pattern of black and white.
struct PaletteCase {
  const char *name;
  QImage::Format format;
};

class PaletteThumbnail : public testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteThumbnail, IsScaledInFullColour) {
  QImage checker(400, 300, QImage::Format_RGB32);
  for (int y = 0; y < checker.height(); ++y)
    for (int x = 0; x < checker.width(); ++x) checker.setPixel(x, y, (x + y) % 2 ? 0xffffffff : 0xff000000);
  const QImage stored = checker.convertToFormat(GetParam().format, Qt::ThresholdDither);
  ASSERT_EQ(stored.format(), GetParam().format);
  const QUrl url = writeBytes(QStringLiteral("checker-%1.png").arg(QLatin1String(GetParam().name)), encoded(stored, "PNG"));

  const QImage thumbnail = ScreenshotImageLoader::downsampledImage(url, 100);
  ASSERT_EQ(thumbnail.size(), QSize(100, 75));
  for (const QPoint point : {QPoint(10, 10), QPoint(50, 37), QPoint(90, 60)}) {
    const int grey = qGray(thumbnail.pixel(point));
    EXPECT_GT(grey, 90) << point.x() << "," << point.y();
    EXPECT_LT(grey, 165) << point.x() << "," << point.y();
  }
}

INSTANTIATE_TEST_SUITE_P(ScreenshotImageLoader, PaletteThumbnail,
                         testing::Values(PaletteCase{"mono", QImage::Format_Mono},
                                         PaletteCase{"indexed", QImage::Format_Indexed8}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ScreenshotImageLoader, ContentDecidesTheFormatNotTheExtension) {
  const QUrl file = writeBytes(QStringLiteral("actually-a-jpeg.png"), encoded(halves(64, 32), "JPEG"));
  EXPECT_EQ(ScreenshotImageLoader::imageSize(file), QSize(64, 32));
  EXPECT_FALSE(ScreenshotImageLoader::fullResolutionImage(file).isNull());
}

TEST(ScreenshotImageLoader, OrientationTagGivesUprightSizeAndPixels) {
  const QUrl file = writeBytes(QStringLiteral("rotated.jpg"), jpegWithOrientation(halves(80, 40), 6));
  EXPECT_EQ(ScreenshotImageLoader::imageSize(file), QSize(40, 80));

  const QImage full = ScreenshotImageLoader::fullResolutionImage(file);
  ASSERT_EQ(full.size(), QSize(40, 80));
  // Turned a quarter clockwise: the stored left half (red) is now on top.
  EXPECT_TRUE(isRed(full.pixel(20, 10)));
  EXPECT_TRUE(isBlue(full.pixel(20, 70)));

  const QImage thumbnail = ScreenshotImageLoader::downsampledImage(file, 20);
  ASSERT_EQ(thumbnail.size(), QSize(10, 20));
  EXPECT_TRUE(isRed(thumbnail.pixel(5, 2)));
  EXPECT_TRUE(isBlue(thumbnail.pixel(5, 17)));
}

// A JPEG may carry megabytes of metadata before its picture (here 19 MB in
// 300 segments after the orientation tag). What lies past the metadata budget
// is not read; the orientation at the front still counts, and the picture
// comes out whole.
TEST(ScreenshotImageLoader, HugeJpegMetadataIsLeftUnreadAndThePictureStaysWhole) {
  QByteArray jpeg = jpegWithOrientation(halves(80, 40), 6);
  const QByteArray junk = QByteArray("Exif\0\0", 6) + QByteArray(65000, 'x');
  QByteArray segments;
  for (int i = 0; i < 300; ++i) {
    const int length = int(junk.size()) + 2;
    segments += QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xff) + junk;
  }
  // After SOI and the orientation segment.
  const int orientationEnd = 4 + ((uchar(jpeg[4]) << 8) | uchar(jpeg[5]));
  jpeg.insert(orientationEnd, segments);
  ASSERT_GT(jpeg.size(), ScreenshotImageLoader::kMaxJpegMetadataBytes);
  const QUrl file = writeBytes(QStringLiteral("metadata.jpg"), jpeg);

  EXPECT_EQ(ScreenshotImageLoader::imageSize(file), QSize(40, 80));
  EXPECT_EQ(ScreenshotImageLoader::decodableImageSize(file).valueOr(QSize()), QSize(40, 80));
  const QImage full = ScreenshotImageLoader::fullResolutionImage(file);
  ASSERT_EQ(full.size(), QSize(40, 80));
  EXPECT_TRUE(isRed(full.pixel(20, 10)));
  EXPECT_TRUE(isBlue(full.pixel(20, 70)));
  EXPECT_EQ(ScreenshotImageLoader::downsampledImage(file, 20).size(), QSize(10, 20));
}

// What the history takes in: a size from the header within bounds, and a
// picture that decodes.
TEST(ScreenshotImageLoader, OnlyImagesWithinBoundsThatDecodeAreTakenIn) {
  const QUrl good = writeBytes(QStringLiteral("good.png"), encoded(halves(64, 32), "PNG"));
  EXPECT_EQ(ScreenshotImageLoader::decodableImageSize(good).valueOr(QSize()), QSize(64, 32));
  const QUrl text = writeBytes(QStringLiteral("text.png"), "not an image at all");
  EXPECT_FALSE(ScreenshotImageLoader::boundedImageSize(text).ok());
  EXPECT_FALSE(ScreenshotImageLoader::decodableImageSize(text).ok());
  // A whole header, then a picture that does not decode.
  QByteArray broken = encoded(halves(64, 32), "PNG");
  const qsizetype data = broken.indexOf("IDAT");
  ASSERT_GT(data, 0);
  for (qsizetype i = data + 4; i < data + 24; ++i) broken[i] = 'x';
  const QUrl corrupt = writeBytes(QStringLiteral("corrupt.png"), broken);
  EXPECT_EQ(ScreenshotImageLoader::boundedImageSize(corrupt).valueOr(QSize()), QSize(64, 32)) << "the header alone looks fine";
  EXPECT_FALSE(ScreenshotImageLoader::decodableImageSize(corrupt).ok());
}

TEST(ScreenshotImageLoader, UnreadableFilesGiveNothing) {
  const QUrl missing = QUrl::fromLocalFile(folder() + QStringLiteral("/missing.png"));
  const QUrl text = writeBytes(QStringLiteral("notes.png"), "just some text, not an image");
  // A PNG cut off after its signature has no header to read a size from.
  const QUrl truncated = writeBytes(QStringLiteral("truncated.png"), encoded(halves(10, 10), "PNG").left(8));
  for (const QUrl &file : {missing, text, truncated, QUrl(QStringLiteral("https://example.com/a.png"))}) {
    SCOPED_TRACE(file.toString().toStdString());
    EXPECT_FALSE(ScreenshotImageLoader::imageSize(file).has_value());
    EXPECT_TRUE(ScreenshotImageLoader::fullResolutionImage(file).isNull());
    EXPECT_TRUE(ScreenshotImageLoader::downsampledImage(file, 100).isNull());
  }
}

struct MaxPixelCase {
  const char *name;
  double requested;
  int side;
};

class ThumbnailSide : public testing::TestWithParam<MaxPixelCase> {};

TEST_P(ThumbnailSide, IsTheCeilingAndAtLeastOne) {
  EXPECT_EQ(ScreenshotImageLoader::thumbnailMaxPixelSize(GetParam().requested), GetParam().side);
}

INSTANTIATE_TEST_SUITE_P(Requests, ThumbnailSide,
                         testing::Values(MaxPixelCase{"below_one", 0.4, 1}, MaxPixelCase{"zero", 0, 1},
                                         MaxPixelCase{"negative", -5, 1}, MaxPixelCase{"fraction", 519.2, 520},
                                         MaxPixelCase{"whole", 256, 256},
                                         MaxPixelCase{"not_a_number", std::numeric_limits<double>::quiet_NaN(), 1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ScreenshotImageLoader, ThumbnailOfOnePixelForTinyRequests) {
  const QUrl file = writeBytes(QStringLiteral("tiny-request.png"), encoded(halves(50, 10), "PNG"));
  const QImage thumbnail = ScreenshotImageLoader::downsampledImage(file, 0.4);
  EXPECT_EQ(thumbnail.size(), QSize(1, 1));
}

TEST(ScreenshotImageLoader, ReadsHeicThroughLibheif) {
  const auto bytes = HeifCodec::encode(halves(97, 41), 90);
  ASSERT_TRUE(bytes.has_value());
  const QUrl file = writeBytes(QStringLiteral("capture.heic"), *bytes);
  EXPECT_EQ(ScreenshotImageLoader::imageSize(file), QSize(97, 41));
  const QImage full = ScreenshotImageLoader::fullResolutionImage(file);
  ASSERT_EQ(full.size(), QSize(97, 41));
  EXPECT_TRUE(isRed(full.pixel(10, 20)));
  EXPECT_TRUE(isBlue(full.pixel(90, 20)));
  const QImage thumbnail = ScreenshotImageLoader::downsampledImage(file, 48.5);
  EXPECT_EQ(thumbnail.width(), 49);
  EXPECT_NEAR(thumbnail.height(), 20.7, 1.0);
}

TEST(ScreenshotImageLoader, HeicRotationIsApplied) {
  // 64 x 32 stored, with a container rotation of a quarter turn clockwise.
  const QUrl file = QUrl::fromLocalFile(testsupport::dataPath(QStringLiteral("capture/rotated-quarter.heic")));
  EXPECT_EQ(ScreenshotImageLoader::imageSize(file), QSize(32, 64));
  const QImage full = ScreenshotImageLoader::fullResolutionImage(file);
  ASSERT_EQ(full.size(), QSize(32, 64));
  EXPECT_TRUE(isRed(full.pixel(16, 8)));
  EXPECT_TRUE(isBlue(full.pixel(16, 56)));
}
