#include "studio/document/RecordingStudioStyle.h"

#include "platform/JsonReader.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QJsonObject olderStyle(double centerX, double centerY, double size, double roundness) {
  QJsonObject json = RecordingStudioStyle{}.toJson();
  json.remove("cameraLayout");
  json["cameraCenterX"] = centerX;
  json["cameraCenterY"] = centerY;
  json["cameraSize"] = size;
  json["cameraRoundness"] = roundness;
  return json;
}

RecordingStudioStyle styleFromJson(const QJsonObject &json) {
  JsonReader reader;
  const auto stored = RecordingStudioStyle::fromJson(json, reader);
  EXPECT_TRUE(stored) << reader.failure().message.toStdString();
  return stored ? *stored : RecordingStudioStyle{};
}

TEST(RecordingStudioStyle, TheDefaultLookFlattensToItsRequiredKeys) {
  const QJsonObject json = RecordingStudioStyle{}.toJson();
  QStringList keys = json.keys();
  keys.sort();
  EXPECT_EQ(keys, (QStringList{"background", "cameraCenterX", "cameraCenterY", "cameraIsVisible", "cameraLayout",
                               "cameraRoundness", "cameraSize", "cornerRadius", "cursorScale", "padding", "shadow"}));
  EXPECT_EQ(json["cameraCenterX"].toDouble(), 0.85);
  EXPECT_EQ(json["cameraCenterY"].toDouble(), 0.85);
  EXPECT_EQ(json["cameraSize"].toDouble(), 0.26);
  EXPECT_EQ(json["cameraRoundness"].toDouble(), 0.25);
  ASSERT_TRUE(json["background"].toObject().contains("gradient"));

  RecordingStudioStyle topTrailing;
  topTrailing.camera.layout = RecordingCameraLayout::ofKind(RecordingCameraLayout::Kind::split);
  topTrailing.camera.layout.corner = RecordingCameraLayout::Corner::topTrailing;
  const QJsonObject corner = topTrailing.toJson();
  EXPECT_EQ(corner["cameraCenterX"].toDouble(), 0.85);
  EXPECT_EQ(corner["cameraCenterY"].toDouble(), 0.15);
}

TEST(RecordingStudioStyle, AStyleSurvivesItsStoredForm) {
  RecordingStudioStyle style;
  style.background = AnnotationBackgroundStyle::customWallpaper({QUrl::fromLocalFile("/tmp/wall paper.png")});
  style.padding = 0.1;
  style.hidesCursor = true;
  style.camera.isVisible = false;
  style.camera.roundness = 0.5;
  style.camera.layout = RecordingCameraLayout::ofKind(RecordingCameraLayout::Kind::cutout);
  style.camera.layout.corner = RecordingCameraLayout::Corner::topLeading;
  style.camera.shrinksDuringZoom = false;
  style.camera.zoomShrinkAmount = 0.3;
  style.camera.beauty = {0.4, 1};
  const QJsonObject json = style.toJson();
  EXPECT_EQ(json["hidesCursor"].toBool(), true);
  EXPECT_EQ(json["cameraShrinksDuringZoom"].toBool(true), false);
  EXPECT_EQ(styleFromJson(json), style);
  EXPECT_EQ(json["cameraRoundness"].toDouble(), 0.5) << "kept with a layout present";
}

// A style as the writer leaves it in a saved file: the writer gives these
// bytes, and reading them gives the style back. Saved styles and edit
// documents must keep reading across versions.
TEST(RecordingStudioStyle, AStyleReadsBackFromTheBytesTheWriterLeaves) {
  RecordingStudioStyle style;
  style.background = AnnotationBackgroundStyle::none();
  style.padding = 0.1;
  style.cornerRadius = 0.05;
  style.shadow = 0.3;
  style.cursorScale = 2;
  style.hidesCursor = true;
  style.camera.roundness = 0.4;
  style.camera.layout = RecordingCameraLayout::ofKind(RecordingCameraLayout::Kind::split);
  style.camera.layout.corner = RecordingCameraLayout::Corner::topLeading;
  style.camera.shrinksDuringZoom = false;
  style.camera.zoomShrinkAmount = 0.2;
  style.camera.beauty = {0.5, 0.25};
  const QByteArray written =
      R"({"background":{"none":{}},"cameraCenterX":0.15,"cameraCenterY":0.15,"cameraFaceLight":0.5,)"
      R"("cameraIsVisible":true,"cameraLayout":{"corner":"topLeading","cutoutSize":0.6,"kind":"split",)"
      R"("placement":"trailing","screenFit":"fill","shape":"square","side":"trailing","size":0.26,"spacing":0.04,)"
      R"("splitRatio":0.75},"cameraRoundness":0.4,"cameraShrinksDuringZoom":false,"cameraSize":0.26,)"
      R"("cameraSkinSmoothing":0.25,"cameraZoomShrinkAmount":0.2,"cornerRadius":0.05,"cursorScale":2,)"
      R"("hidesCursor":true,"padding":0.1,"shadow":0.3})";
  EXPECT_EQ(QJsonDocument(style.toJson()).toJson(QJsonDocument::Compact), written);
  const QJsonDocument read = QJsonDocument::fromJson(written);
  ASSERT_TRUE(read.isObject());
  EXPECT_EQ(styleFromJson(read.object()), style);
}

TEST(RecordingStudioStyle, OptionalCameraValuesAreClampedWhenTakenOver) {
  struct ClampRow {
    const char *key;
    double stored;
    double shrink;
    double faceLight;
  };
  for (const auto &row : {ClampRow{"cameraZoomShrinkAmount", 0.02, 0.05, 0}, ClampRow{"cameraZoomShrinkAmount", 0.9, 0.4, 0},
                          ClampRow{"cameraFaceLight", 1.4, 0.1, 1}, ClampRow{"cameraFaceLight", -0.2, 0.1, 0}}) {
    QJsonObject json = RecordingStudioStyle{}.toJson();
    json[row.key] = row.stored;
    const auto style = styleFromJson(json);
    EXPECT_DOUBLE_EQ(style.camera.zoomShrinkAmount, row.shrink) << row.key << " " << row.stored;
    EXPECT_DOUBLE_EQ(style.camera.beauty.faceLight, row.faceLight) << row.key << " " << row.stored;
  }
}

// A damaged or hand-made style (an edit document, a saved style) becomes a
// live look within the inspector's ranges.
TEST(RecordingStudioStyle, EveryNumberIsHeldToItsRangeWhenTakenOver) {
  struct RangeRow {
    const char *key;
    double stored;
    double live;
    double RecordingStudioStyle::*field;
  };
  for (const auto &row : {RangeRow{"padding", 20, 0.18, &RecordingStudioStyle::padding},
                          RangeRow{"padding", -1, 0, &RecordingStudioStyle::padding},
                          RangeRow{"cornerRadius", 3, 0.08, &RecordingStudioStyle::cornerRadius},
                          RangeRow{"shadow", 7, 1, &RecordingStudioStyle::shadow},
                          RangeRow{"cursorScale", 500, 4, &RecordingStudioStyle::cursorScale},
                          RangeRow{"cursorScale", 0, 1, &RecordingStudioStyle::cursorScale}}) {
    QJsonObject json = RecordingStudioStyle{}.toJson();
    json[row.key] = row.stored;
    EXPECT_DOUBLE_EQ(styleFromJson(json).*row.field, row.live) << row.key << " " << row.stored;
  }
  QJsonObject json = RecordingStudioStyle{}.toJson();
  json["cameraRoundness"] = 9;
  json["background"] = QJsonDocument::fromJson(
                           R"({"solid": {"_0": {"id": "x", "title": "X", "red": 30, "green": -4, "blue": 0.5, "alpha": 1}}})")
                           .object();
  const RecordingStudioStyle style = styleFromJson(json);
  EXPECT_DOUBLE_EQ(style.camera.roundness, 0.5);
  const auto *color = std::get_if<AnnotationBackgroundColor>(&style.background.fill);
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->red, 1);
  EXPECT_EQ(color->green, 0);
}

TEST(RecordingStudioStyle, OlderCameraKeysMigrateToALayout) {
  struct MigrationRow {
    double x, y, size, roundness;
    RecordingCameraLayout::Corner corner;
    RecordingCameraLayout::Shape shape;
    double layoutSize;
    double liveRoundness;
  };
  using Corner = RecordingCameraLayout::Corner;
  using Shape = RecordingCameraLayout::Shape;
  for (const auto &row : {MigrationRow{0.2, 0.8, 0.6, 0.5, Corner::bottomLeading, Shape::circle, 0.45, 0.25},
                          MigrationRow{0.2, 0.8, 0.6, 0.3, Corner::bottomLeading, Shape::square, 0.45, 0.3},
                          MigrationRow{0.5, 0.5, 0.2, 0.1, Corner::bottomTrailing, Shape::square, 0.2, 0.1},
                          MigrationRow{0.1, 0.1, 0.05, 0.1, Corner::topLeading, Shape::square, 0.12, 0.1}}) {
    const auto style = styleFromJson(olderStyle(row.x, row.y, row.size, row.roundness));
    EXPECT_EQ(style.camera.layout.kind, RecordingCameraLayout::Kind::pictureInPicture);
    EXPECT_EQ(style.camera.layout.corner, row.corner) << row.x << "," << row.y;
    EXPECT_EQ(style.camera.layout.shape, row.shape) << row.roundness;
    EXPECT_DOUBLE_EQ(style.camera.layout.size, row.layoutSize);
    EXPECT_DOUBLE_EQ(style.camera.roundness, row.liveRoundness);
  }
}

TEST(RecordingStudioStyle, RequiredKeysAndTypesAreEnforced) {
  const QJsonObject full = RecordingStudioStyle{}.toJson();
  JsonReader reader;
  for (const char *key : {"background", "padding", "cameraIsVisible", "cameraRoundness"}) {
    QJsonObject json = full;
    json.remove(key);
    EXPECT_FALSE(RecordingStudioStyle::fromJson(json, reader)) << key;
  }
  QJsonObject wrongType = full;
  wrongType["cursorScale"] = "big";
  EXPECT_FALSE(RecordingStudioStyle::fromJson(wrongType, reader));
}

TEST(RecordingStudioStyle, MissingWallpaperIsReported) {
  const QString file = QDir(testsupport::outputDir()).filePath("wallpaper.png");
  testsupport::writeFile(file, "png");
  RecordingStudioStyle style;
  style.background = AnnotationBackgroundStyle::customWallpaper({QUrl::fromLocalFile(file)});
  EXPECT_FALSE(style.hasMissingCustomWallpaper());
  QFile::remove(file);
  EXPECT_TRUE(style.hasMissingCustomWallpaper());
  EXPECT_FALSE(RecordingStudioStyle{}.hasMissingCustomWallpaper());
  EXPECT_FALSE(RecordingStudioStyle{AnnotationBackgroundStyle::none()}.hasMissingCustomWallpaper());
}

TEST(RecordingStudioDefaults, LastUsedBackgroundFallsBackToTheFirstGradient) {
  const QString key = QString::fromLatin1(RecordingStudioDefaults::kLastUsedBackgroundKey);
  UserDefaults defaults(testsupport::sandboxHome() + QStringLiteral("/last-used-background.json"));
  defaults.remove(key);
  EXPECT_EQ(RecordingStudioDefaults::background(defaults), RecordingStudioStyle::defaultBackground());
  defaults.setData(key, "not json");
  EXPECT_EQ(RecordingStudioDefaults::background(defaults), RecordingStudioStyle::defaultBackground());
  const auto solid = AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::terracotta());
  RecordingStudioDefaults::setBackground(defaults, solid);
  EXPECT_EQ(RecordingStudioDefaults::background(defaults), solid);
}

}  // namespace
