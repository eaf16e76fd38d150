#include "library/CaptureAnalysis.h"
#include "library/CaptureLibraryItem.h"
#include "library/LibraryPrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct DurationCase {
  const char *name;
  std::optional<double> seconds;
  const char *text;
};

class ItemDuration : public testing::TestWithParam<DurationCase> {};

TEST_P(ItemDuration, RoundsHalvesUpAndShowsHoursFromAnHour) {
  CaptureLibraryItem item;
  item.duration = GetParam().seconds;
  EXPECT_EQ(item.durationText(), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ItemDuration,
    testing::Values(DurationCase{"zero", 0.0, "0:00"}, DurationCase{"below_half", 59.4, "0:59"}, DurationCase{"half", 59.5, "1:00"},
                    DurationCase{"just_under_an_hour", 3599.4, "59:59"}, DurationCase{"an_hour", 3599.5, "1:00:00"},
                    DurationCase{"a_day", 86400.0, "24:00:00"}, DurationCase{"negative", -1.0, "\u2014"},
                    DurationCase{"infinite", std::numeric_limits<double>::infinity(), "\u2014"},
                    DurationCase{"not_a_number", std::nan(""), "\u2014"}, DurationCase{"absent", std::nullopt, "\u2014"},
                    DurationCase{"huge", 1e300, "1281023894007607:45:04"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ItemText, DimensionsKindAndSubtitle) {
  CaptureLibraryItem item;
  item.pixelWidth = 1920;
  item.pixelHeight = 1080;
  EXPECT_EQ(item.dimensions(), QStringLiteral("1920 \u00D7 1080"));
  item.pixelWidth = 0;
  EXPECT_EQ(item.dimensions(), QStringLiteral("Unknown"));
  EXPECT_EQ(item.kindTitle(), QStringLiteral("Screenshot"));
  item.capturedText = QString();
  EXPECT_EQ(item.kindTitle(), QStringLiteral("Text"));
  item.isVideo = true;
  EXPECT_EQ(item.kindTitle(), QStringLiteral("Recording"));
  EXPECT_EQ(item.subtitle(QStringLiteral("Today, 9:41 AM")), QStringLiteral("Today, 9:41 AM \u00B7 \u2014"));
}

TEST(ItemKinds, FiltersSelectByVideoAndTextPresence) {
  CaptureLibraryItem screenshot, emptyText, video;
  emptyText.capturedText = QString();
  video.isVideo = true;
  video.capturedText = QStringLiteral("said");
  using F = CaptureLibraryFilter;
  EXPECT_TRUE(captureLibraryFilterMatches(F::screenshots, screenshot));
  EXPECT_FALSE(captureLibraryFilterMatches(F::screenshots, emptyText));
  EXPECT_TRUE(captureLibraryFilterMatches(F::texts, emptyText));
  EXPECT_TRUE(captureLibraryFilterMatches(F::recordings, video));
  EXPECT_TRUE(captureLibraryFilterMatches(F::texts, video));
  EXPECT_FALSE(captureLibraryFilterMatches(F::screenshots, video));
  for (const auto &item : {screenshot, emptyText, video}) EXPECT_TRUE(captureLibraryFilterMatches(F::all, item));
}

TEST(ItemEnumerations, RawValuesAreCaseSensitive) {
  EXPECT_EQ(enumFromName<CaptureLibraryFilter>(u"all"), CaptureLibraryFilter::all);
  EXPECT_FALSE(enumFromName<CaptureLibraryFilter>(u"All"));
  EXPECT_FALSE(enumFromName<CaptureLibrarySort>(u"Newest"));
  EXPECT_EQ(enumFromName<CaptureLibrarySort>(u"modified"), CaptureLibrarySort::modified);
  EXPECT_EQ(enumFromName<CaptureLibraryLayout>(u"list"), CaptureLibraryLayout::list);
  EXPECT_EQ(captureLibrarySortTitle(CaptureLibrarySort::modified), QStringLiteral("Recently Modified"));
  EXPECT_EQ(captureLibraryFilterTitle(CaptureLibraryFilter::screenshots), QStringLiteral("Captures"));
}

TEST(ItemScopes, EqualScopesHashEquallyAndCasesDiffer) {
  const auto a = CaptureLibraryScope::app(QStringLiteral("org.kde.kate"));
  const auto b = CaptureLibraryScope::app(QStringLiteral("org.kde.kate"));
  EXPECT_EQ(a, b);
  EXPECT_EQ(qHash(a), qHash(b));
  EXPECT_NE(CaptureLibraryScope::kind(CaptureLibraryFilter::all), CaptureLibraryScope::category(CaptureCategory::other));
  EXPECT_NE(std::optional<CaptureLibraryScope>(), std::optional(CaptureLibraryScope::kind(CaptureLibraryFilter::all)));
}

TEST(ItemEquality, ThumbnailKeyAndSizeTakePart) {
  CaptureLibraryItem a;
  a.id = QStringLiteral("A");
  CaptureLibraryItem b = a;
  EXPECT_EQ(a, b);
  b.thumbnailKey = QStringLiteral("/x.png:1.0");
  EXPECT_NE(a, b);
  b = a;
  b.byteCount = 4096;
  EXPECT_NE(a, b);
}

}  // namespace
