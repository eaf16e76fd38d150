#include "annotation/AnnotationDocument.h"

#include "AnnotationBuilders.h"
#include "annotation/AnnotationBackgroundSettings.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace annotationtest;

namespace {

QJsonObject backgroundJson() { return AnnotationBackgroundSettings().toJson(); }

AnnotationDocument sampleDocument() {
  AnnotationDocument document;
  document.baseImageFileName = QStringLiteral("shot.base.png");
  document.shapes = {rectangle("box", 10, 20, 100, 50), arrow("arrow", 5, 5, {80, 40, 1}),
                     freehand("ink", 30, 30, {{0, 0, 0.5}, {10, 5, 0.6}, {20, 12, 0.7}}),
                     text("label", 200, 40, "Hello"), numbered("one", 300, 300)};
  document.bindings = {binding("arrow", "box", Engine::ArrowTerminal::end)};
  document.background = AnnotationBackgroundSettings();
  return document;
}

std::optional<AnnotationDocument> decode(const QJsonObject &object) {
  auto document = AnnotationDocument::fromJson(object);
  if (!document) return std::nullopt;
  return std::move(document).value();
}

QJsonObject shapeArrayDocument(qint64 version, const QJsonArray &shapes) {
  return {{QStringLiteral("version"), version},
          {QStringLiteral("shapes"), shapes},
          {QStringLiteral("bindings"), QJsonArray()},
          {QStringLiteral("background"), backgroundJson()}};
}

}  // namespace

TEST(AnnotationDocument, WritesAllFiveKeysAndReadsBackTheSameDocument) {
  const AnnotationDocument document = sampleDocument();
  const auto json = document.toJson();
  ASSERT_TRUE(json.ok());
  EXPECT_EQ(json->keys(),
            (QStringList{QStringLiteral("background"), QStringLiteral("baseImageFileName"), QStringLiteral("bindings"),
                         QStringLiteral("shapes"), QStringLiteral("version")}));
  EXPECT_EQ(json->value(QStringLiteral("version")).toInteger(), 2);
  const auto decoded = decode(*json);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(*decoded, document);

  AnnotationDocument empty = document;
  empty.shapes.clear();
  empty.bindings.clear();
  empty.baseImageFileName.clear();
  const auto emptyJson = empty.toJson();
  ASSERT_TRUE(emptyJson.ok());
  EXPECT_TRUE(emptyJson->value(QStringLiteral("shapes")).isArray());
  EXPECT_TRUE(emptyJson->value(QStringLiteral("bindings")).isArray());
  EXPECT_EQ(emptyJson->value(QStringLiteral("baseImageFileName")), QJsonValue(QString()));
}

TEST(AnnotationDocument, ABackgroundAloneIsAVersionOneDocument) {
  const auto document = decode({{QStringLiteral("background"), backgroundJson()}});
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(document->version, 1);
  EXPECT_TRUE(document->baseImageFileName.isEmpty());
  EXPECT_TRUE(document->shapes.isEmpty());
  EXPECT_TRUE(document->bindings.isEmpty());
  // Null reads as absent for the keys with a fallback.
  const auto nulls = decode({{QStringLiteral("background"), backgroundJson()},
                             {QStringLiteral("version"), QJsonValue::Null},
                             {QStringLiteral("baseImageFileName"), QJsonValue::Null}});
  ASSERT_TRUE(nulls.has_value());
  EXPECT_EQ(nulls->version, 1);
}

TEST(AnnotationDocument, VersionOneShapesAreNotRead) {
  const QJsonObject json = *sampleDocument().toJson();
  QJsonObject versionOne = json;
  versionOne.insert(QStringLiteral("version"), 1);
  const auto document = decode(versionOne);
  ASSERT_TRUE(document.has_value());
  EXPECT_TRUE(document->shapes.isEmpty());
  EXPECT_TRUE(document->bindings.isEmpty());
  EXPECT_EQ(document->background, sampleDocument().background);
  EXPECT_EQ(document->baseImageFileName, QStringLiteral("shot.base.png"));
  // Not read at all: a malformed shape does no harm either.
  versionOne.insert(QStringLiteral("shapes"), QJsonArray{QStringLiteral("not a shape")});
  EXPECT_TRUE(decode(versionOne).has_value());
}

TEST(AnnotationDocument, NewerVersionsReadLikeVersionTwoAndLoseUnknownKeys) {
  QJsonObject json = *sampleDocument().toJson();
  json.insert(QStringLiteral("version"), 3);
  json.insert(QStringLiteral("layers"), QJsonArray{1, 2});
  const auto document = decode(json);
  ASSERT_TRUE(document.has_value());
  EXPECT_EQ(document->version, 3);
  EXPECT_EQ(document->shapes, sampleDocument().shapes);
  EXPECT_FALSE(document->toJson()->contains(QStringLiteral("layers")));
}

struct BrokenCase {
  const char *name;
  QJsonObject json;
};
class BrokenDocument : public testing::TestWithParam<BrokenCase> {};
TEST_P(BrokenDocument, DoesNotDecodeAtAll) { EXPECT_FALSE(decode(GetParam().json).has_value()); }

// The failure names the member where reading stopped, however deep: the
// document, a shape inside it and a colour inside the look share one reading.
TEST(AnnotationDocument, AFailureNamesItsMember) {
  struct Row {
    const char *name;
    std::function<void(QJsonObject &)> edit;
    const char *message;
  };
  const Row rows[] = {
      {"no background", [](QJsonObject &json) { json.remove(QStringLiteral("background")); },
       "background: No value associated with key background"},
      {"dash of a shape",
       [](QJsonObject &json) {
         QJsonArray shapes = json.value(QStringLiteral("shapes")).toArray();
         QJsonObject box = shapes[0].toObject();
         QJsonObject kind = box.value(QStringLiteral("kind")).toObject();
         QJsonObject geo = kind.value(QStringLiteral("geo")).toObject();
         QJsonObject payload = geo.value(QStringLiteral("_0")).toObject();
         payload.insert(QStringLiteral("dash"), QStringLiteral("Dashed"));
         geo.insert(QStringLiteral("_0"), payload);
         kind.insert(QStringLiteral("geo"), geo);
         box.insert(QStringLiteral("kind"), kind);
         shapes[0] = box;
         json.insert(QStringLiteral("shapes"), shapes);
       },
       "shapes[0].kind.geo._0.dash: Cannot initialize from invalid raw value Dashed"},
      {"alpha of the border colour",
       [](QJsonObject &json) {
         QJsonObject background = json.value(QStringLiteral("background")).toObject();
         QJsonObject border = background.value(QStringLiteral("border")).toObject();
         QJsonObject color = border.value(QStringLiteral("color")).toObject();
         color.remove(QStringLiteral("alpha"));
         border.insert(QStringLiteral("color"), color);
         background.insert(QStringLiteral("border"), border);
         json.insert(QStringLiteral("background"), background);
       },
       "background.border.color.alpha: No value associated with key alpha"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    QJsonObject json = *sampleDocument().toJson();
    row.edit(json);
    const auto document = AnnotationDocument::fromJson(json);
    ASSERT_FALSE(document.ok());
    EXPECT_EQ(document.errorMessage(), QString::fromUtf8(row.message));
  }
}

const auto withMember = [](const char *name, const QJsonValue &value) {
  QJsonObject json = *sampleDocument().toJson();
  json.insert(QLatin1String(name), value);
  return json;
};
const BrokenCase kBrokenCases[] = {
    {"fractional_version", withMember("version", 2.5)},
    {"version_as_string", withMember("version", QStringLiteral("2"))},
    {"base_name_as_number", withMember("baseImageFileName", 4)},
    {"null_background", withMember("background", QJsonValue::Null)},
    {"missing_background",
     [] {
       QJsonObject json = *sampleDocument().toJson();
       json.remove(QStringLiteral("background"));
       return json;
     }()},
    {"one_malformed_shape",
     [] {
       QJsonObject json = *sampleDocument().toJson();
       QJsonArray shapes = json.value(QStringLiteral("shapes")).toArray();
       QJsonObject first = shapes.at(0).toObject();
       first.remove(QStringLiteral("x"));
       shapes.replace(0, first);
       json.insert(QStringLiteral("shapes"), shapes);
       return json;
     }()},
    {"malformed_binding", withMember("bindings", QJsonArray{QJsonObject{{QStringLiteral("arrowId"), 1}}})},
    {"style_with_two_cases",
     [] {
       QJsonObject json = *sampleDocument().toJson();
       QJsonObject background = json.value(QStringLiteral("background")).toObject();
       background.insert(QStringLiteral("style"),
                         QJsonObject{{QStringLiteral("none"), QJsonObject()},
                                     {QStringLiteral("customWallpaper"),
                                      QJsonObject{{QStringLiteral("path"), QStringLiteral("/a")}}}});
       json.insert(QStringLiteral("background"), background);
       return json;
     }()},
};
INSTANTIATE_TEST_SUITE_P(Documents, BrokenDocument, testing::ValuesIn(kBrokenCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(AnnotationDocument, ANumberThatIsNotFiniteIsRefusedWithItsPlace) {
  AnnotationDocument document = sampleDocument();
  document.shapes[1].y = std::nan("");
  Result<QJsonObject> refused = document.toJson();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.errorMessage(), QStringLiteral("The annotation holds a number that is not finite at shapes[1].y."));
  document = sampleDocument();
  document.background.padding = INFINITY;
  refused = document.toJson();
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.errorMessage().contains(QStringLiteral("background.padding")));
}

// MARK: what the editor accepts from a sidecar file

namespace {
QByteArray bytesOf(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }
}  // namespace

TEST(SidecarBytes, BrokenValuesAreBroughtIntoRange) {
  AnnotationDocument document = sampleDocument();
  document.shapes[0].as<Engine::GeoProps>()->w = 1e12;
  document.shapes[0].as<Engine::GeoProps>()->strokeWidth = 1e9;
  document.shapes[0].x = -1e15;
  document.shapes[0].opacity = 7;
  document.shapes[3].as<Engine::TextProps>()->fontSize = 1e7;
  document.shapes[3].as<Engine::TextProps>()->text = QString(50'000, QLatin1Char('x'));
  document.shapes[2].as<Engine::DrawProps>()->points[1] = {1e300, -1e300, 40};
  document.background.padding = 9;
  document.background.watermark.opacity = 3;

  const auto accepted = AnnotationDocument::fromSidecarBytes(bytesOf(*document.toJson()));
  ASSERT_TRUE(accepted.ok());
  const auto &box = *accepted->shapes[0].as<Engine::GeoProps>();
  EXPECT_EQ(box.w, AnnotationDocument::kMaximumLength);
  EXPECT_EQ(box.strokeWidth, AnnotationDocument::kMaximumStrokeWidth);
  EXPECT_EQ(accepted->shapes[0].x, -AnnotationDocument::kMaximumCoordinate);
  EXPECT_EQ(accepted->shapes[0].opacity, 1);
  EXPECT_EQ(accepted->shapes[3].as<Engine::TextProps>()->fontSize, AnnotationDocument::kMaximumFontSize);
  EXPECT_EQ(accepted->shapes[3].as<Engine::TextProps>()->text.size(), AnnotationDocument::kMaximumTextLength);
  EXPECT_EQ(accepted->shapes[2].as<Engine::DrawProps>()->points[1],
            Engine::Vec(AnnotationDocument::kMaximumCoordinate, -AnnotationDocument::kMaximumCoordinate, 1));
  EXPECT_EQ(accepted->background.padding, 0.45);
  EXPECT_EQ(accepted->background.watermark.opacity, 0.75);
  // Values in range pass unchanged.
  EXPECT_EQ(accepted->shapes[1], sampleDocument().shapes[1]);
  EXPECT_EQ(*AnnotationDocument::fromSidecarBytes(bytesOf(*sampleDocument().toJson())), sampleDocument());
}

TEST(SidecarBytes, CountsBeyondTheLimitsAreRefused) {
  QJsonArray many;
  const QJsonObject one = rectangle("r", 0, 0, 1, 1).toJson();
  for (qsizetype i = 0; i <= AnnotationDocument::kMaximumShapes; ++i) many.append(one);
  EXPECT_FALSE(AnnotationDocument::fromSidecarBytes(bytesOf(shapeArrayDocument(2, many))).ok());
  many.removeLast();
  EXPECT_TRUE(AnnotationDocument::fromSidecarBytes(bytesOf(shapeArrayDocument(2, many))).ok());

  QList<Engine::Vec> points(AnnotationDocument::kMaximumPointsPerStroke + 1, Engine::Vec(1, 1, 0.5));
  const QJsonArray longStroke{freehand("ink", 0, 0, points).toJson()};
  EXPECT_FALSE(AnnotationDocument::fromSidecarBytes(bytesOf(shapeArrayDocument(2, longStroke))).ok());

  EXPECT_FALSE(AnnotationDocument::fromSidecarBytes(QByteArray(AnnotationDocument::kMaximumFileBytes + 1, ' ')));
}

TEST(SidecarBytes, NumbersBeyondDoublesAreRefused) {
  QByteArray bytes = bytesOf(*sampleDocument().toJson());
  bytes.replace("\"x\":10", "\"x\":1e999");
  ASSERT_TRUE(bytes.contains("1e999"));
  EXPECT_FALSE(AnnotationDocument::fromSidecarBytes(bytes).ok());
}

TEST(SidecarBytes, WallpaperReferencesMustBePlainAbsolutePaths) {
  struct Case {
    const char *path;
    bool kept;
  };
  for (const Case &c : {Case{"/home/me/Pictures/sea.jpg", true}, Case{"Pictures/sea.jpg", false},
                        Case{"/home/me/../other/sea.jpg", false}, Case{"/home/./me/sea.jpg", false}, Case{"", false}}) {
    SCOPED_TRACE(c.path);
    AnnotationDocument document = sampleDocument();
    const AnnotationCustomWallpaper wallpaper{QUrl::fromLocalFile(QString::fromUtf8(c.path))};
    document.background.style = AnnotationBackgroundStyle::customWallpaper(wallpaper);
    document.background.customWallpaper = wallpaper;
    const auto json = document.toJson();
    ASSERT_TRUE(json.ok());
    ASSERT_EQ(json->value(QStringLiteral("background"))[QStringLiteral("customWallpaperPath")].toString(),
              QString::fromUtf8(c.path));
    const auto accepted = AnnotationDocument::fromSidecarBytes(bytesOf(*json));
    ASSERT_TRUE(accepted.ok());
    EXPECT_EQ(std::holds_alternative<AnnotationCustomWallpaper>(accepted->background.style.fill), c.kept);
    EXPECT_EQ(accepted->background.customWallpaper.has_value(), c.kept);
  }
}

TEST(SidecarBytes, TextThatIsNotADocumentIsRefused) {
  for (const QByteArray &bytes : {QByteArray("{"), QByteArray("[]"), QByteArray(""), QByteArray("{\"version\": 2}")})
    EXPECT_FALSE(AnnotationDocument::fromSidecarBytes(bytes).ok()) << bytes.toStdString();
}
