#include "library/CaptureAnalysis.h"
#include "library/CaptureCategoryRules.h"
#include "library/LibraryPrinters.h"
#include "support/TestEnvironment.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

CaptureAnalysis sampleAnalysis() {
  CaptureAnalysis analysis;
  analysis.id = QStringLiteral("recording:/r.glimmora-rec");
  analysis.fingerprint = QStringLiteral("/r.glimmora-rec/screen.mov:1700000000.25");
  analysis.lines = {{QStringLiteral("Total due"), QRectF(0.1, 0.2, 0.3, 0.04)}, {QStringLiteral("later frame"), std::nullopt}};
  analysis.transcript = QStringLiteral("hello there");
  analysis.category = CaptureCategory::receipt;
  analysis.keywords = {QStringLiteral("bill")};
  analysis.classifier = CaptureAnalysis::Classifier::rules;
  analysis.hasFeaturePrint = true;
  return analysis;
}

TEST(AnalysisRecord, RoundTripsAndLeavesAbsentMembersOut) {
  const CaptureAnalysis analysis = sampleAnalysis();
  const QJsonObject json = analysis.toJson();
  EXPECT_FALSE(json.contains(QStringLiteral("title")));
  EXPECT_FALSE(json.value(QStringLiteral("lines")).toArray().at(1).toObject().contains(QStringLiteral("box")));
  EXPECT_EQ(json.value(QStringLiteral("lines")).toArray().at(0).toObject().value(QStringLiteral("box")).toArray(),
            QJsonArray({QJsonArray{0.1, 0.2}, QJsonArray{0.3, 0.04}}));
  EXPECT_EQ(json.value(QStringLiteral("category")).toString(), QStringLiteral("receipt"));
  EXPECT_EQ(CaptureAnalysis::fromJson(json), analysis);
  EXPECT_EQ(analysis.text(), QStringLiteral("Total due\nlater frame"));
}

struct DecodeCase {
  const char *name;
  const char *key;
  QJsonValue value;  // undefined removes the key
  bool decodes;
};

class AnalysisDecoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(AnalysisDecoding, RequiredKeysAndKnownNamesDecide) {
  QJsonObject json = sampleAnalysis().toJson();
  if (GetParam().value.isUndefined()) json.remove(QString::fromLatin1(GetParam().key));
  else json.insert(QString::fromLatin1(GetParam().key), GetParam().value);
  EXPECT_EQ(CaptureAnalysis::fromJson(json).has_value(), GetParam().decodes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnalysisDecoding,
    testing::Values(DecodeCase{"missing_keywords", "keywords", QJsonValue(QJsonValue::Undefined), false},
                    DecodeCase{"missing_id", "id", QJsonValue(QJsonValue::Undefined), false},
                    DecodeCase{"missing_lines", "lines", QJsonValue(QJsonValue::Undefined), false},
                    DecodeCase{"missing_model_declined", "modelDeclined", QJsonValue(QJsonValue::Undefined), false},
                    DecodeCase{"unknown_category", "category", QStringLiteral("recipes"), false},
                    DecodeCase{"unknown_classifier", "classifier", QStringLiteral("human"), false},
                    DecodeCase{"version_as_text", "version", QStringLiteral("1"), false},
                    DecodeCase{"fractional_version", "version", 1.5, false},
                    DecodeCase{"null_title", "title", QJsonValue(QJsonValue::Null), true},
                    DecodeCase{"null_category", "category", QJsonValue(QJsonValue::Null), true},
                    DecodeCase{"missing_transcript", "transcript", QJsonValue(QJsonValue::Undefined), true},
                    DecodeCase{"extra_key", "future", 3, true}, DecodeCase{"version_two", "version", 2, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(AnalysisRecord, BrokenJsonDoesNotDecode) {
  EXPECT_FALSE(CaptureAnalysis::decode("{\"id\":"));
  EXPECT_FALSE(CaptureAnalysis::decode("[]"));
}

struct RuleCase {
  const char *name;
  const char *text;
  std::optional<CaptureSource> source;
  bool isVideo;
  CaptureCategory expected;
};

CaptureSource app(const char *name, const char *bundle = nullptr) {
  CaptureSource source;
  source.appName = QString::fromUtf8(name);
  if (bundle) source.bundleIdentifier = QString::fromUtf8(bundle);
  return source;
}

class CategoryRules : public testing::TestWithParam<RuleCase> {};

TEST_P(CategoryRules, FirstDecidingStepWins) {
  // No installed application declares anything here.
  const auto noLookup = [](const QString &) -> std::optional<CaptureCategory> { return std::nullopt; };
  EXPECT_EQ(CaptureCategoryRules::category(GetParam().source, QString::fromUtf8(GetParam().text), GetParam().isVideo, noLookup),
            GetParam().expected);
}

const std::string kFourHundred(400, 'a');
const std::string kFourHundredOne(401, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, CategoryRules,
    testing::Values(
        RuleCase{"empty_screenshot", "", std::nullopt, false, CaptureCategory::other},
        RuleCase{"empty_recording", "", std::nullopt, true, CaptureCategory::media},
        RuleCase{"exactly_400", kFourHundred.c_str(), std::nullopt, false, CaptureCategory::other},
        RuleCase{"401_characters", kFourHundredOne.c_str(), std::nullopt, false, CaptureCategory::document},
        RuleCase{"errors_beat_a_design_app", "ERRORS found; build FAILED", app("Figma"), false, CaptureCategory::error},
        RuleCase{"receipt_with_euro", "Order 12 Total €9", std::nullopt, false, CaptureCategory::receipt},
        RuleCase{"receipt_sign_after_amount", "Order 12 Total 9€", std::nullopt, false, CaptureCategory::other},
        RuleCase{"receipt_without_sign", "Order 12 Total 9", std::nullopt, false, CaptureCategory::other},
        RuleCase{"accented_error_words", "Érror and fàiled", std::nullopt, false, CaptureCategory::error},
        RuleCase{"mail_app_before_code", "const x = 1; return x; func f() {}", app("Mail"), false, CaptureCategory::email},
        RuleCase{"code_patterns", "const x = 1; return x; {}", std::nullopt, false, CaptureCategory::code},
        RuleCase{"zed_in_name", "", app("ZED Editor"), false, CaptureCategory::code},
        RuleCase{"messages_in_bundle", "", app("Chat", "com.apple.MESSAGES"), false, CaptureCategory::chat},
        RuleCase{"arc_in_name", "", app("Arc"), false, CaptureCategory::website}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CategoryRules, InstalledApplicationsAreAskedOnlyWithABundleIdentifier) {
  QStringList asked;
  const auto lookup = [&asked](const QString &bundle) -> std::optional<CaptureCategory> {
    asked << bundle;
    return CaptureCategory::data;
  };
  EXPECT_EQ(CaptureCategoryRules::category(app("Bookkeeper", "Org.Quill.App"), QString(), false, lookup), CaptureCategory::data);
  EXPECT_EQ(asked, QStringList{QStringLiteral("org.quill.app")});
  asked.clear();
  EXPECT_EQ(CaptureCategoryRules::category(app("Bookkeeper"), QString(), false, lookup), CaptureCategory::other);
  EXPECT_TRUE(asked.isEmpty());
}

TEST(CategoryRules, DesktopEntriesDeclareTheApplicationsCategory) {
  testsupport::writeFile(testsupport::sandboxHome() + QStringLiteral("/.local/share/applications/org.ledger.app.desktop"),
                         "[Desktop Entry]\nName=Ledger\nCategories=Office;Finance;\n[Desktop Action New]\nCategories=Game;\n");
  qputenv("XDG_DATA_HOME", (testsupport::sandboxHome() + QStringLiteral("/.local/share")).toUtf8());
  EXPECT_EQ(CaptureCategoryRules::desktopEntryCategory(QStringLiteral("org.ledger.app")), CaptureCategory::data);
  EXPECT_EQ(CaptureCategoryRules::desktopEntryCategory(QStringLiteral("org.missing.app")), std::nullopt);
  EXPECT_EQ(CaptureCategoryRules::desktopEntryCategory(QStringLiteral("../escape")), std::nullopt);
  EXPECT_EQ(CaptureCategoryRules::categoryOfDesktopCategories({QStringLiteral("Utility")}), std::nullopt);
  EXPECT_EQ(CaptureCategoryRules::categoryOfDesktopCategories({QStringLiteral("Development"), QStringLiteral("IDE")}),
            CaptureCategory::code);
}

TEST(CategoryTitles, TitlesAndSymbols) {
  EXPECT_EQ(captureCategoryTitle(CaptureCategory::receipt), QStringLiteral("Receipts & Orders"));
  EXPECT_EQ(captureCategoryTitle(CaptureCategory::chat), QStringLiteral("Conversations"));
  EXPECT_EQ(captureCategorySymbol(CaptureCategory::other), QStringLiteral("photo.stack"));
  EXPECT_EQ(enumCases<CaptureCategory>().size(), 13u);
}

}  // namespace
