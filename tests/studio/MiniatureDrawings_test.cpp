#include "studio/inspector/MiniatureDrawings.h"
#include "studio/StudioGeometryExpectations.h"
#include "ui/DynamicColor.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

#define EXPECT_MINIATURE_SHAPE_RECT(a, b) EXPECT_PRED_FORMAT3(studioRectsNear, a, b, 1e-9)

// The window of a 120 x 75 stage: 104 x 59, radius 2.
MiniatureWindow miniatureStageWindow(std::optional<QRectF> obstruction = std::nullopt, QSizeF size = {104, 59}) {
  MiniatureWindow window;
  window.size = size;
  window.unit = 75;
  window.radius = 2;
  window.obstruction = obstruction;
  return window;
}

TEST(MiniatureWindow, MeasuresFollowTheStageUnit) {
  const MiniatureWindow window = miniatureStageWindow();
  EXPECT_DOUBLE_EQ(window.dot(), 4.65);
  EXPECT_DOUBLE_EQ(window.pad(), 6);
  EXPECT_DOUBLE_EQ(window.line(), 3.15);
  ASSERT_TRUE(window.measuredTextBlock());
  EXPECT_MINIATURE_SHAPE_RECT(*window.measuredTextBlock(), QRectF(6, 18.21, 92, 21.42));

  // Small stages keep the lower limits; a round window insets by its corners.
  MiniatureWindow tiny = miniatureStageWindow();
  tiny.unit = 20;
  EXPECT_DOUBLE_EQ(tiny.dot(), 2.5);
  EXPECT_DOUBLE_EQ(tiny.line(), 1.5);
  EXPECT_DOUBLE_EQ(tiny.pad(), 2.75);
  tiny.radius = 10;
  EXPECT_DOUBLE_EQ(tiny.pad(), 8);
}

TEST(MiniatureWindow, TextBlockMakesRoomForTheCamera) {
  struct Row {
    const char *name;
    std::optional<QRectF> obstruction;
    QSizeF size;
    std::optional<QRectF> block;
    bool lights;
  };
  const std::vector<Row> rows{
      {"no camera", std::nullopt, {104, 59}, QRectF(6, 18.21, 92, 21.42), true},
      {"bubble at the bottom right", QRectF(69, 24, 30, 30), {104, 59}, QRectF(6, 18.21, 58.2, 21.42), true},
      {"bubble away from the block", QRectF(69, 45, 30, 30), {104, 59}, QRectF(6, 18.21, 92, 21.42), true},
      {"cut-out person in the centre", QRectF(33, 23, 38, 44), {104, 59}, std::nullopt, true},
      {"bubble at the top left", QRectF(5, 5, 30, 30), {104, 59}, QRectF(39.8, 18.21, 58.2, 21.42), false},
      {"bubble at the top right", QRectF(69, 5, 30, 30), {104, 59}, QRectF(6, 18.21, 58.2, 21.42), true},
      {"on the centre line counts as left", QRectF(98, 20, 4, 10), {200, 120}, QRectF(106.8, 18.21, 87.2, 21.42), true},
      {"just right of the centre line", QRectF(99, 20, 4, 10), {200, 120}, QRectF(6, 18.21, 88.2, 21.42), true},
      {"too narrow beside, room below", QRectF(40, 10, 40, 20), {104, 80}, QRectF(6, 37.56, 92, 21.42), true},
      {"narrower than six lines", std::nullopt, {24, 59}, std::nullopt, true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    const MiniatureWindow window = miniatureStageWindow(row.obstruction, row.size);
    const auto block = window.measuredTextBlock();
    ASSERT_EQ(block.has_value(), row.block.has_value());
    if (block) {
      EXPECT_PRED_FORMAT3(studioRectsNear, *block, *row.block, 1e-9);
    }
    EXPECT_EQ(window.showsTrafficLights(), row.lights);
  }
}

TEST(MiniatureWindow, TextLinesNeedRoomBelowTheBlock) {
  // Block top 18.21, bottom 39.63, pad 6: two lines from a height of 33.15,
  // the third from 43.23.
  struct Row {
    double height;
    size_t lines;
  };
  for (const Row row : {Row{33.1, 0}, Row{33.2, 2}, Row{43.2, 2}, Row{43.3, 3}, Row{59, 3}}) {
    SCOPED_TRACE(row.height);
    EXPECT_EQ(miniatureStageWindow(std::nullopt, QSizeF(104, row.height)).textLines().size(), row.lines);
  }
  const auto lines = miniatureStageWindow().textLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_MINIATURE_SHAPE_RECT(lines[0].rect, QRectF(6, 18.21, 46, 4.41));
  EXPECT_MINIATURE_SHAPE_RECT(lines[1].rect, QRectF(6, 18.21 + 2.6 * 3.15, 82.8, 3.15));
  EXPECT_MINIATURE_SHAPE_RECT(lines[2].rect, QRectF(6, 18.21 + 4.8 * 3.15, 0.64 * 92, 3.15));
  EXPECT_NEAR(lines[0].color.alphaF(), 0.2 * Color::primary().light.alphaF(), 0.01);
  EXPECT_EQ(lines[1].color, lines[2].color);
  EXPECT_LT(lines[1].color.alphaF(), lines[0].color.alphaF());
}

TEST(MiniatureWindow, DrawsItsFaceLightsAndLines) {
  MiniatureWindow window = miniatureStageWindow();
  window.isSelected = true;
  QImage image(104 * 4, 59 * 4, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.scale(4, 4);
    window.paint(painter);
  }
  const auto pixel = [&](QPointF point) { return image.pixelColor((point * 4).toPoint()); };
  const auto lights = MiniatureTrafficLights{window.dot(), true, false}.circles(QPointF(6, 6));
  for (int index = 0; index < 3; ++index)
    EXPECT_EQ(pixel(lights[static_cast<size_t>(index)].center()).rgb(),
              MiniatureTrafficLights::colors()[static_cast<size_t>(index)].rgb());
  EXPECT_EQ(pixel(QPointF(80, 50)), QColor(Qt::white));
  EXPECT_LT(pixel(QPointF(10, 20)).lightness(), 240);  // the heading line

  window.isSelected = false;
  window.isDark = true;
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.scale(4, 4);
    window.paint(painter);
  }
  EXPECT_NEAR(pixel(QPointF(80, 50)).redF(), 0.25, 0.01);
  const QColor unlit = pixel(lights[0].center());
  EXPECT_EQ(unlit.red(), unlit.green());
  EXPECT_GT(unlit.red(), pixel(QPointF(80, 50)).red());
}

TEST(MiniatureTrafficLights, LitOnlyWhenSelected) {
  const auto red = MiniatureTrafficLights::colors()[0];
  EXPECT_NEAR(red.redF(), 1, 1e-4);
  EXPECT_NEAR(red.greenF(), 0.373, 1e-4);
  const MiniatureTrafficLights lit{4, true, false};
  EXPECT_EQ(lit.color(2), MiniatureTrafficLights::colors()[2]);
  const MiniatureTrafficLights unlit{4, false, false};
  EXPECT_EQ(unlit.color(0), unlit.color(2));
  EXPECT_NEAR(unlit.color(0).alphaF(), 0.15 * Color::primary().light.alphaF(), 0.01);
  EXPECT_NEAR(MiniatureTrafficLights({4, false, true}).color(1).alphaF(), 0.22 * Color::primary().dark.alphaF(), 0.01);
  const auto circles = lit.circles(QPointF(10, 20));
  EXPECT_MINIATURE_SHAPE_RECT(circles[1], QRectF(16.48, 20, 4, 4));
  EXPECT_MINIATURE_SHAPE_RECT(circles[2], QRectF(22.96, 20, 4, 4));
}

TEST(MiniatureCamera, BlendsFramedBubbleAndCutout) {
  struct Row {
    double cutout;
    double floats;
    bool dark;
    double backdrop;
    double person;
    double rim;
    double hairline;
    double shadowOpacity;
    double blur;
    double offset;
  };
  const std::vector<Row> rows{
      {0, 0, false, 1, 0.975, 0, 1, 0.05, 1, 0.5},
      {0, 1, false, 1, 0.975, 1, 0, 0.14, 2, 0.75},
      {1, 0, false, 0, 0.72, 0, 0, 0.14, 2, 0.75},
      {1, 0, true, 0, 0.5, 0, 0, 0.42, 2, 0.75},
      {0.5, 0, true, 0.5, 0.56, 0, 0.5, 0.32, 1.5, 0.625},
      {0.5, 1, false, 0.5, 0.8475, 0.5, 0, 0.095, 1.5, 0.625},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(testing::Message() << "cutout " << row.cutout << " floats " << row.floats << " dark " << row.dark);
    const MiniatureCamera camera{{30, 30}, 9, row.cutout, row.floats, row.dark};
    EXPECT_DOUBLE_EQ(camera.backdropOpacity(), row.backdrop);
    EXPECT_NEAR(camera.personColor().redF(), row.person, 1e-4);
    EXPECT_DOUBLE_EQ(camera.rimOpacity(), row.rim);
    EXPECT_DOUBLE_EQ(camera.hairlineOpacity(), row.hairline);
    EXPECT_NEAR(camera.shadow().opacity, row.shadowOpacity, 1e-12);
    EXPECT_DOUBLE_EQ(camera.shadow().blurRadius, row.blur);
    EXPECT_DOUBLE_EQ(camera.shadow().offsetY, row.offset);
  }
  EXPECT_NEAR(MiniatureCamera({{1, 1}, 0, 0, 0, true}).backdropColor().redF(), 0.34, 1e-4);
  EXPECT_NEAR(MiniatureCamera({{1, 1}, 0, 0, 0, false}).backdropColor().redF(), 0.8, 1e-4);
}

TEST(MiniatureCamera, CutoutDrawsOnlyThePerson) {
  QImage image(38 * 4, 44 * 4, QImage::Format_ARGB32_Premultiplied);
  const auto draw = [&](double cutout) {
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(4, 4);
    MiniatureCamera{{38, 44}, 0, cutout, 0, false}.paint(painter);
  };
  draw(1);
  EXPECT_EQ(image.pixelColor(2 * 4, 2 * 4).alpha(), 0);  // no backdrop beside the head
  const QColor head = image.pixelColor(19 * 4, 10 * 4);
  EXPECT_EQ(head.alpha(), 255);
  EXPECT_NEAR(head.redF(), 0.72, 0.01);
  draw(0);
  EXPECT_NEAR(image.pixelColor(3 * 4, 3 * 4).redF(), 0.8, 0.01);
}

TEST(MiniaturePerson, FramedAndCutOutFigures) {
  const MiniatureFigure framed = MiniaturePerson{0}.figure(QRectF(0, 0, 30, 30));
  EXPECT_MINIATURE_SHAPE_RECT(framed.head, QRectF(9, 6.9, 12, 12));
  EXPECT_MINIATURE_SHAPE_RECT(framed.body, QRectF(3.6, 20.34, 22.8, 21.66));
  EXPECT_DOUBLE_EQ(framed.bodyRadius, 9.6);

  const MiniatureFigure cutOut = MiniaturePerson{1}.figure(QRectF(69, 31, 38, 44));
  EXPECT_MINIATURE_SHAPE_RECT(cutOut.head, QRectF(78, 31, 20, 20));
  EXPECT_MINIATURE_SHAPE_RECT(cutOut.body, QRectF(69, 53.4, 38, 41.6));
  EXPECT_NEAR(cutOut.body.top() - cutOut.head.bottom(), 0.12 * 20, 1e-9);

  const MiniatureFigure halfway = MiniaturePerson{0.5}.figure(QRectF(0, 0, 38, 44));
  // d0 = min(17.48, 17.6), d1 = min(22, 20): half-way 18.74; centre half-way between 18.92 and 10.
  EXPECT_NEAR(halfway.head.width(), 18.74, 1e-9);
  EXPECT_NEAR(halfway.head.center().y(), 14.46, 1e-9);
  EXPECT_FALSE(MiniaturePerson{0}.path(QRectF(0, 0, 30, 30)).isEmpty());
}

TEST(StudioPersonSilhouette, StaysInsideItsRectangle) {
  struct Row {
    const char *name;
    QRectF rect;
    double diameter;
  };
  const std::vector<Row> rows{
      {"wide and short: limited by the height", QRectF(0, 0, 200, 50), 18},
      {"narrow and tall: limited by the width", QRectF(10, 10, 20, 200), 8.4},
      {"square", QRectF(0, 0, 100, 100), 36},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    const StudioPersonSilhouette silhouette{0.36};
    const MiniatureFigure figure = silhouette.figure(row.rect);
    EXPECT_NEAR(figure.head.width(), row.diameter, 1e-9);
    EXPECT_LE(figure.head.center().y(), row.rect.bottom() - 1.6 * row.diameter + 1e-9);
    EXPECT_NEAR(figure.body.top() - figure.head.bottom(), 0.13 * row.diameter, 1e-9);
    EXPECT_NEAR(figure.body.bottom(), row.rect.bottom() + row.diameter, 1e-9);
    const QRectF bounds = silhouette.path(row.rect).boundingRect();
    EXPECT_TRUE(row.rect.adjusted(-1e-4, -1e-4, 1e-4, 1e-4).contains(bounds));
    EXPECT_NEAR(bounds.bottom(), row.rect.bottom(), 1e-4);
  }
  // In a square the head sits at 0.41 of the height.
  EXPECT_NEAR(StudioPersonSilhouette{0.36}.figure(QRectF(0, 0, 100, 100)).head.center().y(), 41, 1e-9);
}

TEST(MiniatureShapes, EmptyRectanglesGiveEmptyPaths) {
  for (const QRectF rect : {QRectF(0, 0, 0, 30), QRectF(0, 0, 30, 0), QRectF(0, 0, -5, 10)}) {
    EXPECT_TRUE(MiniaturePerson{0.5}.path(rect).isEmpty());
    EXPECT_TRUE(StudioPersonSilhouette{0.36}.path(rect).isEmpty());
  }
}

}  // namespace
