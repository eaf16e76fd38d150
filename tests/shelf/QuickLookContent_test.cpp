#include "shelf/QuickLookContent.h"

#include "platform/ScreenshotImageLoader.h"
#include "media/TestMovie.h"
#include "shelf/PinnedScreenshotLayout.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <limits>

namespace {

const QuickLookContent::ImageReading kQuickLookReading{&ScreenshotImageLoader::imageSize,
                                                       &ScreenshotImageLoader::downsampledImage};

QString quickLookFile(const QString &name) {
  const QString folder = testsupport::sandboxHome() + QStringLiteral("/quicklook");
  QDir().mkpath(folder);
  return folder + QLatin1Char('/') + name;
}

QUrl stillFile(const QString &name, QSize size) {
  const QString path = quickLookFile(name);
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  EXPECT_TRUE(image.save(path, "PNG"));
  return QUrl::fromLocalFile(path);
}

TEST(QuickLookContent, ReadsAStillWithItsSizeTypeAndBytes) {
  const QUrl url = stillFile(QStringLiteral("still.png"), QSize(640, 400));
  const auto content = QuickLookContent::load(url, kQuickLookReading);
  ASSERT_TRUE(content);
  EXPECT_FALSE(content->isVideo);
  EXPECT_EQ(content->pixelSize, QSizeF(640, 400));
  EXPECT_EQ(content->dimensions(), QStringLiteral("640 \u00d7 400"));
  EXPECT_EQ(content->image.size(), QSize(640, 400)) << "a small still is decoded at its own size";
  EXPECT_EQ(content->detail, QStringLiteral("PNG \u00b7 ") + QuickLookLayout::sizeText(QFileInfo(url.toLocalFile()).size()));
}

TEST(QuickLookContent, DecodesLargeStillsAtMostFourThousandPixelsWide) {
  const auto content = QuickLookContent::load(stillFile(QStringLiteral("wide.png"), QSize(5000, 1000)), kQuickLookReading);
  ASSERT_TRUE(content);
  EXPECT_EQ(content->pixelSize, QSizeF(5000, 1000));
  EXPECT_EQ(content->image.size(), QSize(4096, 819));
}

TEST(QuickLookContent, ReadsAMovieAsItIsShown) {
  testmovie::Recipe recipe;
  recipe.rotation = 90;
  recipe.seconds = 3;
  const QString path = quickLookFile(QStringLiteral("portrait.mov"));
  QString error;
  ASSERT_TRUE(testmovie::write(path, recipe, &error)) << error.toStdString();
  const auto content = QuickLookContent::load(QUrl::fromLocalFile(path), kQuickLookReading);
  ASSERT_TRUE(content);
  EXPECT_TRUE(content->isVideo);
  EXPECT_TRUE(content->image.isNull());
  EXPECT_EQ(content->dimensions(), QStringLiteral("96 \u00d7 160")) << "a portrait recording reports its upright size";
  EXPECT_TRUE(content->detail.startsWith(QStringLiteral("MOV \u00b7 0:03 \u00b7 "))) << content->detail.toStdString();
}

TEST(QuickLookContent, AFileWithoutAnExtensionHasNoType) {
  const QString path = quickLookFile(QStringLiteral("noextension"));
  ASSERT_TRUE(QImage(stillFile(QStringLiteral("source.png"), QSize(20, 20)).toLocalFile()).save(path, "PNG"));
  const auto content = QuickLookContent::load(QUrl::fromLocalFile(path), kQuickLookReading);
  ASSERT_TRUE(content);
  EXPECT_TRUE(content->detail.startsWith(QStringLiteral(" \u00b7 "))) << content->detail.toStdString();
}

TEST(QuickLookContent, RefusesWhatCannotBePreviewed) {
  testsupport::writeFile(quickLookFile(QStringLiteral("broken.png")), "not an image");
  testsupport::writeFile(quickLookFile(QStringLiteral("broken.mov")), "not a movie");
  EXPECT_FALSE(QuickLookContent::load(QUrl::fromLocalFile(quickLookFile(QStringLiteral("broken.png"))), kQuickLookReading));
  EXPECT_FALSE(QuickLookContent::load(QUrl::fromLocalFile(quickLookFile(QStringLiteral("broken.mov"))), kQuickLookReading));
  EXPECT_FALSE(QuickLookContent::load(QUrl::fromLocalFile(quickLookFile(QStringLiteral("missing.png"))), kQuickLookReading));
  // A still whose pixels would not fit the decoding limit is refused before any is decoded.
  bool decoded = false;
  const QuickLookContent::ImageReading huge{[](const QUrl &) { return std::optional<QSize>(QSize(20000, 20000)); },
                                            [&](const QUrl &, double) {
                                              decoded = true;
                                              return QImage(1, 1, QImage::Format_RGB32);
                                            }};
  EXPECT_FALSE(QuickLookContent::load(QUrl::fromLocalFile(quickLookFile(QStringLiteral("still.png"))), huge));
  EXPECT_FALSE(decoded);
}

struct DurationRow {
  const char *name;
  std::optional<double> seconds;
  const char *text;
};

class QuickLookDuration : public testing::TestWithParam<DurationRow> {};

TEST_P(QuickLookDuration, ShowsMinutesAndSeconds) {
  EXPECT_EQ(QuickLookLayout::durationText(GetParam().seconds), QString::fromUtf8(GetParam().text));
}

const DurationRow kDurationRows[] = {
    {"zero", 0.0, "0:00"},
    {"unreadable_counts_as_zero", std::nullopt, "0:00"},
    {"seconds_are_truncated", 42.9, "0:42"},
    {"minutes_are_not_folded_into_hours", 75 * 60 + 3, "75:03"},
    {"not_a_number", std::numeric_limits<double>::quiet_NaN(), "\u2014"},
    {"infinite", std::numeric_limits<double>::infinity(), "\u2014"},
};
INSTANTIATE_TEST_SUITE_P(Lengths, QuickLookDuration, testing::ValuesIn(kDurationRows),
                         [](const auto &info) { return std::string(info.param.name); });

struct QuickLookSizeRow {
  const char *name;
  QSizeF pixels;
  double scale;
  QSizeF visible;
  QSizeF panel;
};

class QuickLookPanelSize : public testing::TestWithParam<QuickLookSizeRow> {};

TEST_P(QuickLookPanelSize, FitsThePictureAndTheChrome) {
  QuickLookContent content;
  content.pixelSize = GetParam().pixels;
  const QSizeF size = QuickLookLayout::panelSize(content, GetParam().visible, GetParam().scale);
  EXPECT_NEAR(size.width(), GetParam().panel.width(), 0.01);
  EXPECT_NEAR(size.height(), GetParam().panel.height(), 0.01);
}

const QuickLookSizeRow kQuickLookSizeRows[] = {
    {"tiny_still_gets_the_minimum", {10, 10}, 2, {1512, 944}, {380, 260}},
    {"retina_still_at_its_point_size", {3000, 2000}, 2, {3000, 3000}, {1528, 1084}},
    {"retina_still_limited_by_the_screen", {3000, 2000}, 2, {1512, 944}, {1176.4, 849.6}},
    {"screen_smaller_than_the_minimum", {800, 600}, 1, {300, 200}, {300, 200}},
};
INSTANTIATE_TEST_SUITE_P(Screens, QuickLookPanelSize, testing::ValuesIn(kQuickLookSizeRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(QuickLookLayout, ExpandedPanelsKeepTheAspectAndAMinimumWidth) {
  QuickLookContent content;
  content.pixelSize = QSizeF(1600, 1000);
  const QSizeF expanded = content.expandedPanelSize(QSizeF(1512, 944));
  EXPECT_NEAR(expanded.height() - 84, (expanded.width() - 28) / 1.6, 0.01);
  EXPECT_LE(expanded.height(), 944 - 48 + 0.01);
  content.pixelSize = QSizeF(100, 4000);
  EXPECT_EQ(content.expandedPanelSize(QSizeF(600, 400)).width(), 380) << "never narrower than the minimum";
  content.pixelSize = QSizeF();
  const QSizeF unknown = content.expandedPanelSize(QSizeF(1512, 944));
  EXPECT_NEAR((unknown.width() - 28) / (unknown.height() - 84), 1.6, 0.01);
}

// The shelf stays above the preview: the preview keeps clear of its column.
TEST(QuickLookLayout, LeavesTheShelfsColumnFree) {
  const QRectF visible(0, 25, 1920, 1055);
  struct Row {
    const char *name;
    QRectF shelf;
    QRectF room;
  };
  for (const Row &row : {Row{"right_edge", {1740, 25, 180, 1055}, {0, 25, 1732, 1055}},
                         Row{"left_edge", {0, 25, 180, 1055}, {188, 25, 1732, 1055}},
                         Row{"on_another_screen", {2000, 0, 180, 1000}, visible},
                         Row{"no_room_left", {300, 25, 1620, 1055}, visible}}) {
    EXPECT_EQ(QuickLookLayout::besideShelf(visible, row.shelf), row.room) << row.name;
  }
  // An expanded preview framed in that room ends left of the shelf.
  const QRect expanded = QuickLookLayout::frame({1700, 1000}, QuickLookLayout::besideShelf(visible, {1740, 25, 180, 1055}),
                                                visible.center());
  EXPECT_LE(expanded.right(), 1740);
}

TEST(QuickLookLayout, KeepsThePanelInsideTheFreeArea) {
  const QRectF visible(0, 25, 1512, 944);
  EXPECT_EQ(QuickLookLayout::frame({400, 300}, visible, visible.center()), QRect(556, 347, 400, 300));
  EXPECT_EQ(QuickLookLayout::frame({400, 300}, visible, {10, 10}), QRect(0, 25, 400, 300));
  EXPECT_EQ(QuickLookLayout::frame({400, 300}, visible, {1500, 960}), QRect(1112, 669, 400, 300));
}

struct PinSizeRow {
  const char *name;
  QSizeF pixels;
  std::optional<double> scale;
  QSize size;
};

class PinnedSize : public testing::TestWithParam<PinSizeRow> {};

TEST_P(PinnedSize, BringsTheLongerSideBetween160And560Points) {
  EXPECT_EQ(PinnedScreenshotLayout::displaySize(GetParam().pixels, GetParam().scale), GetParam().size);
}

const PinSizeRow kPinSizeRows[] = {
    {"large_retina_capture_shrinks", {1600, 1000}, 2.0, {560, 350}},
    {"small_capture_grows", {200, 100}, 2.0, {160, 80}},
    {"in_range_stays", {800, 600}, 2.0, {400, 300}},
    {"no_screen_counts_as_retina", {800, 600}, std::nullopt, {400, 300}},
    {"plain_screen", {800, 600}, 1.0, {560, 420}},
    {"rounding_halves_away_from_zero", {1601, 1001}, 2.0, {560, 350}},
    {"no_area", {0, 300}, 2.0, {320, 240}},
};
INSTANTIATE_TEST_SUITE_P(Pictures, PinnedSize, testing::ValuesIn(kPinSizeRows),
                         [](const auto &info) { return std::string(info.param.name); });

struct PinMinimumRow {
  const char *name;
  QSize picture;  // points, as the pin opens
  std::optional<QSize> available;
  QSize minimum;
};

class PinnedMinimum : public testing::TestWithParam<PinMinimumRow> {};

// The minimum keeps the picture's proportions and fits both the opening size and the screen.
TEST_P(PinnedMinimum, NeverExceedsTheWindowOrTheScreen) {
  const PinMinimumRow &row = GetParam();
  const double aspect = double(row.picture.width()) / row.picture.height();
  const QSize minimum = PinnedScreenshotLayout::minimumSize(aspect, row.picture, row.available);
  EXPECT_EQ(minimum, row.minimum);
  EXPECT_LE(minimum.width(), row.picture.width());
  EXPECT_LE(minimum.height(), row.picture.height());
  if (row.available) {
    EXPECT_LE(minimum.width(), row.available->width());
    EXPECT_LE(minimum.height(), row.available->height());
  }
}

const PinMinimumRow kPinMinimumRows[] = {
    {"landscape_eighty_high", {560, 350}, QSize(1920, 1050), {128, 80}},
    {"square_eighty", {160, 160}, QSize(1920, 1050), {80, 80}},
    {"no_screen_keeps_eighty", {400, 300}, std::nullopt, {106, 80}},
    // 100 x 2000 pixels on a 2x screen opens at 28 x 560; eighty wide would be 1600 high.
    {"tall_strip_fits_its_window", {28, 560}, QSize(1440, 870), {28, 560}},
    {"wide_strip_fits_its_window", {560, 20}, QSize(1440, 870), {560, 20}},
    {"small_screen_bounds_a_tall_strip", {40, 560}, QSize(800, 300), {21, 300}},
};
INSTANTIATE_TEST_SUITE_P(Shapes, PinnedMinimum, testing::ValuesIn(kPinMinimumRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PinnedPlacement, CascadesEightPinsThenStartsOver) {
  const QRectF visible(0, 0, 1000, 800);
  const QSize size(200, 100);
  EXPECT_EQ(PinnedScreenshotLayout::cascadedOrigin(size, visible, 0), QPoint(400, 350));
  EXPECT_EQ(PinnedScreenshotLayout::cascadedOrigin(size, visible, 1), QPoint(428, 378));
  EXPECT_EQ(PinnedScreenshotLayout::cascadedOrigin(size, visible, 7), QPoint(400 + 7 * 28, 350 + 7 * 28));
  EXPECT_EQ(PinnedScreenshotLayout::cascadedOrigin(size, visible, 8), QPoint(400, 350));
  EXPECT_EQ(PinnedScreenshotLayout::cascadedOrigin(size, std::nullopt, 0), QPoint(400, 350)) << "(100, 100, 800, 600)";
}

}  // namespace
