#include "platform/Appearance.h"
#include "studio/inspector/StudioCameraLayoutTile.h"
#include "studio/StudioGeometryExpectations.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

namespace {

using TileTestLayout = RecordingCameraLayout;

#define EXPECT_LAYOUT_TILE_RECT(a, b) EXPECT_PRED_FORMAT3(studioRectsNear, a, b, 1e-9)

TileTestLayout tileTestLayout(TileTestLayout::Kind kind, TileTestLayout::Shape shape = TileTestLayout::Shape::square) {
  return TileTestLayout::ofKind(kind, shape);
}

TEST(MiniatureGeometry, PlacesEveryKindOnAWideStage) {
  const MiniatureGeometry geometry{{120, 75}, 10};
  EXPECT_DOUBLE_EQ(geometry.inset(), 8);
  EXPECT_DOUBLE_EQ(geometry.margin(), 5);
  EXPECT_LAYOUT_TILE_RECT(geometry.stage(), QRectF(8, 8, 104, 59));

  struct Row {
    const char *name;
    TileTestLayout layout;
    QRectF screen;
    double screenOpacity;
    QRectF camera;
    double radius;
    double cameraOpacity;
    double cutout;
    double floats;
  };
  using K = TileTestLayout::Kind;
  using S = TileTestLayout::Shape;
  auto with = [](TileTestLayout layout, auto change) {
    change(layout);
    return layout;
  };
  const QRectF s(8, 8, 104, 59);
  const std::vector<Row> rows{
      {"square bubble", tileTestLayout(K::pictureInPicture), s, 1, QRectF(77, 32, 30, 30), 9, 1, 0, 1},
      {"circle bubble", tileTestLayout(K::pictureInPicture, S::circle), s, 1, QRectF(77, 32, 30, 30), 15, 1, 0, 1},
      {"portrait bubble", tileTestLayout(K::pictureInPicture, S::portrait), s, 1, QRectF(83, 30, 24, 32), 7, 1, 0, 1},
      {"top-left bubble",
       with(tileTestLayout(K::pictureInPicture), [](auto &l) { l.corner = TileTestLayout::Corner::topLeading; }), s, 1,
       QRectF(13, 13, 30, 30), 9, 1, 0, 1},
      {"split, camera leading",
       with(tileTestLayout(K::split), [](auto &l) { l.side = TileTestLayout::Side::leading; }), QRectF(56, 8, 56, 59),
       1, QRectF(8, 8, 40, 59), 2, 1, 0, 0},
      {"split, camera trailing", tileTestLayout(K::split), QRectF(8, 8, 56, 59), 1, QRectF(72, 8, 40, 59), 2, 1, 0, 0},
      {"cutout leading",
       with(tileTestLayout(K::cutout), [](auto &l) { l.placement = TileTestLayout::Placement::leading; }), s, 1,
       QRectF(13, 31, 38, 44), 0, 1, 1, 0},
      {"cutout centre",
       with(tileTestLayout(K::cutout), [](auto &l) { l.placement = TileTestLayout::Placement::center; }), s, 1,
       QRectF(41, 31, 38, 44), 0, 1, 1, 0},
      {"cutout trailing", tileTestLayout(K::cutout), s, 1, QRectF(69, 31, 38, 44), 0, 1, 1, 0},
      {"camera only", tileTestLayout(K::camera), s, 0, s, 2, 1, 0, 0},
      {"screen only hides a square bubble", tileTestLayout(K::screen, S::circle), s, 1, QRectF(77, 32, 30, 30), 9, 0, 0,
       1},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    const MiniatureFrame frame = geometry.frame(row.layout);
    EXPECT_LAYOUT_TILE_RECT(frame.screenRect, row.screen);
    EXPECT_DOUBLE_EQ(frame.screenOpacity, row.screenOpacity);
    EXPECT_LAYOUT_TILE_RECT(frame.cameraRect, row.camera);
    EXPECT_DOUBLE_EQ(frame.cameraRadius, row.radius);
    EXPECT_DOUBLE_EQ(frame.cameraOpacity, row.cameraOpacity);
    EXPECT_DOUBLE_EQ(frame.cutout, row.cutout);
    EXPECT_DOUBLE_EQ(frame.floats, row.floats);
  }
  // Sizes of the layout never enter.
  TileTestLayout big = tileTestLayout(K::pictureInPicture);
  big.size = 0.45;
  EXPECT_EQ(geometry.frame(big), geometry.frame(tileTestLayout(K::pictureInPicture)));
}

TEST(MiniatureGeometry, PortraitStagesStackTheSplit) {
  const MiniatureGeometry geometry{{60, 80}, 10};
  EXPECT_LAYOUT_TILE_RECT(geometry.stage(), QRectF(8, 8, 44, 64));
  EXPECT_DOUBLE_EQ(geometry.margin(), 4);
  TileTestLayout split = tileTestLayout(TileTestLayout::Kind::split);
  split.side = TileTestLayout::Side::leading;
  const auto [screen, camera] = geometry.splitRects(split);
  EXPECT_LAYOUT_TILE_RECT(camera, QRectF(8, 8, 44, 30));
  EXPECT_LAYOUT_TILE_RECT(screen, QRectF(8, 46, 44, 26));
  split.side = TileTestLayout::Side::trailing;
  EXPECT_LAYOUT_TILE_RECT(geometry.splitRects(split).first, QRectF(8, 8, 44, 26));
  EXPECT_LAYOUT_TILE_RECT(geometry.splitRects(split).second, QRectF(8, 42, 44, 30));
  const auto [bubble, radius] =
      geometry.cornerCamera(tileTestLayout(TileTestLayout::Kind::pictureInPicture, TileTestLayout::Shape::portrait));
  EXPECT_LAYOUT_TILE_RECT(bubble, QRectF(29, 42, 19, 26));
  EXPECT_DOUBLE_EQ(radius, 6);
}

TEST(MiniatureGeometry, InsetMarginAndConcentricRadius) {
  struct Row {
    QSizeF size;
    double inset;
    double margin;
  };
  for (const Row row : {Row{{20, 20}, 4, 2}, Row{{40, 50}, 5, 3}, Row{{300, 200}, 8, 14}}) {
    SCOPED_TRACE(row.size.width());
    const MiniatureGeometry geometry{row.size, 10};
    EXPECT_DOUBLE_EQ(geometry.inset(), row.inset);
    EXPECT_DOUBLE_EQ(geometry.margin(), row.margin);
  }
  const MiniatureGeometry geometry{{120, 75}, 10};
  EXPECT_DOUBLE_EQ(geometry.concentricRadius(QRectF(3, 3, 50, 50)), 7);
  EXPECT_DOUBLE_EQ(geometry.concentricRadius(QRectF(-1, 3, 50, 50)), 10);
  EXPECT_DOUBLE_EQ(geometry.concentricRadius(QRectF(20, 20, 50, 30)), 2);
  // The cut-out person stands on the bottom edge, inside the inset.
  EXPECT_DOUBLE_EQ(geometry.cutoutBust(tileTestLayout(TileTestLayout::Kind::cutout)).bottom(), 75);
}

TEST(MiniatureScene, EasingAndBlending) {
  EXPECT_DOUBLE_EQ(MiniatureScene::easedProgress(0), 0);
  EXPECT_NEAR(MiniatureScene::easedProgress(1), 1, 1e-15);
  EXPECT_NEAR(MiniatureScene::easedProgress(0.25), 0.562, 0.001);
  EXPECT_NEAR(MiniatureScene::easedProgress(0.5), 0.893, 0.001);

  MiniatureScene scene;
  scene.layout = tileTestLayout(TileTestLayout::Kind::split);
  scene.source = tileTestLayout(TileTestLayout::Kind::pictureInPicture);
  const QSizeF stage(120, 75);
  const MiniatureGeometry geometry{stage, 10};
  scene.morphStart = 3;
  scene.phase = 3;
  EXPECT_EQ(scene.shownFrame(stage), geometry.frame(*scene.source));
  scene.phase = 3.5;
  const MiniatureFrame mid = scene.shownFrame(stage);
  const double e = MiniatureScene::easedProgress(0.5);
  EXPECT_NEAR(mid.floats, 1 - e, 1e-12);
  EXPECT_NEAR(mid.cameraRect.x(), 77 + (72 - 77) * e, 1e-9);
  scene.phase = 2.5;  // a newer morph not begun yet shows its source
  EXPECT_EQ(scene.shownFrame(stage), geometry.frame(*scene.source));
  scene.phase = 4;
  EXPECT_EQ(scene.shownFrame(stage), geometry.frame(scene.layout));
}

TEST(MiniatureScene, SettledFramesSnapToDevicePixels) {
  MiniatureScene scene;
  scene.layout = tileTestLayout(TileTestLayout::Kind::pictureInPicture);
  const QSizeF stage(101.3, 63.7);
  const MiniatureFrame raw = MiniatureGeometry{stage, 10}.frame(scene.layout);
  ASSERT_NE(raw.screenRect.right(), std::round(raw.screenRect.right()));
  struct Row {
    double scale;
    double step;
  };
  for (const Row row : {Row{1, 1}, Row{2, 0.5}, Row{0.5, 1}}) {
    SCOPED_TRACE(row.scale);
    scene.displayScale = row.scale;
    const MiniatureFrame shown = scene.shownFrame(stage);
    for (const double edge : {shown.screenRect.left(), shown.screenRect.right(), shown.screenRect.bottom(),
                              shown.cameraRect.top(), shown.cameraRect.right()}) {
      const double units = edge / row.step;
      EXPECT_NEAR(units, std::round(units), 1e-9) << edge;
    }
    EXPECT_NEAR(shown.screenRect.right(), raw.screenRect.right(), row.step / 2 + 1e-9);
  }
  // Mid-morph frames keep their sub-pixel positions.
  scene.source = tileTestLayout(TileTestLayout::Kind::cutout);
  scene.phase = 0.3;
  EXPECT_NE(scene.shownFrame(stage).cameraRect.x(), std::round(scene.shownFrame(stage).cameraRect.x()));
}

TEST(MiniatureScene, CameraOverTheWindowIsAnObstruction) {
  const QSizeF stage(120, 75);
  MiniatureScene scene;
  struct Row {
    TileTestLayout layout;
    std::optional<QRectF> obstruction;
  };
  const std::vector<Row> rows{
      {tileTestLayout(TileTestLayout::Kind::pictureInPicture), QRectF(69, 24, 30, 30)},
      {tileTestLayout(TileTestLayout::Kind::cutout), QRectF(61, 23, 38, 44)},
      {tileTestLayout(TileTestLayout::Kind::split), std::nullopt},
      {tileTestLayout(TileTestLayout::Kind::screen), std::nullopt},
      {tileTestLayout(TileTestLayout::Kind::camera), std::nullopt},
  };
  for (const Row &row : rows) {
    scene.layout = row.layout;
    EXPECT_EQ(scene.windowObstruction(scene.shownFrame(stage)), row.obstruction) << static_cast<int>(row.layout.kind);
  }
}

TEST(MiniatureScene, DrawsOnlyTheVisibleParts) {
  QImage image(120, 75, QImage::Format_ARGB32_Premultiplied);
  const auto draw = [&](TileTestLayout layout) {
    image.fill(Qt::transparent);
    QPainter painter(&image);
    MiniatureScene scene;
    scene.layout = layout;
    scene.paint(painter, image.size());
  };
  const double ground = 0.935;
  draw(tileTestLayout(TileTestLayout::Kind::screen));
  EXPECT_NEAR(image.pixelColor(2, 2).redF(), ground, 0.01);
  EXPECT_EQ(image.pixelColor(95, 60), QColor(Qt::white));  // no bubble in the corner
  draw(tileTestLayout(TileTestLayout::Kind::pictureInPicture));
  EXPECT_NEAR(image.pixelColor(80, 45).redF(), 0.8, 0.01);  // the bubble's backdrop
  draw(tileTestLayout(TileTestLayout::Kind::camera));
  EXPECT_NEAR(image.pixelColor(12, 12).redF(), 0.8, 0.01);  // camera, no window
}

TEST(StudioCameraLayoutTile, DisplayLayoutIgnoresSizes) {
  const TileTestLayout preset = tileTestLayout(TileTestLayout::Kind::split);
  TileTestLayout a = tileTestLayout(TileTestLayout::Kind::pictureInPicture, TileTestLayout::Shape::portrait);
  TileTestLayout b = a;
  b.size = 0.4;
  b.splitRatio = 1.1;
  b.screenFit = TileTestLayout::ScreenFit::fit;
  b.spacing = 0.1;
  b.cutoutSize = 0.8;
  EXPECT_EQ(miniatureDisplayLayout(a, preset), miniatureDisplayLayout(b, preset));
  EXPECT_EQ(miniatureDisplayLayout(b, preset).kind, TileTestLayout::Kind::split);
  b.side = TileTestLayout::Side::leading;
  EXPECT_NE(miniatureDisplayLayout(a, preset), miniatureDisplayLayout(b, preset));
  // The square preset keeps a portrait bubble; the circle preset makes it round.
  EXPECT_EQ(miniatureDisplayLayout(a, TileTestLayout::presets()[2]).shape, TileTestLayout::Shape::portrait);
  EXPECT_EQ(miniatureDisplayLayout(a, TileTestLayout::presets()[3]).shape, TileTestLayout::Shape::circle);
}

class StudioCameraLayoutTileTest : public testing::Test {
protected:
  void TearDown() override { Appearance::shared().forceReducedMotion(std::nullopt); }
};

TEST_F(StudioCameraLayoutTileTest, MorphsOnlyWhenTheLookChanges) {
  Appearance::shared().forceReducedMotion(false);
  const TileTestLayout start = tileTestLayout(TileTestLayout::Kind::pictureInPicture);
  StudioCameraLayoutTile bubble(TileTestLayout::presets()[2], start, 1.6, [] {});
  EXPECT_TRUE(bubble.isSelected());
  EXPECT_DOUBLE_EQ(bubble.ringOpacity(), 1);
  EXPECT_EQ(bubble.toolTip(), "Screen with bubble camera");

  TileTestLayout resized = start;
  resized.size = 0.4;
  bubble.setCurrent(resized);
  EXPECT_FALSE(bubble.isMorphing());
  EXPECT_FALSE(bubble.morphSource());

  TileTestLayout moved = resized;
  moved.corner = TileTestLayout::Corner::topLeading;
  bubble.setCurrent(moved);
  EXPECT_TRUE(bubble.isMorphing());
  ASSERT_TRUE(bubble.morphSource());
  EXPECT_EQ(bubble.morphSource()->corner, TileTestLayout::Corner::bottomTrailing);
  EXPECT_DOUBLE_EQ(bubble.morphStart(), 0);

  // A second change mid-morph counts from the first one's end.
  TileTestLayout again = moved;
  again.corner = TileTestLayout::Corner::topTrailing;
  bubble.setCurrent(again);
  EXPECT_DOUBLE_EQ(bubble.morphStart(), 1);
  EXPECT_EQ(bubble.morphSource()->corner, TileTestLayout::Corner::topLeading);
  QTRY_VERIFY_WITH_TIMEOUT(!bubble.isMorphing(), 3000);
  EXPECT_DOUBLE_EQ(bubble.phase(), 2);
  EXPECT_EQ(bubble.scene().shownFrame({120, 75}),
            MiniatureGeometry({{120, 75}, 10}).frame(miniatureDisplayLayout(again, bubble.preset())).snapped(1));
}

TEST_F(StudioCameraLayoutTileTest, SelectionFollowsTheEditedLayout) {
  Appearance::shared().forceReducedMotion(true);
  const TileTestLayout portrait = tileTestLayout(TileTestLayout::Kind::pictureInPicture, TileTestLayout::Shape::portrait);
  StudioCameraLayoutTile square(TileTestLayout::presets()[2], portrait, 1.6, [] {});
  StudioCameraLayoutTile circle(TileTestLayout::presets()[3], portrait, 1.6, [] {});
  EXPECT_TRUE(square.isSelected());
  EXPECT_TRUE(square.isChecked());
  EXPECT_FALSE(circle.isSelected());
  EXPECT_EQ(square.scene().layout.shape, TileTestLayout::Shape::portrait);
  EXPECT_EQ(circle.scene().layout.shape, TileTestLayout::Shape::circle);

  // With reduced motion the miniature switches at once.
  TileTestLayout round = portrait;
  round.shape = TileTestLayout::Shape::circle;
  square.setCurrent(round);
  circle.setCurrent(round);
  EXPECT_FALSE(square.isMorphing());
  EXPECT_FALSE(square.morphSource());
  EXPECT_FALSE(square.isSelected());
  EXPECT_DOUBLE_EQ(square.ringOpacity(), 0);
  EXPECT_TRUE(circle.isSelected());
  EXPECT_DOUBLE_EQ(circle.ringOpacity(), 1);

  // A press shrinks the tile, a release restores it and runs the action;
  // the selection stays the owner's.
  int clicks = 0;
  square.setActionHandler([&] { ++clicks; });
  square.resize(square.sizeHint());
  QTest::mousePress(&square, Qt::LeftButton, {}, square.rect().center());
  EXPECT_DOUBLE_EQ(square.pressScale(), 0.97);
  EXPECT_EQ(clicks, 0);
  QTest::mouseRelease(&square, Qt::LeftButton, {}, square.rect().center());
  EXPECT_DOUBLE_EQ(square.pressScale(), 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(square.isChecked());
}

}  // namespace
