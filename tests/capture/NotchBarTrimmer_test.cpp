#include "capture/NotchBarTrimmer.h"

#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

using NotchBarTrimmer::ScreenMetrics;

namespace {

constexpr quint32 kDisplay = 7;

class NotchBarTrimmerTest : public testing::Test {
protected:
  // The file outlives a test when the tests share a process.
  void SetUp() override { defaults.remove(QStringLiteral("trimFullscreenMenuBar")); }

  // A display with a housing of `inset` points on a frame `height` points high.
  static NotchBarTrimmer::MetricsLookup display(double inset, double height) {
    return [=](quint32 id) -> std::optional<ScreenMetrics> {
      if (id != kDisplay) return std::nullopt;
      return ScreenMetrics{inset, height};
    };
  }

  // Black rows on top of grey ones; row y's grey level is y % 200 + 40 below the black.
  static QImage capture(int width, int height, int blackRows) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
      const int level = y < blackRows ? 0 : y % 200 + 40;
      for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(level, level, level));
    }
    return image;
  }

  std::optional<QImage> trim(const QImage &image, const NotchBarTrimmer::MetricsLookup &metrics) {
    return NotchBarTrimmer::trimmingEmptyMenuBar(image, kDisplay, defaults, metrics);
  }

  UserDefaults defaults{QDir(testsupport::sandboxHome()).filePath(QStringLiteral("trim-defaults.json"))};
};

TEST_F(NotchBarTrimmerTest, CutsABlackStripAndTheSeamBelowIt) {
  // 800 pixels of a 400-point display with a 30-point housing: a 60-row strip.
  const QImage image = capture(500, 800, 60);
  const auto trimmed = trim(image, display(30, 400));
  ASSERT_TRUE(trimmed.has_value());
  EXPECT_EQ(trimmed->size(), QSize(500, 738));
  EXPECT_EQ(trimmed->pixel(0, 0), image.pixel(0, 62));
  EXPECT_EQ(trimmed->pixel(499, 737), image.pixel(499, 799));
  EXPECT_TRUE(NotchBarTrimmer::mayTrim(kDisplay, defaults, display(30, 400)));
}

TEST_F(NotchBarTrimmerTest, LeavesTheImageAloneWithoutAHousingOrAMatchingDisplay) {
  const QImage image = capture(200, 400, 400);
  EXPECT_FALSE(trim(image, display(0, 400)).has_value());
  EXPECT_FALSE(NotchBarTrimmer::mayTrim(kDisplay, defaults, display(0, 400)));
  EXPECT_FALSE(trim(image, display(30, 0)).has_value());
  EXPECT_FALSE(trim(image, display(std::nan(""), 400)).has_value());
  EXPECT_FALSE(NotchBarTrimmer::trimmingEmptyMenuBar(image, kDisplay + 1, defaults, display(30, 400)).has_value());
  EXPECT_FALSE(trim(QImage(), display(30, 400)).has_value());
}

TEST_F(NotchBarTrimmerTest, TheSettingTurnsTrimmingOff) {
  const QImage image = capture(200, 400, 60);
  ASSERT_TRUE(trim(image, display(30, 400)).has_value());
  defaults.setBool(QStringLiteral("trimFullscreenMenuBar"), false);
  EXPECT_FALSE(trim(image, display(30, 400)).has_value());
  EXPECT_FALSE(NotchBarTrimmer::mayTrim(kDisplay, defaults, display(30, 400)));
}

TEST_F(NotchBarTrimmerTest, AStripAsTallAsTheImageIsNeverCut) {
  EXPECT_FALSE(trim(capture(100, 100, 100), display(400, 400)).has_value());
  EXPECT_FALSE(trim(capture(100, 100, 100), display(500, 400)).has_value());
  // A strip that rounds to no rows.
  EXPECT_FALSE(trim(capture(100, 100, 100), display(1, 400)).has_value());
}

TEST_F(NotchBarTrimmerTest, StripHeightRoundsHalvesAwayFromZero) {
  // 10 pixels of a 4-point display with a 1-point housing: 2.5 rows, so 3.
  const auto trimmed = trim(capture(100, 10, 3), display(1, 4));
  ASSERT_TRUE(trimmed.has_value());
  EXPECT_EQ(trimmed->height(), 10 - 5);
}

TEST_F(NotchBarTrimmerTest, AllowsTwoTenthsOfAPercentOfNonBlackPixels) {
  // A 1000 x 60 strip holds 60000 pixels; 120 of them may be lit.
  QImage image = capture(1000, 800, 60);
  for (int i = 0; i < 120; ++i) image.setPixel(i * 8, i % 60, qRgb(255, 255, 255));
  EXPECT_TRUE(trim(image, display(30, 400)).has_value());
  image.setPixel(999, 59, qRgb(15, 0, 0));
  EXPECT_FALSE(trim(image, display(30, 400)).has_value());
}

TEST_F(NotchBarTrimmerTest, BlackMeansEachChannelAtMostFourteen) {
  // A strip of 5 x 10 = 50 pixels allows none.
  QImage image = capture(10, 100, 5);
  image.setPixel(3, 2, qRgb(14, 14, 14));
  EXPECT_TRUE(trim(image, display(5, 100)).has_value());
  image.setPixel(4, 2, qRgb(15, 0, 0));
  EXPECT_FALSE(trim(image, display(5, 100)).has_value());
  image.setPixel(4, 2, qRgb(0, 0, 15));
  EXPECT_FALSE(trim(image, display(5, 100)).has_value());
}

TEST_F(NotchBarTrimmerTest, TransparentPixelsCountAsBlack) {
  QImage image = capture(100, 200, 0).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x) image.setPixel(x, y, qRgba(255, 255, 255, 0));
  const auto trimmed = trim(image, display(10, 100));
  ASSERT_TRUE(trimmed.has_value());
  EXPECT_EQ(trimmed->height(), 200 - 22);
}

}  // namespace
