#include "settings/model/AppVersion.h"
#include "settings/model/SettingsFormatting.h"
#include "support/TestEnvironment.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

struct AbbreviationRow {
  const char *name;
  const char *path;
  const char *shown;
};

const AbbreviationRow kAbbreviationRows[] = {
    {"HomeItself", "/home/al", "~"},
    {"HomeWithSlash", "/home/al/", "~"},
    {"InsideHome", "/home/al/Pictures/Glimmora", "~/Pictures/Glimmora"},
    {"OutsideHome", "/srv/shots", "/srv/shots"},
    // A sibling whose name begins with the home folder's name is outside it.
    {"SiblingSharingAPrefix", "/home/alice/Pictures", "/home/alice/Pictures"},
    {"Root", "/", "/"},
};

class PathAbbreviation : public testing::TestWithParam<AbbreviationRow> {};

TEST_P(PathAbbreviation, ShowsHomeAsTilde) {
  const AbbreviationRow &row = GetParam();
  EXPECT_EQ(SettingsFormatting::abbreviatedPath(QString::fromUtf8(row.path), QStringLiteral("/home/al")),
            QString::fromUtf8(row.shown));
}

INSTANTIATE_TEST_SUITE_P(Paths, PathAbbreviation, testing::ValuesIn(kAbbreviationRows),
                         [](const auto &info) { return std::string(info.param.name); });

struct QualityRow {
  const char *name;
  double slider;
  double stored;
  const char *percent;
};

const QualityRow kQualityRows[] = {
    {"RoundsUpToTheNearestStep", 0.83, 0.85, "85%"},
    {"HalfStepGoesAwayFromZero", 0.875, 0.9, "90%"},
    {"RoundsDown", 0.12, 0.1, "10%"},
    {"Top", 1.0, 1.0, "100%"},
    {"Default", 0.8, 0.8, "80%"},
};

class QualityStep : public testing::TestWithParam<QualityRow> {};

TEST_P(QualityStep, StoresMultiplesOfAFiveHundredth) {
  QLocale::setDefault(QLocale::c());
  const QualityRow &row = GetParam();
  const double stored = SettingsFormatting::steppedCompressionQuality(row.slider);
  EXPECT_DOUBLE_EQ(stored, row.stored);
  EXPECT_EQ(SettingsFormatting::percentText(stored), QString::fromUtf8(row.percent));
}

INSTANTIATE_TEST_SUITE_P(Slider, QualityStep, testing::ValuesIn(kQualityRows),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AppVersionText, FallsBackPartByPart) {
  EXPECT_EQ(AppVersion::text(QStringLiteral("3.2"), QStringLiteral("145")), QStringLiteral("3.2 (145)"));
  EXPECT_EQ(AppVersion::text(std::nullopt, QStringLiteral("145")), QStringLiteral("1.0.0 (145)"));
  EXPECT_EQ(AppVersion::text(std::nullopt, std::nullopt), QStringLiteral("1.0.0 (1)"));
  EXPECT_EQ(AppVersion::readinessLine(QStringLiteral("1.4"), QStringLiteral("27")), QStringLiteral("Version 1.4 (27)"));
}

TEST(AppVersionText, TheBuildsOwnVersionComesFromTheProject) {
  // "X (Y)": the project's version and a build number, each non-empty.
  const QString current = AppVersion::current();
  const QRegularExpression shape(QStringLiteral("^\\d+(\\.\\d+)* \\(\\S+\\)$"));
  EXPECT_TRUE(shape.match(current).hasMatch()) << current.toStdString();
}

}  // namespace
