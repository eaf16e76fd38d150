#include "EngineTestSupport.h"

#include "Engine/AnnoDocument.h"
#include "Engine/AnnoShape.h"
#include "platform/JsonCoding.h"
#include "platform/JsonReader.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Engine;

namespace {

QJsonObject parse(const QByteArray &json) { return QJsonDocument::fromJson(json).object(); }

// Reads one shape with a fresh decoding context.
std::optional<AnnoShape> readShape(const QJsonValue &value) {
  JsonReader reader;
  return AnnoShape::fromJson(value, reader, {});
}

AnnoShape shapeOf(AnnoShapeKind kind) { return {AnnoShapeID{QStringLiteral("S1")}, 10, 20, 0.5, 0.75, std::move(kind)}; }

// One shape of every kind, with non-default values where it matters.
std::vector<AnnoShape> everyKind() {
  GeoProps ellipse;
  ellipse.geo = GeoKind::ellipse;
  ellipse.fill = AnnoFillStyle::solid;
  ellipse.dash = DashStyle::dotted;
  ellipse.cornerRadius = 4.5;
  DrawProps ink;
  ink.points = {Vec{0, 0, 0.2}, Vec{3.5, -1, 0.9}};
  ink.isComplete = ink.isPen = ink.isClosed = true;
  ink.swatch = Swatches::readyGreen();
  ArrowProps arrow;
  arrow.bend = -12.25;
  arrow.arrowheadStart = Arrowhead::diamond;
  arrow.dash = DashStyle::draw;
  TextProps text;
  text.text = QStringLiteral("Two\nlines ✓");
  text.fontFamily = AnnoFontFamily::rounded;
  text.isItalic = text.isUnderline = true;
  text.align = TextAlign::end;
  text.autoSize = false;
  text.w = 240;
  return {shapeOf(GeoProps{}),
          shapeOf(ellipse),
          shapeOf(ink),
          shapeOf(DrawProps{}),
          shapeOf(arrow),
          shapeOf(text),
          shapeOf(RedactionProps{RedactionKind::pixelate, 30, 40, 0.25}),
          shapeOf(HighlightProps{50, 60}),
          shapeOf(NumberedProps{12, 48, AnnotationSwatch::custom(QColor(10, 20, 30))})};
}

}  // namespace

TEST(AnnoShape, EveryKindSurvivesEncodeThroughTextAndDecode) {
  for (const AnnoShape &shape : everyKind()) {
    const auto bytes = JsonCoding::encode(shape.toJson());
    ASSERT_TRUE(bytes);
    const auto back = readShape(QJsonDocument::fromJson(*bytes).object());
    ASSERT_TRUE(back) << bytes->constData();
    EXPECT_EQ(*back, shape) << bytes->constData();
  }
  const ArrowBinding binding{AnnoShapeID{QStringLiteral("A")}, AnnoShapeID{QStringLiteral("B")}, ArrowTerminal::end,
                             Vec{0.25, 0.75, 1}, true, false};
  JsonReader reader;
  EXPECT_EQ(ArrowBinding::fromJson(binding.toJson(), reader, {}), binding);
}

TEST(AnnoShape, ADocumentOfEveryKindSurvivesItsSnapshotForm) {
  QList<AnnoShape> shapes;
  int n = 0;
  for (AnnoShape shape : everyKind()) {
    shape.id = AnnoShapeID{QStringLiteral("S%1").arg(++n)};
    shapes.append(shape);
  }
  const QList<ArrowBinding> bindings{
      {AnnoShapeID{QStringLiteral("S5")}, AnnoShapeID{QStringLiteral("S1")}, ArrowTerminal::start, Vec{0.1, 0.2}, true, false},
      {AnnoShapeID{QStringLiteral("S5")}, AnnoShapeID{QStringLiteral("S9")}, ArrowTerminal::end, Vec{0.5, 0.5}, false, true}};
  const AnnoDocument::Snapshot snapshot{shapes, bindings};
  const auto bytes = JsonCoding::encode(snapshot.toJson(), true);
  ASSERT_TRUE(bytes);
  const auto back = AnnoDocument::Snapshot::fromJson(QJsonDocument::fromJson(*bytes).object());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, snapshot);
  QSet<DashStyle> styles{DashStyle::draw, DashStyle::draw, DashStyle::dotted};
  EXPECT_EQ(styles.size(), 2);
}

TEST(AnnoShape, WrittenFormNamesEveryMember) {
  const QJsonObject json = shapeOf(HighlightProps{5, 6}).toJson();
  EXPECT_EQ(json, parse(R"({"id":{"raw":"S1"},"x":10,"y":20,"rotation":0.5,"opacity":0.75,
                            "kind":{"highlight":{"_0":{"w":5,"h":6}}}})"));
  const QJsonObject geo = shapeOf(GeoProps{}).toJson()[u"kind"].toObject()[u"geo"].toObject()[u"_0"].toObject();
  EXPECT_EQ(geo.keys(), (QStringList{"cornerRadius", "dash", "fill", "geo", "h", "strokeWidth", "swatch", "w"}));
  EXPECT_EQ(geo[u"swatch"].toObject().size(), 6);
  EXPECT_EQ(geo[u"dash"].toString(), QStringLiteral("solid"));
  const QJsonObject numbered = shapeOf(NumberedProps{}).toJson()[u"kind"][u"numbered"][u"_0"].toObject();
  const QByteArray compact = QJsonDocument(numbered).toJson(QJsonDocument::Compact);
  EXPECT_TRUE(compact.contains("\"value\":1") && !compact.contains("\"value\":1.")) << compact.constData();
}

struct BadKind {
  const char *name;
  const char *kind;
  const char *message;
};

class KindObject : public testing::TestWithParam<BadKind> {};

TEST_P(KindObject, FailsWithTheKindsMessage) {
  const QByteArray json = QByteArray(R"({"id":{"raw":"X"},"x":0,"y":0,"rotation":0,"opacity":1,"kind":)") +
                          GetParam().kind + "}";
  JsonReader reader;
  EXPECT_FALSE(AnnoShape::fromJson(parse(json), reader, {}));
  EXPECT_EQ(reader.failure().message, reader.failedPath() + QStringLiteral(": ") + QString::fromUtf8(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(Shapes, KindObject,
                         testing::Values(BadKind{"twoCases", R"({"geo":{"_0":{}},"draw":{"_0":{}}})",
                                                 "Invalid number of keys found, expected one."},
                                         BadKind{"empty", R"({})", "Invalid number of keys found, expected one."},
                                         BadKind{"unknownCase", R"({"circle":{"_0":{}}})",
                                                 "Invalid number of keys found, expected one."},
                                         BadKind{"payloadOutsideUnderscoreZero", R"({"highlight":{"w":1,"h":2}})",
                                                 "No value associated with key _0"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AnnoShape, ReadingIsStrictExceptForSwatchAlpha) {
  const QJsonObject good = shapeOf(GeoProps{}).toJson();
  QJsonObject extra = good;
  QJsonObject kind = extra[u"kind"].toObject();
  kind[u"note"] = QStringLiteral("ignored");
  extra[u"kind"] = kind;
  EXPECT_TRUE(readShape(extra));

  for (const char *member : {"rotation", "opacity", "id"}) {
    QJsonObject missing = good;
    missing.remove(QString::fromLatin1(member));
    JsonReader reader;
    EXPECT_FALSE(AnnoShape::fromJson(missing, reader, {})) << member;
    EXPECT_EQ(reader.failure().kind<JsonDecodeError>(), JsonDecodeError::keyNotFound);
    EXPECT_EQ(reader.failedPath(), QString::fromLatin1(member));
  }

  const auto withDash = [&](const char *dash) {
    QJsonObject shape = good;
    QJsonObject payload = shape[u"kind"][u"geo"][u"_0"].toObject();
    payload[u"dash"] = QString::fromLatin1(dash);
    shape[u"kind"] = QJsonObject{{QStringLiteral("geo"), QJsonObject{{QStringLiteral("_0"), payload}}}};
    return shape;
  };
  JsonReader reader;
  EXPECT_FALSE(AnnoShape::fromJson(withDash("Dashed"), reader, {}));
  EXPECT_EQ(reader.failure().kind<JsonDecodeError>(), JsonDecodeError::dataCorrupted);
  EXPECT_EQ(reader.failedPath(), QStringLiteral("kind.geo._0.dash"));
  EXPECT_TRUE(readShape(withDash("dashed")));
}

TEST(AnnoShape, PayloadEdgeCasesOfTheStoredForm) {
  const auto numbered = [](const char *value) {
    return parse(QByteArray(R"({"id":{"raw":"N"},"x":0,"y":0,"rotation":0,"opacity":1,"kind":{"numbered":{"_0":{"value":)") +
                 value + R"(,"diameter":40,"swatch":{"id":"red","title":"Red","red":1,"green":0,"blue":0}}}}})");
  };
  const auto three = readShape(numbered("3"));
  ASSERT_TRUE(three);
  EXPECT_EQ(three->as<NumberedProps>()->value, 3);
  EXPECT_EQ(three->as<NumberedProps>()->swatch.alpha, 1);
  EXPECT_FALSE(readShape(numbered("3.5")));

  const auto ink = readShape(parse(
      R"({"id":{"raw":"D"},"x":0,"y":0,"rotation":0,"opacity":1,"kind":{"draw":{"_0":{"points":[],"isComplete":true,
          "isPen":false,"isClosed":false,"strokeWidth":4,"swatch":{"id":"red","title":"Red","red":1,"green":0,"blue":0,"alpha":1}}}}})"));
  ASSERT_TRUE(ink);
  EXPECT_TRUE(ink->as<DrawProps>()->points.isEmpty());

  JsonReader reader;
  EXPECT_FALSE(ArrowBinding::fromJson(
      parse(R"({"arrowId":"A","toId":{"raw":"B"},"terminal":"end","normalizedAnchor":{"x":0,"y":0,"z":1},
                "isPrecise":false,"isExact":false})"),
      reader, {}));
  EXPECT_EQ(reader.failure().kind<JsonDecodeError>(), JsonDecodeError::typeMismatch);
  EXPECT_EQ(reader.failedPath(), QStringLiteral("arrowId"));
}

TEST(AnnoShape, NonFiniteNumbersCannotBeWritten) {
  AnnoShape shape = shapeOf(GeoProps{});
  shape.x = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(JsonCoding::encode(shape.toJson()));
  EXPECT_NE(shape, shape);
}

TEST(AnnoShape, ToolOfEveryKind) {
  GeoProps solidEllipse;
  solidEllipse.geo = GeoKind::ellipse;
  solidEllipse.fill = AnnoFillStyle::solid;
  GeoProps solidRectangle;
  solidRectangle.fill = AnnoFillStyle::solid;
  ArrowProps line;
  line.arrowheadEnd = Arrowhead::none;
  ArrowProps dotStart = line;
  dotStart.arrowheadStart = Arrowhead::dot;
  EXPECT_EQ(shapeOf(solidEllipse).tool(), AnnotationTool::ellipse);
  EXPECT_EQ(shapeOf(solidRectangle).tool(), AnnotationTool::filledRectangle);
  EXPECT_EQ(shapeOf(GeoProps{}).tool(), AnnotationTool::rectangle);
  EXPECT_EQ(shapeOf(line).tool(), AnnotationTool::line);
  EXPECT_EQ(shapeOf(dotStart).tool(), AnnotationTool::arrow);
  EXPECT_EQ(shapeOf(DrawProps{}).tool(), AnnotationTool::freehand);
  EXPECT_EQ(shapeOf(RedactionProps{RedactionKind::pixelate}).tool(), AnnotationTool::pixelate);
  EXPECT_EQ(shapeOf(RedactionProps{RedactionKind::blur}).tool(), AnnotationTool::blur);
  EXPECT_EQ(shapeOf(HighlightProps{}).tool(), AnnotationTool::highlight);
  EXPECT_EQ(shapeOf(NumberedProps{}).tool(), AnnotationTool::numberedCircle);
  EXPECT_EQ(shapeOf(TextProps{}).tool(), AnnotationTool::text);
}

TEST(AnnoShape, EqualityAndHashingCoverEveryField) {
  AnnoShape a = shapeOf(DrawProps{{Vec{1, 1, 0.5}}});
  AnnoShape b = a;
  EXPECT_EQ(a, b);
  b.opacity = 0.5;
  EXPECT_NE(a, b);
  b = a;
  b.as<DrawProps>()->points[0].z = 0.6;
  EXPECT_NE(a, b);
  TextProps zero, negativeZero;
  zero.fontSize = 0;
  negativeZero.fontSize = -0.0;
  EXPECT_EQ(zero, negativeZero);
  EXPECT_EQ(qHash(zero), qHash(negativeZero));
  EXPECT_FALSE(enumFromName<DashStyle>(u"Solid"));
  EXPECT_EQ(enumFromName<DashStyle>(u"solid"), DashStyle::solid);
  const AnnoShapeID made = AnnoShapeID::make();
  EXPECT_EQ(made.raw, made.raw.toUpper());
  EXPECT_EQ(made.raw.size(), 36);
  EXPECT_NE(made, AnnoShapeID::make());
}
