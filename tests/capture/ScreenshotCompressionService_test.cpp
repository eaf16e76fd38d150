#include "capture/ScreenshotCompressionService.h"

#include "platform/ScreenshotImageLoader.h"
#include "platform/AppPaths.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::readFile;
using testsupport::writeFile;


class CompressionTest : public testing::Test {
protected:
  QTemporaryDir sandbox{testsupport::sandboxHome() + QStringLiteral("/compress-XXXXXX")};

  QUrl save(const QString &name, const QImage &image) const {
    const QString path = sandbox.path() + QLatin1Char('/') + name;
    image.save(path, "PNG");
    return QUrl::fromLocalFile(path);
  }
  // Left half transparent, right half opaque red.
  QUrl halfTransparent() const {
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(20, 0, 20, 20, Qt::red);
    return save(QStringLiteral("shadowed.png"), image);
  }
  QUrl noisy() const {
    QImage image(64, 64, QImage::Format_RGB32);
    QRandomGenerator random(3);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) image.setPixel(x, y, random.generate() | 0xff000000u);
    return save(QStringLiteral("noise.png"), image);
  }
  static QString compressedFolder() { return AppPaths::temporaryDirectory() + QStringLiteral("/CompressedImages"); }
};

}  // namespace

TEST_F(CompressionTest, TransparentAreasBecomeWhiteInTheJpeg) {
  const QUrl source = halfTransparent();
  const QByteArray before = readFile(source.toLocalFile());
  const auto result = ScreenshotCompressionService::compressToTemporaryJPEG(source, 0.75);
  ASSERT_TRUE(result.ok()) << result.error().message.toStdString();
  const QImage jpeg = ScreenshotImageLoader::fullResolutionImage(result.value().outputURL);
  ASSERT_EQ(jpeg.size(), QSize(40, 20));
  const QColor left = jpeg.pixelColor(5, 10);
  EXPECT_GT(left.red(), 240);
  EXPECT_GT(left.green(), 240);
  EXPECT_GT(left.blue(), 240);
  const QColor right = jpeg.pixelColor(35, 10);
  EXPECT_GT(right.red(), 200);
  EXPECT_LT(right.green(), 60);

  EXPECT_EQ(readFile(source.toLocalFile()), before) << "the source is never changed";
  EXPECT_EQ(result.value().originalByteCount, before.size());
  EXPECT_EQ(result.value().compressedByteCount, QFileInfo(result.value().outputURL.toLocalFile()).size());
}

TEST_F(CompressionTest, CopiesLiveInThePrivateTemporaryFolderUnderFreshNames) {
  const QUrl source = halfTransparent();
  const auto first = ScreenshotCompressionService::compressToTemporaryJPEG(source, 0.75);
  const auto second = ScreenshotCompressionService::compressToTemporaryJPEG(source, 0.75);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_NE(first.value().outputURL, second.value().outputURL);
  for (const QUrl &url : {first.value().outputURL, second.value().outputURL}) {
    EXPECT_TRUE(AppPaths::isInside(url.toLocalFile(), compressedFolder()));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^shadowed-compressed-[0-9A-F]{6}\\.jpg$")).match(url.fileName()).hasMatch())
        << url.fileName().toStdString();
  }
  EXPECT_TRUE(AppPaths::isInside(compressedFolder(), AppPaths::temporaryDirectory()));
}

struct CompressionQualityCase {
  const char *name;
  double requested;
  double same;
};

class CompressionQuality : public CompressionTest, public testing::WithParamInterface<CompressionQualityCase> {};

TEST_P(CompressionQuality, IsClamped) {
  const QUrl source = noisy();
  const auto a = ScreenshotCompressionService::compressToTemporaryJPEG(source, GetParam().requested);
  const auto b = ScreenshotCompressionService::compressToTemporaryJPEG(source, GetParam().same);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(readFile(a.value().outputURL.toLocalFile()), readFile(b.value().outputURL.toLocalFile()));
}

INSTANTIATE_TEST_SUITE_P(Requests, CompressionQuality,
                         testing::Values(CompressionQualityCase{"zero", 0.0, 0.1}, CompressionQualityCase{"above_one", 1.5, 1.0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CompressionTest, AnUnreadableSourceLeavesNoCopy) {
  const QString path = sandbox.path() + QStringLiteral("/text.png");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("no image here");
  file.close();
  const auto result = ScreenshotCompressionService::compressToTemporaryJPEG(QUrl::fromLocalFile(path), 0.75);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind<ScreenshotFileError::Kind>(), ScreenshotFileError::Kind::corruptFile);
  EXPECT_TRUE(QDir(compressedFolder()).entryList({QStringLiteral("text-compressed-*")}, QDir::Files).isEmpty());

  const auto missing = ScreenshotCompressionService::compressToTemporaryJPEG(QUrl::fromLocalFile(path + QStringLiteral("x")), 0.75);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().kind<ScreenshotFileError::Kind>(), ScreenshotFileError::Kind::noSuchFile);
}

TEST(ScreenshotCompressionService, FlatteningAnEmptyImageFails) {
  EXPECT_EQ(ScreenshotCompressionService::flattenedJPEGImage(QImage()).error().kind<ScreenshotFileError::Kind>(), ScreenshotFileError::Kind::corruptFile);
  const auto flattened = ScreenshotCompressionService::flattenedJPEGImage(QImage(3, 2, QImage::Format_ARGB32));
  ASSERT_TRUE(flattened.ok());
  EXPECT_FALSE(flattened.value().hasAlphaChannel());
}

struct SavingsCase {
  const char *name;
  qint64 original;
  qint64 compressed;
  int percent;
};

class CompressionSavings : public testing::TestWithParam<SavingsCase> {};

TEST_P(CompressionSavings, RoundsHalvesAwayFromZeroAndNeverGoesNegative) {
  const ScreenshotCompressionResult result{QUrl(), GetParam().original, GetParam().compressed};
  EXPECT_EQ(result.savingsPercent(), GetParam().percent);
  const QString summary = result.displaySummary();
  const QString size = QLocale().formattedDataSize(GetParam().compressed, 1, QLocale::DataSizeSIFormat);
  if (GetParam().percent < 1)
    EXPECT_EQ(summary, size);
  else
    EXPECT_EQ(summary, QStringLiteral("%1, %2% smaller").arg(size).arg(GetParam().percent));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CompressionSavings,
                         testing::Values(SavingsCase{"one_percent", 1000, 990, 1}, SavingsCase{"below_half", 1000, 996, 0},
                                         SavingsCase{"rounds_up", 1000, 994, 1}, SavingsCase{"larger_copy", 1000, 1200, 0},
                                         SavingsCase{"empty_original", 0, 10, 0}, SavingsCase{"half_rounds_away", 1000, 5, 100},
                                         SavingsCase{"megabytes", 4'000'000, 1'000'000, 75}),
                         [](const auto &info) { return std::string(info.param.name); });
