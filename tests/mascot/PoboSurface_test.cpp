#include "mascot/widgets/PoboSurface.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace {

QPainterPath roundedBox(QPointF at, QSizeF size) {
  QPainterPath path;
  path.addRoundedRect(QRectF(at, size), 8, 8);
  return path;
}

QImage shadowOf(const QPainterPath &shape, double radius, const QColor &colour) {
  QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  PoboSurface::paintShadow(painter, shape, radius, QPointF(0, 3), colour);
  return image;
}

// Pixels whose alpha is above a trace.
int shadowedPixels(const QImage &image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) > 4) ++count;
  return count;
}

}  // namespace

TEST(PoboShadow, IsTheSameWhereverItsShapeLiesAndFollowsShapeRadiusAndColour) {
  const QColor black = QColor::fromRgbF(0, 0, 0, 0.5f);
  const QImage first = shadowOf(roundedBox({30, 30}, {50, 40}), 10, black);
  ASSERT_GT(shadowedPixels(first), 50 * 40);
  // Painted twice and moved by whole pixels: the same pixels, moved.
  EXPECT_EQ(shadowOf(roundedBox({30, 30}, {50, 40}), 10, black), first);
  const QImage moved = shadowOf(roundedBox({50, 60}, {50, 40}), 10, black);
  EXPECT_EQ(moved.copy(20, 30, 120, 120), first.copy(0, 0, 120, 120));

  const QImage wider = shadowOf(roundedBox({30, 30}, {80, 40}), 10, black);
  EXPECT_GT(shadowedPixels(wider), shadowedPixels(first));
  const QImage softer = shadowOf(roundedBox({30, 30}, {50, 40}), 20, black);
  EXPECT_GT(shadowedPixels(softer), shadowedPixels(first));
  const QImage red = shadowOf(roundedBox({30, 30}, {50, 40}), 10, QColor::fromRgbF(1, 0, 0, 0.5f));
  const QRgb centre = red.pixel(55, 53);
  EXPECT_GT(qRed(centre), 0);
  EXPECT_EQ(qGreen(centre), 0);
  EXPECT_EQ(qAlpha(centre), qAlpha(first.pixel(55, 53)));
}
