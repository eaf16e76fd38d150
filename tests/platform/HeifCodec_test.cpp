#include "platform/HeifCodec.h"
#include "platform/HeifCodecModule.h"
#include "support/RefusedModule.h"
#include "support/TestEnvironment.h"

#include <QColor>

#include <gtest/gtest.h>

namespace {

QImage heifTestHalves() {
  QImage image(64, 48, QImage::Format_RGB888);
  image.fill(QColor(200, 40, 30));
  for (int y = 0; y < image.height(); ++y)
    for (int x = image.width() / 2; x < image.width(); ++x) image.setPixelColor(x, y, QColor(20, 60, 210));
  return image;
}

QByteArray heifTestHead(const char *boxType, const char *brand) {
  QByteArray head("\0\0\0\x18", 4);
  head += QByteArray(boxType, 4) + QByteArray(brand, 4) + QByteArray(20, '\0');
  return head;
}

struct HeifSniffCase {
  const char *name;
  QByteArray head;
  bool heif;
};

class HeifSniff : public testing::TestWithParam<HeifSniffCase> {};

}  // namespace

// Telling a HEIF file apart happens without the codec, on every image opened.
TEST_P(HeifSniff, TellsHeifBrandsFromOtherFiles) {
  const testsupport::RefusedModule refused(kHeifModuleName);
  EXPECT_EQ(HeifCodec::looksLikeHeif(GetParam().head), GetParam().heif);
}

INSTANTIATE_TEST_SUITE_P(
    Heads, HeifSniff,
    testing::Values(HeifSniffCase{"heic", heifTestHead("ftyp", "heic"), true},
                    HeifSniffCase{"heix", heifTestHead("ftyp", "heix"), true},
                    HeifSniffCase{"avif", heifTestHead("ftyp", "avif"), true},
                    HeifSniffCase{"sequence", heifTestHead("ftyp", "hevc"), true},
                    HeifSniffCase{"multi_image", heifTestHead("ftyp", "msf1"), true},
                    // A plain image container may hold any codec: only its compatible brands would tell.
                    HeifSniffCase{"bare_container", heifTestHead("ftyp", "mif1"), false},
                    HeifSniffCase{"mp4_video", heifTestHead("ftyp", "isom"), false},
                    HeifSniffCase{"quicktime", heifTestHead("ftyp", "qt  "), false},
                    HeifSniffCase{"other_box", heifTestHead("moov", "heic"), false},
                    HeifSniffCase{"short", heifTestHead("ftyp", "heic").left(11), false},
                    HeifSniffCase{"png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false}),
    [](const testing::TestParamInfo<HeifSniffCase> &info) { return std::string(info.param.name); });

TEST(HeifCodec, EncodedImageReadsBackFromBytesAndFile) {
  const auto bytes = HeifCodec::encode(heifTestHalves(), 92);
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(HeifCodec::looksLikeHeif(bytes->left(32)));
  const QString path = testsupport::sandboxHome() + QStringLiteral("/halves.heic");
  testsupport::writeFile(path, *bytes);

  EXPECT_EQ(HeifCodec::imageSize(path), QSize(64, 48));
  for (const QImage &read : {HeifCodec::readImage(*bytes), HeifCodec::readImage(path)}) {
    ASSERT_EQ(read.size(), QSize(64, 48));
    const QColor left = read.pixelColor(8, 24);
    const QColor right = read.pixelColor(56, 24);
    EXPECT_NEAR(left.red(), 200, 12);
    EXPECT_NEAR(left.blue(), 30, 12);
    EXPECT_NEAR(right.red(), 20, 12);
    EXPECT_NEAR(right.blue(), 210, 12);
  }
}

TEST(HeifCodec, UndecodableInputGivesNothing) {
  const QByteArray notHeif = heifTestHead("ftyp", "heic") + QByteArray(200, 'x');
  EXPECT_TRUE(HeifCodec::readImage(notHeif).isNull());
  const QString path = testsupport::sandboxHome() + QStringLiteral("/broken.heic");
  testsupport::writeFile(path, notHeif);
  EXPECT_FALSE(HeifCodec::imageSize(path));
  EXPECT_TRUE(HeifCodec::readImage(path).isNull());
  EXPECT_FALSE(HeifCodec::encode(QImage(), 80));
}

// Without its codec module a HEIF image is one that cannot be read or
// written, as a damaged one is; it comes back when the module does.
TEST(HeifCodec, WithoutItsModuleImagesCannotBeReadOrWritten) {
  const auto bytes = HeifCodec::encode(heifTestHalves(), 80);
  ASSERT_TRUE(bytes);
  const QString path = testsupport::sandboxHome() + QStringLiteral("/refused.heic");
  testsupport::writeFile(path, *bytes);
  {
    const testsupport::RefusedModule refused(kHeifModuleName);
    EXPECT_TRUE(HeifCodec::looksLikeHeif(*bytes));
    EXPECT_FALSE(HeifCodec::imageSize(path));
    EXPECT_TRUE(HeifCodec::readImage(path).isNull());
    EXPECT_TRUE(HeifCodec::readImage(*bytes).isNull());
    EXPECT_FALSE(HeifCodec::encode(heifTestHalves(), 80));
  }
  EXPECT_EQ(HeifCodec::readImage(path).size(), QSize(64, 48));
}
