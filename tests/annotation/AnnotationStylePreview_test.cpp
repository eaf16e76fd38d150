#include "annotation/widgets/AnnotationStylePreview.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

AnnotationBackgroundSettings stylePreviewLook() {
  AnnotationBackgroundSettings settings;
  settings.style = AnnotationBackgroundStyle::solid(AnnotationBackgroundColor::plainPresets().first());
  settings.padding = 0.1;
  settings.cornerRadius = 0.05;
  settings.shadow = 0.4;
  return settings;
}

TEST(StylePreviewGeometry, TheCardIsTheLargestRectOfTheAspectInsideThePadding) {
  const QRectF frame(0, 0, 100, 50);
  const AnnotationStylePreview preview{stylePreviewLook(), {}, 1.0};
  const auto layout = preview.geometry(frame);
  // Padding 10 % of the shorter side on each side: 90 × 40 available, a square card of 40.
  EXPECT_EQ(layout.card, QRectF(30, 5, 40, 40));
  EXPECT_DOUBLE_EQ(layout.cornerRadius, 2.0);
  EXPECT_DOUBLE_EQ(layout.shadowOpacity, 0.2);
  EXPECT_DOUBLE_EQ(layout.shadowBlur, 0.05 * 50 * 0.4);
  EXPECT_DOUBLE_EQ(layout.shadowOffset, 0.02 * 50 * 0.4);
  EXPECT_EQ(layout.borderWidth, 0);
  EXPECT_EQ(layout.border, layout.card);
}

TEST(StylePreviewGeometry, NoFillUsesItsOwnPaddingSquareCornersAndNoShadowButKeepsTheBorder) {
  AnnotationBackgroundSettings settings = stylePreviewLook();
  settings.style = AnnotationBackgroundStyle::none();
  settings.padding = 0.3;
  settings.border.isEnabled = true;
  settings.border.thickness = 0.1;
  const auto layout = AnnotationStylePreview{settings, {}, 2.0}.geometry(QRectF(0, 0, 100, 100));
  EXPECT_TRUE(layout.hasNoFill);
  EXPECT_DOUBLE_EQ(layout.card.width(), 84);
  EXPECT_DOUBLE_EQ(layout.card.height(), 42);
  EXPECT_EQ(layout.cornerRadius, 0);
  EXPECT_EQ(layout.shadowOpacity, 0);
  EXPECT_DOUBLE_EQ(layout.borderWidth, 4.2);
  EXPECT_DOUBLE_EQ(layout.border.width(), 84 + 2 * 4.2);
}

TEST(StylePreviewGeometry, OddInputsStayDrawable) {
  struct Row {
    const char *what;
    double aspect;
    double padding;
    double thickness;
    double opacity;
    QSizeF card;
    double border;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const QList<Row> rows{
      {"zero aspect", 0, 0.1, 0, 1, QSizeF(4, 40), 0},
      {"negative aspect", -3, 0.1, 0, 1, QSizeF(4, 40), 0},
      {"aspect not a number", nan, 0.1, 0, 1, QSizeF(4, 40), 0},
      {"padding wider than the frame", 1, 0.6, 0, 1, QSizeF(1, 1), 0},
      {"hairline border", 1, 0.1, 0.001, 1, QSizeF(40, 40), 1},
      {"border too thin to count", 1, 0.1, 0.0001, 1, QSizeF(40, 40), 0},
      {"border too faint to count", 1, 0.1, 0.1, 0.0001, QSizeF(40, 40), 0},
  };
  for (const Row &row : rows) {
    AnnotationBackgroundSettings settings = stylePreviewLook();
    settings.padding = row.padding;
    settings.border.isEnabled = true;
    settings.border.thickness = row.thickness;
    settings.border.opacity = row.opacity;
    const auto layout = AnnotationStylePreview{settings, {}, row.aspect}.geometry(QRectF(0, 0, 50, 50));
    EXPECT_NEAR(layout.card.width(), row.card.width(), 1e-9) << row.what;
    EXPECT_NEAR(layout.card.height(), row.card.height(), 1e-9) << row.what;
    EXPECT_DOUBLE_EQ(layout.borderWidth, row.border) << row.what;
    EXPECT_EQ(layout.card.center(), QPointF(25, 25)) << row.what;
  }
}

QImage stylePreviewRender(const AnnotationStylePreview &preview, QSize size) {
  QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  preview.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), Qt::black);
  painter.end();
  return canvas;
}

TEST(StylePreviewDrawing, TheImageFillsTheCardCroppedAroundItsCentre) {
  // Left half red, right half blue, in a square card: the middle of the image stays.
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(Qt::red);
  for (int y = 0; y < 100; ++y)
    for (int x = 100; x < 200; ++x) image.setPixelColor(x, y, Qt::blue);
  AnnotationBackgroundSettings settings = stylePreviewLook();
  settings.shadow = 0;
  settings.cornerRadius = 0;
  const QImage drawn = stylePreviewRender({settings, image, 1.0}, QSize(100, 100));
  const auto card = AnnotationStylePreview{settings, image, 1.0}.geometry(QRectF(0, 0, 100, 100)).card;
  EXPECT_EQ(drawn.pixel(int(card.left()) + 2, 50), qRgb(255, 0, 0));
  EXPECT_EQ(drawn.pixel(int(card.right()) - 2, 50), qRgb(0, 0, 255));
  // The fill shows around the card.
  EXPECT_EQ(drawn.pixel(2, 2), AnnotationBackgroundColor::plainPresets().first().color().rgb());
}

TEST(StylePreviewDrawing, WithoutAnImageTheCardIsDarkGreyInsideItsBorder) {
  AnnotationBackgroundSettings settings = stylePreviewLook();
  settings.shadow = 0;
  settings.border.isEnabled = true;
  settings.border.thickness = 0.1;
  settings.border.color = Engine::AnnotationSwatch{QStringLiteral("c"), QStringLiteral("c"), 1, 0, 0, 1};
  const QImage drawn = stylePreviewRender({settings, {}, 1.0}, QSize(100, 100));
  const auto layout = AnnotationStylePreview{settings, {}, 1.0}.geometry(QRectF(0, 0, 100, 100));
  EXPECT_EQ(drawn.pixel(50, 50), qRgb(41, 41, 41));
  EXPECT_EQ(drawn.pixel(50, int(layout.card.top() - layout.borderWidth / 2)), qRgb(255, 0, 0));
}

}  // namespace
