#include "Engine/AnnotationSwatch.h"
#include "Engine/AnnotationTool.h"
#include "platform/JsonReader.h"
#include "Engine/Vec.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Engine;

namespace {
QJsonObject parse(const char *json) { return QJsonDocument::fromJson(json).object(); }

// Reads with a fresh decoding context.
std::optional<Vec> readVec(const QJsonValue &value) {
  JsonReader reader;
  return Vec::fromJson(value, reader, {});
}
std::optional<AnnotationSwatch> readSwatch(const QJsonValue &value, AnnotationSwatch::Alpha alpha) {
  JsonReader reader;
  return AnnotationSwatch::fromJson(value, reader, {}, alpha);
}
}  // namespace

TEST(Vec, JsonWritesAllThreeMembersAndRequiresThem) {
  const QJsonObject json = Vec{1.5, -2, 1}.toJson();
  EXPECT_EQ(json, parse(R"({"x":1.5,"y":-2,"z":1})"));
  EXPECT_EQ(readVec(json), (Vec{1.5, -2, 1}));
  JsonReader reader;
  EXPECT_FALSE(Vec::fromJson(parse(R"({"x":1,"y":2})"), reader, QStringLiteral("p")));
  EXPECT_EQ(reader.failure().kind<JsonDecodeError>(), JsonDecodeError::keyNotFound);
  EXPECT_EQ(reader.failedPath(), QStringLiteral("p.z"));
  EXPECT_FALSE(readVec(parse(R"({"x":1,"y":"2","z":1})")));
  EXPECT_EQ(readVec(parse(R"({"z":0.5,"x":1,"y":2,"w":9})")), (Vec{1, 2, 0.5}));
}

TEST(Vec, ArithmeticKeepsZeroVectorsAndComparesPressure) {
  EXPECT_EQ(Vec(0, 0).unit(), Vec(0, 0));
  EXPECT_EQ(Vec(3, 4).unit(), Vec(0.6, 0.8));
  EXPECT_NE(Vec(1, 2, 1), Vec(1, 2, 0.5));
  EXPECT_EQ(Vec::midpoint({0, 0}, {4, 2}), Vec(2, 1));
  EXPECT_EQ((Vec{1, 2, 0.3} + Vec{1, 1, 0.3}).z, 1.0);
}

TEST(AnnotationTool, RawValuesAreTheCaseNamesInDockOrder) {
  const auto cases = enumCases<AnnotationTool>();
  ASSERT_EQ(cases.size(), 12u);
  EXPECT_EQ(enumName(cases.front()), QStringLiteral("select"));
  EXPECT_EQ(enumName(cases.back()), QStringLiteral("blur"));
  EXPECT_EQ(enumFromName<AnnotationTool>(u"filledRectangle"), AnnotationTool::filledRectangle);
  EXPECT_FALSE(enumFromName<AnnotationTool>(u"Rectangle"));
  EXPECT_FALSE(enumFromName<AnnotationTool>(u"lastUsed"));
  EXPECT_EQ(toolTitle(AnnotationTool::ellipse), QStringLiteral("Circle"));
  EXPECT_EQ(toolTitle(AnnotationTool::filledRectangle), QStringLiteral("Solid rectangle"));
  EXPECT_EQ(toolSystemImage(AnnotationTool::numberedCircle), QStringLiteral("1.circle.fill"));
}

TEST(AnnotationSwatch, BuiltInListsHoldTheirColoursInOrder) {
  QStringList all, palette;
  for (const auto &s : Swatches::allCases()) all << s.id;
  for (const auto &s : Swatches::palette()) palette << s.id;
  EXPECT_EQ(all.join(u','), QStringLiteral("black,red,orange,yellow,green,turquoise,blue,purple,pink,white"));
  EXPECT_EQ(palette.join(u','), QStringLiteral("red,orange,yellow,ready-green,blue,purple,black,white"));
  EXPECT_EQ(Swatches::red(), (AnnotationSwatch{QStringLiteral("red"), QStringLiteral("Red"), 0.97, 0.22, 0.2, 1}));
  AnnotationSwatch renamed = Swatches::red();
  renamed.title = QStringLiteral("red");
  EXPECT_NE(renamed, Swatches::red());
}

TEST(AnnotationSwatch, CustomIdentifiersTruncateTheComponents) {
  const auto opaque = AnnotationSwatch::custom(QColor::fromRgbF(1, 0.5f, 0, 1));
  EXPECT_EQ(opaque.id, QStringLiteral("custom-255-127-0-255"));
  EXPECT_EQ(opaque.title, QStringLiteral("Custom"));
  const auto extended = AnnotationSwatch::custom(QColor::fromRgbF(-0.1f, 0.2f, 0.3f, 1));
  EXPECT_TRUE(extended.id.startsWith(QStringLiteral("custom--25-"))) << extended.id.toStdString();
  EXPECT_LT(extended.red, 0);
  const auto fromHsv = AnnotationSwatch::custom(QColor::fromHsvF(0, 1, 1));
  EXPECT_EQ(fromHsv.id, QStringLiteral("custom-255-0-0-255"));
}

TEST(AnnotationSwatch, DisplayTitlesAndBadgeRings) {
  EXPECT_EQ(Swatches::readyGreen().displayTitle(), QStringLiteral("Green"));
  EXPECT_EQ((AnnotationSwatch{QStringLiteral("custom-12-34-56-255"), QStringLiteral("x")}).displayTitle(),
            QStringLiteral("Custom"));
  EXPECT_EQ((AnnotationSwatch{QStringLiteral("mine"), QStringLiteral("Mine")}).displayTitle(), QStringLiteral("Mine"));
  struct Row {
    const AnnotationSwatch &swatch;
    bool dark;
  };
  for (const Row &row : {Row{Swatches::yellow(), true}, Row{Swatches::white(), true}, Row{Swatches::red(), false},
                         Row{Swatches::readyGreen(), false}}) {
    const QColor ring = row.swatch.numberedCircleOutlineColor();
    EXPECT_EQ(ring.red(), row.dark ? 0 : 255) << row.swatch.id.toStdString();
    EXPECT_NEAR(ring.alphaF(), row.dark ? 0.22 : 0.42, 0.01);
  }
  EXPECT_NEAR(Swatches::yellow().luminance(), 0.80086, 1e-9);
}

TEST(AnnotationSwatch, ShapeFormReadsAMissingAlphaAsOpaque) {
  using Alpha = AnnotationSwatch::Alpha;
  const auto written = Swatches::blue().toJson();
  EXPECT_EQ(written.size(), 6);
  EXPECT_EQ(readSwatch(written, Alpha::optional), Swatches::blue());
  const auto missing = readSwatch(parse(R"({"id":"a","title":"A","red":1,"green":0,"blue":0})"), Alpha::optional);
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->alpha, 1);
  const auto null =
      readSwatch(parse(R"({"id":"a","title":"A","red":1,"green":0,"blue":0,"alpha":null})"), Alpha::optional);
  ASSERT_TRUE(null);
  EXPECT_EQ(null->alpha, 1);
  EXPECT_FALSE(readSwatch(parse(R"({"id":"a","red":1,"green":0,"blue":0})"), Alpha::optional));
}

TEST(AnnotationSwatch, OutsideShapesEveryKeyIsRequired) {
  using Alpha = AnnotationSwatch::Alpha;
  EXPECT_EQ(readSwatch(Swatches::purple().toJson(), Alpha::required), Swatches::purple());
  JsonReader reader;
  EXPECT_FALSE(AnnotationSwatch::fromJson(parse(R"({"id":"a","title":"A","red":1,"green":0,"blue":0})"), reader,
                                          QStringLiteral("color")));
  EXPECT_EQ(reader.failure().kind<JsonDecodeError>(), JsonDecodeError::keyNotFound);
  EXPECT_EQ(reader.failedPath(), QStringLiteral("color.alpha"));
  EXPECT_FALSE(readSwatch(parse(R"({"id":"a","red":1,"green":0,"blue":0,"alpha":1})"), Alpha::required));
}
