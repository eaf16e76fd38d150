#include "ui/Drawing.h"
#include "platform/PerCornerRadii.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace {

bool near(QPointF a, QPointF b, qreal eps = 1e-6) { return std::abs(a.x() - b.x()) < eps && std::abs(a.y() - b.y()) < eps; }

bool hasPointNear(const QPainterPath &path, QPointF p) {
  for (int i = 0; i < path.elementCount(); ++i)
    if (near(path.elementAt(i), p)) return true;
  return false;
}

}  // namespace

TEST(PerCornerRadii, ZeroRadiusKeepsASharpCorner) {
  const QRectF rect(0, 0, 40, 20);
  const QPainterPath path = PerCornerRadii::path(rect, {12, 0, 0, 0});
  // Only the named corner (top left, the smaller y) is cut.
  EXPECT_FALSE(path.contains(QPointF(0.5, 0.5)));
  EXPECT_TRUE(hasPointNear(path, rect.topRight()));
  EXPECT_TRUE(hasPointNear(path, rect.bottomRight()));
  EXPECT_TRUE(hasPointNear(path, rect.bottomLeft()));
  EXPECT_FALSE(hasPointNear(path, rect.topLeft()));
}

TEST(PerCornerRadii, RadiiAreLimitedToHalfTheShorterSide) {
  const QRectF rect(0, 0, 40, 20);
  const QPainterPath clamped = PerCornerRadii::path(rect, {100, 100, 100, 100});
  const QPainterPath exact = PerCornerRadii::path(rect, {10, 10, 10, 10});
  EXPECT_EQ(clamped, exact);
  // The short sides become half circles: the side midpoints are on the outline, corners are out.
  EXPECT_TRUE(hasPointNear(clamped, QPointF(0, 10)));
  EXPECT_FALSE(clamped.contains(QPointF(1, 1)));
  EXPECT_TRUE(clamped.contains(QPointF(20, 10)));
}

TEST(PerCornerRadii, EqualRadiiMatchAnOrdinaryRoundedRectangle) {
  const QRectF rect(5, 7, 60, 30);
  const QPainterPath ours = PerCornerRadii::path(rect, {8, 8, 8, 8});
  QPainterPath reference;
  reference.addRoundedRect(rect, 8, 8);
  for (qreal x = rect.left(); x <= rect.right(); x += 0.7)
    for (qreal y = rect.top(); y <= rect.bottom(); y += 0.7) {
      // Points well away from the outline agree.
      const QPointF p(x, y);
      const bool clearlyInside = reference.contains(p) && reference.contains(p + QPointF(0.3, 0.3)) &&
                                 reference.contains(p - QPointF(0.3, 0.3));
      if (clearlyInside) {
        EXPECT_TRUE(ours.contains(p)) << x << "," << y;
      }
    }
  EXPECT_NEAR(ours.boundingRect().width(), 60, 1e-6);
}

TEST(PerCornerRadii, EmptyRectangleGivesADegenerateClosedOutline) {
  const QPainterPath path = PerCornerRadii::path(QRectF(3, 4, 0, 10), {5, 5, 5, 5});
  EXPECT_EQ(path.boundingRect(), QRectF(3, 4, 0, 10));
  EXPECT_TRUE(near(path.elementAt(0), QPointF(3, 4)));
}

TEST(ContinuousRoundedRect, StaysInsideItsRectangleAndTouchesEveryEdge) {
  for (const qreal radius : {0.0, 4.0, 8.0, 15.0, 40.0}) {
    const QRectF rect(2, 3, 120, 30);
    const QPainterPath path = Drawing::continuousRoundedRect(rect, radius);
    const QRectF bounds = path.boundingRect();
    EXPECT_NEAR(bounds.left(), rect.left(), 1e-6) << radius;
    EXPECT_NEAR(bounds.top(), rect.top(), 1e-6) << radius;
    EXPECT_NEAR(bounds.right(), rect.right(), 1e-6) << radius;
    EXPECT_NEAR(bounds.bottom(), rect.bottom(), 1e-6) << radius;
    EXPECT_TRUE(path.contains(rect.center()));
    EXPECT_EQ(path.contains(rect.topLeft() + QPointF(0.5, 0.5)), radius == 0.0) << radius;
  }
}

TEST(ContinuousRoundedRect, CornersEaseInFartherThanACircularArc) {
  const QRectF rect(0, 0, 100, 100);
  const QPainterPath continuous = Drawing::continuousRoundedRect(rect, 20);
  QPainterPath circular;
  circular.addRoundedRect(rect, 20, 20);
  // Just inside the top edge, 21 points from the corner: a circular corner is already straight there.
  EXPECT_TRUE(circular.contains(QPointF(21, 0.05)));
  EXPECT_FALSE(continuous.contains(QPointF(21, 0.05)));
  // Around the diagonal the continuous corner bulges out a little more.
  EXPECT_TRUE(continuous.contains(QPointF(6.5, 6.5)));
  EXPECT_FALSE(circular.contains(QPointF(5.5, 5.5)));
}

// Between the corners each edge is a straight line: drawn as a curve from the
// last corner, a wide lane's top edge bowed by a fraction of a pixel, which
// shaded the pixels along it and cut its one span into hundreds.
TEST(ContinuousRoundedRect, EdgesBetweenTheCornersAreStraight) {
  for (const qreal width : {60.0, 600.0}) {
    const QRectF rect(0, 0, width, 40);
    const QPainterPath path = Drawing::continuousRoundedRect(rect, 7);
    // The corner eases in over 1.6 radii.
    for (qreal x = 12; x <= width - 12; x += 0.5) {
      EXPECT_TRUE(path.contains(QPointF(x, 0.01))) << "top edge at " << x << ", width " << width;
      EXPECT_TRUE(path.contains(QPointF(x, 39.99))) << "bottom edge at " << x << ", width " << width;
    }
    for (qreal y = 12; y <= 28; y += 0.5) {
      EXPECT_TRUE(path.contains(QPointF(0.01, y))) << "left edge at " << y << ", width " << width;
      EXPECT_TRUE(path.contains(QPointF(width - 0.01, y))) << "right edge at " << y << ", width " << width;
    }
  }
}

TEST(ContinuousRoundedRect, CapsuleEndsAreHalfCircles) {
  const QPainterPath path = Drawing::capsule(QRectF(0, 0, 100, 30));
  EXPECT_TRUE(path.contains(QPointF(1, 15)));
  EXPECT_FALSE(path.contains(QPointF(3, 3)));
  const qreal r = 15;
  const QPointF onArc(15 - r * std::cos(M_PI / 4), 15 - r * std::sin(M_PI / 4));
  EXPECT_TRUE(path.contains(onArc + QPointF(0.2, 0.2)));
  EXPECT_FALSE(path.contains(onArc - QPointF(0.2, 0.2)));
}

TEST(Hairline, LiesWhollyInsideTheRectangle) {
  // Drawn four times larger, so that a 0.5-point line covers whole pixels.
  QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(4, 4);
  Drawing::hairline(painter, QRectF(10, 10, 20, 10), 7, 1.0, false);
  painter.end();
  EXPECT_GT(image.pixelColor(80, 40).alpha(), 0);   // the top edge, inside
  EXPECT_EQ(image.pixelColor(80, 38).alpha(), 0);   // nothing above the rectangle
  EXPECT_EQ(image.pixelColor(80, 60).alpha(), 0);   // hollow inside
  EXPECT_GT(image.pixelColor(119, 60).alpha(), 0);  // the right edge, inside
  EXPECT_EQ(image.pixelColor(121, 60).alpha(), 0);  // nothing right of it
}
