#include "ui/InspectorValueFormat.h"

#include "support/TestEnvironment.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>

namespace {

InspectorValueFormat percent() { return {100, 0, QStringLiteral("%"), false, 0.01, {QStringLiteral("%")}}; }
InspectorValueFormat signedInteger() { return {1, 0, QString(), true, 1, {}}; }
InspectorValueFormat zoom() { return {1, 1, QStringLiteral("×"), false, 0.1, {QStringLiteral("×"), QStringLiteral("x")}}; }

class English : public testing::Test {
protected:
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

}  // namespace

struct DisplayRow {
  const char *name;
  InspectorValueFormat (*format)();
  double value;
  const char *display;
  const char *editing;
};

struct ParseRow {
  const char *name;
  InspectorValueFormat (*format)();
  const char *typed;
  std::optional<double> value;
};

namespace {

InspectorValueFormat integerFormat() { return InspectorValueFormat::integer(); }
InspectorValueFormat pixelsFormat() { return InspectorValueFormat::pixels(); }
InspectorValueFormat secondsFormat() { return InspectorValueFormat::seconds(); }

const DisplayRow kDisplayRows[] = {
    {"integerHalfUp", integerFormat, 3.5, "4", "4"},
    {"integerHalfDownAwayFromZero", integerFormat, -3.5, "-4", "-4"},
    {"integerNoNegativeZero", integerFormat, -0.4, "0", "0"},
    {"pixels", pixelsFormat, 12, "12 px", "12"},
    {"secondsTwoDecimals", secondsFormat, 2.5, "2.50 s", "2.50"},
    {"secondsRoundsHalfAway", secondsFormat, 1.005000001, "1.01 s", "1.01"},
    {"plusSignForPositive", signedInteger, 0.6, "+1", "1"},
    {"noPlusSignForZero", signedInteger, 0, "0", "0"},
    {"noPlusSignWhenRoundingToZero", signedInteger, 0.4, "0", "0"},
    {"negativeWithSignFormat", signedInteger, -2, "-2", "-2"},
    {"percentMultiplies", percent, 0.5, "50%", "50"},
    {"zoomOneDecimal", zoom, 1.25, "1.3×", "1.3"},
    {"noGrouping", zoom, 12345.6, "12345.6×", "12345.6"},
    {"notANumberReadsZero", percent, std::nan(""), "0%", "0"},
    {"infinityReadsZero", zoom, HUGE_VAL, "0.0×", "0.0"},
    {"negativeInfinityReadsZero", signedInteger, -HUGE_VAL, "0", "0"},
};

const ParseRow kParseRows[] = {
    {"plainNumber", secondsFormat, "2.5", 2.5},
    {"secAttached", secondsFormat, "2.5sec", 2.5},
    {"sWithSpace", secondsFormat, "2.5 s", 2.5},
    {"secondsUpperCase", secondsFormat, "2.5 SECONDS", 2.5},
    {"secondMixedCase", secondsFormat, " 2.5Second \n", 2.5},
    {"unitBeforeNumber", secondsFormat, "sec 2.5", std::nullopt},
    {"pxAttached", pixelsFormat, "12px", 12},
    {"PixelsCapitalised", pixelsFormat, "12 Pixels", 12},
    {"minusSignCharacter", integerFormat, "\u22125", -5},
    {"hyphenMinus", integerFormat, "-5", -5},
    {"percentDividesByMultiplier", percent, "50", 0.5},
    {"percentWithUnit", percent, "50 %", 0.5},
    {"empty", integerFormat, "", std::nullopt},
    {"words", integerFormat, "abc", std::nullopt},
    {"infinity", integerFormat, "inf", std::nullopt},
    {"notANumber", integerFormat, "nan", std::nullopt},
    {"hugeOverflow", integerFormat, "1e400", std::nullopt},
};

class DisplayText : public English, public testing::WithParamInterface<DisplayRow> {};
class Parsing : public English, public testing::WithParamInterface<ParseRow> {};

}  // namespace

TEST_P(DisplayText, ShowsRoundedSignedNumberWithSuffix) {
  const DisplayRow &row = GetParam();
  const InspectorValueFormat format = row.format();
  EXPECT_EQ(format.displayText(row.value), QString::fromUtf8(row.display));
  EXPECT_EQ(format.editingText(row.value), QString::fromUtf8(row.editing));
}

TEST_P(Parsing, ReadsTypedTextBackIntoModelUnits) {
  const ParseRow &row = GetParam();
  const auto parsed = row.format().parse(QString::fromUtf8(row.typed));
  ASSERT_EQ(parsed.has_value(), row.value.has_value());
  if (row.value) {
    EXPECT_DOUBLE_EQ(*parsed, *row.value);
  }
}

INSTANTIATE_TEST_SUITE_P(InspectorValueFormat, DisplayText, testing::ValuesIn(kDisplayRows),
                         [](const auto &info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(InspectorValueFormat, Parsing, testing::ValuesIn(kParseRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(InspectorValueFormat, PresetsHaveTheirFields) {
  const auto &integer = InspectorValueFormat::integer();
  EXPECT_EQ(integer, (InspectorValueFormat{1, 0, QString(), false, 1, {}}));
  const auto &pixels = InspectorValueFormat::pixels();
  EXPECT_EQ(pixels.suffix, QStringLiteral(" px"));
  EXPECT_EQ(pixels.acceptedSuffixes, (QStringList{QStringLiteral("pixels"), QStringLiteral("pixel"), QStringLiteral("px")}));
  const auto &seconds = InspectorValueFormat::seconds();
  EXPECT_EQ(seconds.fractionDigits, 2);
  EXPECT_EQ(seconds.step, 0.01);
  EXPECT_EQ(seconds.acceptedSuffixes.size(), 4);
}

TEST(InspectorValueFormat, FollowsTheCurrentLocale) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(InspectorValueFormat::seconds().displayText(1234.5), QStringLiteral("1234,50 s"));
  EXPECT_EQ(InspectorValueFormat::seconds().parse(QStringLiteral("2,5 s")), 2.5);
  QLocale::setDefault(QLocale::c());
}
