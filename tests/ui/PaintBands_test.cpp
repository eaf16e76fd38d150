#include "ui/PaintBands.h"

#include "ui/Drawing.h"

#include "support/HeldPool.h"
#include "support/ImageDifference.h"

#include <QImage>
#include <QPainterPath>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace {

using Shape = std::function<void(QPainter &)>;

struct Case {
  const char *name;
  QRectF area;
  Shape draw;
};

// A transition's picture: the element blurred within a clear margin.
QImage blurredPicture() {
  QImage picture(120, 90, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  for (int y = 3; y < picture.height() - 3; ++y)
    for (int x = 3; x < picture.width() - 3; ++x) picture.setPixel(x, y, qPremultiply(qRgba(x * 2, y * 2, 90, 200)));
  return picture;
}

// What the Studio draws in bands: a lane's rounded ground, a half-pixel border
// stroked and as the canvas fills it, a hairline the height of the timeline,
// a lane of continuous corners (whose edges, while they bowed, made a span of
// every pixel), a transition's scaled picture, the play flash's disc.
std::vector<Case> shapes() {
  return {
      {"rounded ground", QRectF(0.5, 10.25, 380.5, 56),
       [](QPainter &p) {
         QPainterPath path;
         path.addRoundedRect(QRectF(0.5, 10.25, 380.5, 56), 7, 7);
         p.fillPath(path, QColor::fromRgbF(1, 1, 1, 0.3f));
       }},
      {"half-pixel border", QRectF(20.5, 8.25, 350.3, 270.6),
       [](QPainter &p) {
         p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.5f), 0.5));
         p.setBrush(Qt::NoBrush);
         p.drawRect(QRectF(20.75, 8.5, 349.8, 270.1));
       }},
      {"half-pixel frame", QRectF(20.5, 8.25, 350.3, 270.6),
       [](QPainter &p) { Drawing::frameInside(p, QRectF(20.5, 8.25, 350.3, 270.6), 0.5, QColor::fromRgbF(0, 0, 0, 0.5f)); }},
      {"hairline", QRectF(200.5, 0, 1, 290), [](QPainter &p) { p.fillRect(QRectF(200.5, 0, 1, 290), QColor(0, 0, 0, 90)); }},
      {"wide lane ground", QRectF(0, 120.5, 1180, 52),
       [](QPainter &p) {
         p.fillPath(Drawing::continuousRoundedRect(QRectF(0, 120.5, 1179.5, 52), 7), QColor::fromRgbF(1, 1, 1, 0.3f));
       }},
      {"scaled picture", QRectF(40, 60, 240, 180),
       [](QPainter &p) {
         static const QImage picture = blurredPicture();
         p.save();
         p.setRenderHint(QPainter::SmoothPixmapTransform);
         p.translate(160, 150);
         p.scale(0.85, 0.85);
         p.translate(-160, -150);
         p.drawImage(QRectF(40, 60, 240, 180), picture);
         p.restore();
       }},
      {"disc", QRectF(50.2, 30.7, 60, 60),
       [](QPainter &p) {
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(200, 100, 50, 180));
         p.drawEllipse(QRectF(50.2, 30.7, 60, 60));
       }},
  };
}

QImage ground() {
  QImage image(1200, 300, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(30, 40, 50));
  return image;
}

class Painted final : public QWidget {
public:
  Painted(const Case &shape, bool banded) : m_draw(shape.draw), m_area(shape.area), m_banded(banded) {
    setAttribute(Qt::WA_NoSystemBackground);
    resize(1200, 300);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_banded)
      paintbands::paint(painter, m_area, [&] { m_draw(painter); });
    else
      m_draw(painter);
  }

private:
  Shape m_draw;
  QRectF m_area;
  bool m_banded;
};

// Outlines filled in bands that cut them: a tall panel with continuous
// corners, a standing capsule, a circle, a slanted triangle, and a frame whose
// hole has rounded corners (filled even-odd). The rasteriser keeps points to
// a 64th of a pixel, so a slanted edge cut on a band's row may move by that
// much: a few levels where it crosses. The first two are the glass surfaces'
// shapes, whose bands keep few spans a row; in the others' bands the shallow
// or many edges make more spans than bands can keep from the pool.
struct Outline {
  const char *name;
  QPainterPath path;
  int tolerance;
  bool fewSpansARow;
};

std::vector<Outline> outlines() {
  QPainterPath triangle;
  triangle.moveTo(620.4, 6.2);
  triangle.lineTo(760.7, 280.9);
  triangle.lineTo(580.1, 250.3);
  triangle.closeSubpath();
  QPainterPath frame;
  frame.setFillRule(Qt::OddEvenFill);
  frame.addRect(QRectF(800.5, 10.25, 180, 270));
  frame.addRoundedRect(QRectF(830.3, 40.6, 120, 200), 12, 12);
  return {{"tall panel", Drawing::continuousRoundedRect(QRectF(20.3, 10.5, 300, 270), 16), 1, true},
          {"standing capsule", Drawing::capsule(QRectF(400.5, 5.25, 44, 280)), 1, true},
          {"circle", Drawing::circle(QRectF(460.2, 20.7, 110, 110)), 1, false},
          {"slanted triangle", triangle, 3, false},
          {"frame with a rounded hole", frame, 1, false}};
}

}  // namespace

// Banded, each shape leaves the pixels it leaves drawn whole: on an image, and
// in a widget drawn into another painter at an offset, whole or only part of
// it, where the repainted region lies elsewhere than the widget's coordinates.
TEST(PaintBands, DrawsTheSamePixelsAsOneFill) {
  for (const Case &shape : shapes()) {
    QImage whole = ground(), banded = ground();
    {
      QPainter painter(&whole);
      painter.setRenderHint(QPainter::Antialiasing);
      shape.draw(painter);
    }
    {
      QPainter painter(&banded);
      painter.setRenderHint(QPainter::Antialiasing);
      paintbands::paint(painter, shape.area, [&] { shape.draw(painter); });
    }
    EXPECT_LE(testsupport::largestChannelDifference(whole, banded), 1) << shape.name << " on an image";
    ASSERT_NE(whole, ground()) << shape.name << " draws something";

    const QRegion part = QRegion(10, 5, 200, 120) + QRegion(150, 160, 240, 130);
    for (const QRegion &region : {QRegion(), part}) {
      QImage intoWhole(1260, 340, QImage::Format_ARGB32_Premultiplied), intoBanded = intoWhole;
      intoWhole.fill(Qt::white);
      intoBanded.fill(Qt::white);
      Painted(shape, false).render(&intoWhole, QPoint(37, 21), region);
      Painted(shape, true).render(&intoBanded, QPoint(37, 21), region);
      EXPECT_LE(testsupport::largestChannelDifference(intoWhole, intoBanded), 1)
          << shape.name << (region.isEmpty() ? " in a widget at an offset" : " in part of a widget at an offset");
    }
  }
}

// Qt's raster engine hands a long fill to its global pool and waits for it:
// with the pool's one thread held, a fill in bands still ends, a whole one waits.
TEST(PaintBands, KeepsEachFillOnThePaintingThread) {
  const auto paintsWhilePoolIsHeld = [&](const std::vector<Case> &drawn, bool banded, int holdMs) {
    return testsupport::endsWhileThePoolIsHeld(
        [&] {
          for (const Case &shape : drawn) {
            QImage image = ground();
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            if (banded)
              paintbands::paint(painter, shape.area, [&] { shape.draw(painter); });
            else
              shape.draw(painter);
          }
        },
        holdMs);
  };
  for (const Case &shape : shapes())
    EXPECT_TRUE(paintsWhilePoolIsHeld({shape}, true, 10000)) << shape.name << " in bands waited for the pool";
  EXPECT_FALSE(paintsWhilePoolIsHeld(shapes(), false, 300)) << "drawn whole, the fills did not go to the pool here";
  std::vector<Case> filledWhole;
  for (const Outline &outline : outlines()) {
    if (!outline.fewSpansARow) continue;
    const char *name = outline.name;
    const QPainterPath path = outline.path;
    const QColor colour(200, 120, 40, 200);
    const Case cut{name, path.boundingRect(), [path, colour](QPainter &p) { paintbands::fillPath(p, path, colour); }};
    EXPECT_TRUE(paintsWhilePoolIsHeld({cut}, false, 10000)) << name << " cut to its bands waited for the pool";
    filledWhole.push_back({name, path.boundingRect(), [path, colour](QPainter &p) { p.fillPath(path, colour); }});
  }
  EXPECT_FALSE(paintsWhilePoolIsHeld(filledWhole, false, 300)) << "filled whole, the outlines did not go to the pool here";
}

// The border filled as four edges lies wholly inside its rectangle, half a
// pixel deep; nothing outside it or within it is touched.
TEST(PaintBands, AFrameOfEdgesCoversHalfAPixelInside) {
  QImage image(80, 60, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Drawing::frameInside(painter, QRectF(10, 8, 50, 40), 0.5, Qt::white);
  }
  const auto level = [&](int x, int y) { return qRed(image.pixel(x, y)); };
  for (const QPoint &edge : {QPoint(10, 20), QPoint(59, 20), QPoint(30, 8), QPoint(30, 47)})
    EXPECT_NEAR(level(edge.x(), edge.y()), 128, 2) << edge.x() << "," << edge.y();
  // A corner pixel takes its row's half and the column's quarter, one over
  // the other: more than an edge, less than both added (three quarters).
  for (const QPoint &corner : {QPoint(10, 8), QPoint(59, 8), QPoint(10, 47), QPoint(59, 47)}) {
    EXPECT_GT(level(corner.x(), corner.y()), 140) << corner.x() << "," << corner.y();
    EXPECT_LT(level(corner.x(), corner.y()), 191) << corner.x() << "," << corner.y();
  }
  for (const QPoint &untouched : {QPoint(9, 20), QPoint(60, 20), QPoint(30, 7), QPoint(30, 48), QPoint(11, 20), QPoint(30, 9)})
    EXPECT_EQ(level(untouched.x(), untouched.y()), 0) << untouched.x() << "," << untouched.y();
}

// Cut to its bands, each outline leaves the pixels it leaves filled whole: on
// an image, under a scale, and in a widget drawn at an offset, whole or only
// part of it.
TEST(PaintBands, AnOutlineCutToItsBandsFillsTheSamePixels) {
  const QColor colour = QColor::fromRgbF(0.9f, 0.6f, 0.2f, 0.8f);
  for (const Outline &outline : outlines()) {
    const char *name = outline.name;
    const QPainterPath &path = outline.path;
    const int tolerance = outline.tolerance;
    for (const QTransform &world : {QTransform(), QTransform(1.5, 0, 0, 1.5, 3.3, 2.6) * QTransform::fromScale(0.6, 0.6)}) {
      QImage whole = ground(), cut = ground();
      {
        QPainter painter(&whole);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(world);
        painter.fillPath(path, colour);
      }
      {
        QPainter painter(&cut);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(world);
        paintbands::fillPath(painter, path, colour);
      }
      ASSERT_NE(whole, ground()) << name;
      EXPECT_LE(testsupport::largestChannelDifference(whole, cut), tolerance)
          << name << (world.isIdentity() ? " on an image" : " scaled");
    }
    const QRegion part = QRegion(10, 5, 200, 120) + QRegion(150, 160, 900, 130);
    for (const QRegion &region : {QRegion(), part}) {
      QImage intoWhole(1260, 340, QImage::Format_ARGB32_Premultiplied), intoCut = intoWhole;
      intoWhole.fill(Qt::white);
      intoCut.fill(Qt::white);
      const Case filledWhole{name, path.boundingRect(), [&](QPainter &p) { p.fillPath(path, colour); }};
      const Case filledCut{name, path.boundingRect(), [&](QPainter &p) { paintbands::fillPath(p, path, colour); }};
      Painted(filledWhole, false).render(&intoWhole, QPoint(37, 21), region);
      Painted(filledCut, false).render(&intoCut, QPoint(37, 21), region);
      EXPECT_LE(testsupport::largestChannelDifference(intoWhole, intoCut), tolerance)
          << name << (region.isEmpty() ? " in a widget at an offset" : " in part of a widget at an offset");
    }
  }
}
