#include "desktop/GlimmoraPreferences.h"

#include "platform/JsonCoding.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

class Preferences : public testing::Test {
protected:
  Preferences() : defaults(testsupport::sandboxHome() + QStringLiteral("/prefs.json")) {}
  UserDefaults defaults;
};

}  // namespace

TEST_F(Preferences, ExportDirectoryFallsBackToPicturesGlimmora) {
  const QString fallback = testsupport::sandboxHome() + QStringLiteral("/Pictures/Glimmora");
  EXPECT_EQ(GlimmoraPreferences::exportDirectory(defaults), fallback);
  defaults.setString(QStringLiteral("exportDirectoryPath"), QString());
  EXPECT_EQ(GlimmoraPreferences::exportDirectory(defaults), fallback);
  defaults.setString(QStringLiteral("exportDirectoryPath"), QStringLiteral("/nowhere/gone"));
  EXPECT_EQ(GlimmoraPreferences::exportDirectory(defaults), QStringLiteral("/nowhere/gone"));
  EXPECT_FALSE(QDir(fallback).exists());
}

struct FormatCase {
  const char *name;
  std::optional<QJsonValue> exportFormat;
  std::optional<QJsonValue> autoCompress;
  ScreenshotExportFormat expected;
};

class PreferencesExportFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(PreferencesExportFormat, ReadsRawValuesExactly) {
  UserDefaults defaults(testsupport::sandboxHome() + QStringLiteral("/format-") + QString::fromLatin1(GetParam().name));
  if (GetParam().exportFormat) defaults.set(QStringLiteral("exportFormat"), *GetParam().exportFormat);
  if (GetParam().autoCompress) defaults.set(QStringLiteral("autoCompressScreenshots"), *GetParam().autoCompress);
  EXPECT_EQ(GlimmoraPreferences::exportFormat(defaults), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreferencesExportFormat,
    testing::Values(FormatCase{"nothing", {}, {}, ScreenshotExportFormat::png},
                    FormatCase{"heic", QJsonValue(QStringLiteral("heic")), {}, ScreenshotExportFormat::heic},
                    FormatCase{"jpeg", QJsonValue(QStringLiteral("jpeg")), {}, ScreenshotExportFormat::jpeg},
                    FormatCase{"upper_case_falls_back", QJsonValue(QStringLiteral("JPEG")), {}, ScreenshotExportFormat::png},
                    FormatCase{"jpg_is_not_a_raw_value", QJsonValue(QStringLiteral("jpg")), QJsonValue(true),
                               ScreenshotExportFormat::jpeg},
                    FormatCase{"compress_without_format", {}, QJsonValue(true), ScreenshotExportFormat::jpeg},
                    FormatCase{"stored_format_wins", QJsonValue(QStringLiteral("png")), QJsonValue(true),
                               ScreenshotExportFormat::png}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ScreenshotExportFormat, RawValuesAndExtensions) {
  EXPECT_EQ(fileExtension(ScreenshotExportFormat::jpeg), QStringLiteral("jpg"));
  EXPECT_EQ(enumName(ScreenshotExportFormat::jpeg), QStringLiteral("jpeg"));
  EXPECT_EQ(fileExtension(ScreenshotExportFormat::heic), QStringLiteral("heic"));
  EXPECT_EQ(enumFromName<ScreenshotExportFormat>(u"png"), ScreenshotExportFormat::png);
  EXPECT_FALSE(enumFromName<ScreenshotExportFormat>(u"Png").has_value());
}

TEST_F(Preferences, CompressionQualityIsClampedAndNeedsANumber) {
  EXPECT_DOUBLE_EQ(GlimmoraPreferences::compressionQuality(defaults), 0.8);
  const std::pair<QJsonValue, double> cases[] = {{QJsonValue(5), 1.0},
                                                 {QJsonValue(0), 0.1},
                                                 {QJsonValue(0.55), 0.55},
                                                 {QJsonValue(QStringLiteral("0.3")), 0.8},
                                                 {QJsonValue(true), 0.8}};
  for (const auto &[stored, expected] : cases) {
    defaults.set(QStringLiteral("compressionQuality"), stored);
    EXPECT_DOUBLE_EQ(GlimmoraPreferences::compressionQuality(defaults), expected);
  }
}

TEST_F(Preferences, LibraryAutoSortSinceIsStoredOnceAndThenKept) {
  defaults.setDouble(QStringLiteral("libraryAutoSortSince"), -5);
  const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
  const QDateTime first = GlimmoraPreferences::libraryAutoSortSince(defaults);
  EXPECT_GE(first, before);
  EXPECT_GT(defaults.doubleValue(QStringLiteral("libraryAutoSortSince")), 0);
  EXPECT_EQ(GlimmoraPreferences::libraryAutoSortSince(defaults), first);
  defaults.setDouble(QStringLiteral("libraryAutoSortSince"), 100);
  EXPECT_EQ(GlimmoraPreferences::libraryAutoSortSince(defaults), JsonCoding::dateFromReferenceSeconds(100));
}

TEST_F(Preferences, PresentThenReadAgainstBooleanOrTrue) {
  EXPECT_TRUE(GlimmoraPreferences::playSounds(defaults));
  EXPECT_TRUE(GlimmoraPreferences::savesCapturedTexts(defaults));
  defaults.setString(QStringLiteral("playSounds"), QStringLiteral("NO"));
  defaults.setString(QStringLiteral("savesCapturedTexts"), QStringLiteral("NO"));
  EXPECT_FALSE(GlimmoraPreferences::playSounds(defaults));
  EXPECT_TRUE(GlimmoraPreferences::savesCapturedTexts(defaults));
  defaults.setBool(QStringLiteral("savesCapturedTexts"), false);
  EXPECT_FALSE(GlimmoraPreferences::savesCapturedTexts(defaults));
  defaults.setInteger(QStringLiteral("libraryAnalyzeCaptures"), 0);
  EXPECT_TRUE(GlimmoraPreferences::libraryAnalyzeCaptures(defaults));
  defaults.setInteger(QStringLiteral("trimFullscreenMenuBar"), 0);
  EXPECT_FALSE(GlimmoraPreferences::trimFullscreenMenuBar(defaults));
}

TEST_F(Preferences, SaveButtonFollowsAutoSaveUntilItsOwnKeyIsWritten) {
  EXPECT_FALSE(GlimmoraPreferences::saveButtonUsesConfiguredFolder(defaults));
  defaults.setBool(QStringLiteral("autoSaveScreenshots"), true);
  EXPECT_TRUE(GlimmoraPreferences::saveButtonUsesConfiguredFolder(defaults));
  defaults.setBool(QStringLiteral("saveButtonUsesConfiguredFolder"), false);
  EXPECT_FALSE(GlimmoraPreferences::saveButtonUsesConfiguredFolder(defaults));
}

TEST_F(Preferences, ShelfIsOnTheLeftOnlyForExactlyLeft) {
  EXPECT_EQ(GlimmoraPreferences::previewPosition(defaults), PreviewOverlayPosition::right);
  defaults.setString(QStringLiteral("previewPosition"), QStringLiteral("Left"));
  EXPECT_EQ(GlimmoraPreferences::previewPosition(defaults), PreviewOverlayPosition::right);
  defaults.setString(QStringLiteral("previewPosition"), QStringLiteral("left"));
  EXPECT_EQ(GlimmoraPreferences::previewPosition(defaults), PreviewOverlayPosition::left);
}
