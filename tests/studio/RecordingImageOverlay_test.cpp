#include "studio/lanes/RecordingImageOverlay.h"

#include "platform/JsonReader.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace {

// A 2 × 2 GIF whose frame k is filled with palette colour k and shown for
// delays[k] hundredths of a second (negative: no delay given at all).
QByteArray tinyGif(const std::vector<int> &delays) {
  QByteArray gif("GIF89a");
  const auto u16 = [&](int value) {
    gif.append(char(value & 0xFF));
    gif.append(char((value >> 8) & 0xFF));
  };
  u16(2);
  u16(2);
  gif.append(char(0x81));  // a global table of four colours
  gif.append('\0');
  gif.append('\0');
  for (const char *rgb : {"\xFF\x00\x00", "\x00\xFF\x00", "\x00\x00\xFF", "\xFF\xFF\xFF"}) gif.append(rgb, 3);
  gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
  for (std::size_t frame = 0; frame < delays.size(); ++frame) {
    if (delays[frame] >= 0) {
      gif.append("\x21\xF9\x04\x00", 4);
      u16(delays[frame]);
      gif.append("\x00\x00", 2);
    }
    gif.append(char(0x2C));
    u16(0);
    u16(0);
    u16(2);
    u16(2);
    gif.append('\0');
    gif.append(char(2));  // minimum code size
    // Codes of 3 bits, a clear code before every pair so the width never grows:
    // clear, p, p, clear, p, p, end.
    const int p = int(frame % 4);
    const int codes[] = {4, p, p, 4, p, p, 5};
    quint32 bits = 0;
    for (int i = 0; i < 7; ++i) bits |= quint32(codes[i]) << (3 * i);
    gif.append(char(3));
    gif.append(char(bits & 0xFF));
    gif.append(char((bits >> 8) & 0xFF));
    gif.append(char((bits >> 16) & 0xFF));
    gif.append('\0');
  }
  gif.append(char(0x3B));
  return gif;
}

QString writeFixture(const QString &name, const QByteArray &bytes) {
  const QString path = testsupport::sandboxHome() + QLatin1Char('/') + name;
  testsupport::writeFile(path, bytes);
  return path;
}

TEST(ImageOverlayJson, DefaultsAndStrictTypes) {
  JsonReader reader;
  const auto decoded =
      RecordingImageOverlay::fromJson(QJsonObject{{"fileName", "cat.gif"}, {"start", 1}, {"end", 2}}, reader);
  ASSERT_TRUE(decoded);
  RecordingImageOverlay expected;
  expected.id = decoded->id;
  expected.fileName = expected.displayName = QStringLiteral("cat.gif");
  expected.start = 1;
  expected.end = 2;
  EXPECT_EQ(*decoded, expected);
  EXPECT_FALSE(decoded->id.isNull());
  EXPECT_FALSE(RecordingImageOverlay::fromJson(QJsonObject{{"start", 1}, {"end", 2}}, reader));
  EXPECT_FALSE(RecordingImageOverlay::fromJson(
      QJsonObject{{"fileName", "cat.gif"}, {"start", 1}, {"end", 2}, {"isAnimated", "yes"}}, reader));
  const auto loud =
      RecordingImageOverlay::fromJson(QJsonObject{{"fileName", "c"}, {"start", 1}, {"end", 2}, {"opacity", 3}}, reader);
  EXPECT_EQ(loud->opacity, 3);
  RecordingImageOverlay full = expected;
  full.center = {0.2, 0.7};
  full.isAnimated = true;
  full.rotation = 15;
  EXPECT_EQ(full.toJson().size(), 15);
  EXPECT_EQ(RecordingImageOverlay::fromJson(full.toJson(), reader), full);
}

TEST(OverlayImage, AnimatedFramesLoopByTheirDelays) {
  const auto picture = RecordingOverlayImage::decode(writeFixture(QStringLiteral("delays.gif"), tinyGif({5, 0, 20})));
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->frames().size(), 3u);
  ASSERT_EQ(picture->frameEnds().size(), 3u);
  EXPECT_NEAR(picture->frameEnds()[0], 0.05, 1e-9);
  EXPECT_NEAR(picture->frameEnds()[1], 0.15, 1e-9);
  EXPECT_NEAR(picture->frameEnds()[2], 0.35, 1e-9);
  EXPECT_NEAR(picture->loopDuration(), 0.35, 1e-9);
  const auto colourAt = [&](double t) { return QColor(picture->frame(t).pixel(0, 0)); };
  EXPECT_EQ(colourAt(0), QColor(Qt::red));
  EXPECT_EQ(colourAt(0.05), QColor(Qt::green));
  EXPECT_EQ(colourAt(0.34), QColor(Qt::blue));
  EXPECT_EQ(colourAt(0.36), QColor(Qt::red));
  EXPECT_EQ(colourAt(-0.2), QColor(Qt::red));

  const auto fast = RecordingOverlayImage::decode(writeFixture(QStringLiteral("fast.gif"), tinyGif({2, 2})));
  ASSERT_TRUE(fast);
  EXPECT_NEAR(fast->loopDuration(), 0.04, 1e-9);
}

TEST(OverlayImage, StillPhotosAreBoundedAndUpright) {
  QImage photo(4000, 3000, QImage::Format_RGB32);
  photo.fill(Qt::darkCyan);
  const QString landscape = testsupport::sandboxHome() + QStringLiteral("/photo.jpg");
  ASSERT_TRUE(photo.save(landscape, "JPEG", 60));
  const auto still = RecordingOverlayImage::decode(landscape);
  ASSERT_TRUE(still);
  EXPECT_EQ(still->frames().size(), 1u);
  EXPECT_EQ(still->frames().front().size(), QSize(1600, 1200));
  EXPECT_EQ(still->frameEnds(), std::vector<double>{0});
  EXPECT_EQ(still->loopDuration(), 0);
  EXPECT_NEAR(still->aspect(), 4.0 / 3.0, 1e-9);
  EXPECT_EQ(&still->frame(123), &still->frames().front());

  const QString turned = testsupport::sandboxHome() + QStringLiteral("/turned.jpg");
  QImageWriter writer(turned, "jpeg");
  writer.setTransformation(QImageIOHandler::TransformationRotate90);
  ASSERT_TRUE(writer.write(QImage(400, 300, QImage::Format_RGB32)));
  const auto upright = RecordingOverlayImage::decode(turned);
  ASSERT_TRUE(upright);
  EXPECT_LT(upright->aspect(), 1);
}

TEST(OverlayImage, WebPThroughTheImageFormatsPlugin) {
  ASSERT_TRUE(QImageWriter::supportedImageFormats().contains("webp")) << "qt6-image-formats-plugins is missing";
  QImage still(300, 200, QImage::Format_ARGB32);
  still.fill(Qt::magenta);
  const QString path = testsupport::sandboxHome() + QStringLiteral("/still.webp");
  ASSERT_TRUE(still.save(path, "WEBP"));
  const auto picture = RecordingOverlayImage::decode(path);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->frames().size(), 1u);
  EXPECT_NEAR(picture->aspect(), 1.5, 1e-9);
}

TEST(OverlayImage, ByteBudgetsBoundAnimationsAndTheStore) {
  const QString gif = writeFixture(QStringLiteral("many.gif"), tinyGif({10, 10, 10, 10}));
  // Room for two 2 × 2 frames of 16 bytes each.
  const auto bounded = RecordingOverlayImage::decode(gif, 32);
  ASSERT_TRUE(bounded);
  EXPECT_EQ(bounded->frames().size(), 2u);

  RecordingOverlayImageStore store(70);
  const QString other = writeFixture(QStringLiteral("other.gif"), tinyGif({10, 10, 10}));
  ASSERT_TRUE(store.image(gif));
  ASSERT_TRUE(store.image(other));
  // 64 + 48 bytes do not fit 70: the older picture went.
  EXPECT_FALSE(store.cached(gif));
  EXPECT_TRUE(store.cached(other));
  EXPECT_LE(store.byteCount(), 70);
}

TEST(OverlayImageStore, DecodesOnceAndRemembersNoFailure) {
  RecordingOverlayImageStore store;
  const QString gif = writeFixture(QStringLiteral("once.gif"), tinyGif({10}));
  const auto first = store.image(gif);
  const auto second = store.image(gif);
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second);
  EXPECT_EQ(store.decodeCount(), 1);
  const QString missing = testsupport::sandboxHome() + QStringLiteral("/missing.png");
  EXPECT_FALSE(store.image(missing));
  EXPECT_FALSE(store.image(missing));
  EXPECT_EQ(store.decodeCount(), 3);
  EXPECT_FALSE(store.cached(missing));
}

}  // namespace
