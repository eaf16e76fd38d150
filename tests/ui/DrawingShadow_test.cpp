#include "ui/Drawing.h"

#include "platform/BoxBlur.h"
#include "support/HeldPool.h"
#include "support/ImageDifference.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

// On a screen of pixel ratio 2 the mask is tinted over its whole image: were
// it drawn at its logical size, three quarters of the shadow's box stayed solid.
TEST(DrawingShadow, AtPixelRatioTwoFadesOutAcrossItsWholeBox) {
  QImage clearMask(40, 40, QImage::Format_Alpha8);
  clearMask.fill(0);
  clearMask.setDevicePixelRatio(2);
  const QImage tinted = Drawing::tinted(clearMask, Qt::red);
  EXPECT_EQ(tinted.devicePixelRatio(), 2);
  EXPECT_EQ(tinted.pixel(39, 39), 0u) << "no colour where the mask is clear";

  for (const qreal ratio : {1.0, 2.0}) {
    QImage canvas(QSize(80, 80) * ratio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    {
      QPainter painter(&canvas);
      Drawing::shadow(painter, Drawing::circle(QRectF(20, 20, 16, 16)), QColor(0, 0, 0, 128), 4, QPointF());
    }
    const auto alphaAt = [&](qreal x, qreal y) { return qAlpha(canvas.pixel(int(x * ratio), int(y * ratio))); };
    EXPECT_GT(alphaAt(28, 28), 100) << "under the shape, ratio " << ratio;
    // The box reaches 1.5 radii and a pixel past the shape: its far corner is clear.
    EXPECT_EQ(alphaAt(42, 42), 0) << "ratio " << ratio;
    EXPECT_EQ(alphaAt(14, 42), 0) << "ratio " << ratio;
  }
}

// A kept picture may stand in for drawing only where the painter lands on the
// device's pixels one for one.
TEST(DrawingPixels, AKeptPictureFitsOnlyAnUnscaledWholePixelPlace) {
  struct Case {
    const char *name;
    qreal ratio;
    QTransform transform;
    bool fits;
  };
  const Case cases[] = {
      {"plain", 1, QTransform(), true},
      {"moved by whole pixels", 1, QTransform::fromTranslate(3, -4), true},
      {"at ratio two", 2, QTransform(), true},
      {"moved by half a pixel", 1, QTransform::fromTranslate(0.5, 0), false},
      {"scaled", 1, QTransform::fromScale(2, 2), false},
      {"rotated", 1, QTransform().rotate(90), false},
      {"half a point at ratio two, a whole pixel", 2, QTransform::fromTranslate(0.5, 0), true},
  };
  for (const Case &c : cases) {
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(c.ratio);
    QPainter painter(&image);
    painter.setTransform(c.transform);
    EXPECT_EQ(Drawing::fallsOnDevicePixels(painter), c.fits) << c.name;
  }
}

// A wide shadow is blurred on a reduced mask and drawn enlarged: it must come
// out as the full-resolution blur would, in place and in softness.
TEST(DrawingShadow, AWideShadowMatchesTheFullResolutionBlur) {
  struct Case {
    qreal radius;
    qreal ratio;
  };
  for (const Case c : {Case{16, 1}, Case{24, 1}, Case{40, 1}, Case{12, 2}, Case{30, 2}}) {
    const QSize logical(360, 260);
    const QRectF card(70, 60, 220, 130);
    const QPointF offset(0, 7);
    const QPainterPath shape = Drawing::continuousRoundedRect(card, 18);

    QImage drawn(logical * c.ratio, QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(c.ratio);
    drawn.fill(Qt::transparent);
    {
      QPainter painter(&drawn);
      Drawing::shadow(painter, shape, Qt::black, c.radius, offset);
    }

    // The blur at the device's own pixels, over the whole canvas.
    QImage reference(logical * c.ratio, QImage::Format_Alpha8);
    reference.fill(0);
    {
      QPainter painter(&reference);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.scale(c.ratio, c.ratio);
      painter.fillPath(shape.translated(offset), Qt::white);
    }
    BoxBlur::blur(reference, int(std::round(c.radius / 2 * c.ratio)), BoxBlur::Rounding::down);

    int worst = 0;
    QPoint worstAt;
    for (int y = 0; y < reference.height(); ++y)
      for (int x = 0; x < reference.width(); ++x) {
        const int difference = std::abs(qAlpha(drawn.pixel(x, y)) - reference.constScanLine(y)[x]);
        if (difference > worst) worst = difference, worstAt = QPoint(x, y);
      }
    EXPECT_LE(worst, 3) << "radius " << c.radius << ", ratio " << c.ratio << ", at " << worstAt.x() << ","
                        << worstAt.y();
    // Solid well inside the card, clear well outside its reach.
    EXPECT_EQ(qAlpha(drawn.pixel((card.center() + offset).toPoint() * c.ratio)), 255) << c.radius;
    EXPECT_EQ(qAlpha(drawn.pixel(2, 2)), 0) << c.radius;
  }
}

// A shadow the GUI thread paints within a clip of several rectangles (a
// window's repaint around its children), sharp or wide (drawn enlarged from a
// reduced mask), is blurred and drawn without waiting for Qt's pool, which
// the picture workers may be keeping busy; in each rectangle it leaves the
// pixels it leaves drawn whole.
TEST(DrawingShadow, IsDrawnWithoutWaitingForThePool) {
  const QRegion parts = QRegion(0, 0, 400, 120) + QRegion(0, 120, 150, 420) + QRegion(260, 200, 140, 340);
  for (const qreal radius : {9.0, 30.0}) {
    // A shape no other test draws: its mask is made here, not one kept from before.
    const QPainterPath shape = Drawing::continuousRoundedRect(QRectF(41.5, 33.25, 317, 401 + radius), 14);
    const auto draw = [&](QImage &image, const QRegion &clip) {
      QPainter painter(&image);
      if (!clip.isEmpty()) painter.setClipRegion(clip);
      Drawing::shadow(painter, shape, QColor(0, 0, 0, 90), radius, QPointF(0, 6));
    };
    QImage clipped(400, 540, QImage::Format_ARGB32_Premultiplied);
    clipped.fill(Qt::transparent);
    QImage whole = clipped;
    EXPECT_TRUE(testsupport::endsWhileThePoolIsHeld([&] { draw(clipped, parts); })) << "radius " << radius;
    draw(whole, QRegion());
    ASSERT_NE(whole, clipped) << "the shadow stays within its parts";
    for (const QRect &part : parts) {
      // An enlarged picture's sampling steps on from where a clip cuts its rows:
      // a level at most, as one cut by the repainted region always did.
      EXPECT_LE(testsupport::largestChannelDifference(clipped.copy(part), whole.copy(part)), radius > 20 ? 1 : 0)
          << "radius " << radius << " at " << part.x() << "," << part.y();
    }
  }
}
