#include "studio/motion/RecordingTextOverlayLayout.h"
#include "studio/motion/RecordingTextOverlayRenderer.h"

#include <QImage>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

namespace {

using TextEffect = RecordingTextAnimation::Effect;
using TextUnit = RecordingTextAnimation::Unit;
using TextEase = RecordingTextAnimation::Ease;

constexpr QSize kRendererCanvas(800, 400);

RecordingTextOverlay rendererOverlay(const char *text, TextEffect in = TextEffect::none, TextEffect out = TextEffect::none,
                                     TextUnit unit = TextUnit::all) {
  RecordingTextOverlay overlay = RecordingTextOverlay::created(0, 3);
  overlay.text = QString::fromUtf8(text);
  overlay.animationIn = {in, 0.5, unit, RecordingTextAnimation::Order::forward, 0.05, TextEase::linear};
  overlay.animationOut = {out, 0.5, unit, RecordingTextAnimation::Order::forward, 0.05, TextEase::linear};
  return overlay;
}

QImage renderedOverlay(const RecordingTextOverlay &overlay, double local, double length = 3, bool shadow = false,
                       double opacity = 1) {
  QImage image(kRendererCanvas, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  RecordingTextOverlayRenderer::draw(painter, overlay, local, length, QSizeF(kRendererCanvas), opacity, shadow);
  return image;
}

struct OverlayInk {
  double total = 0;
  QRect bounds;
  QPointF centroid;
};

OverlayInk inkOf(const QImage &image, QRect region = QRect(QPoint(0, 0), kRendererCanvas)) {
  OverlayInk ink;
  double sx = 0, sy = 0;
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x) {
      const int alpha = qAlpha(image.pixel(x, y));
      if (alpha == 0) continue;
      ink.total += alpha / 255.0;
      sx += x * alpha / 255.0;
      sy += y * alpha / 255.0;
      ink.bounds |= QRect(x, y, 1, 1);
    }
  if (ink.total > 0) ink.centroid = QPointF(sx / ink.total, sy / ink.total);
  return ink;
}

TEST(RecordingTextOverlayRenderer, FadesFollowTheEntryAndTheExit) {
  const auto overlay = rendererOverlay("Hello", TextEffect::fade, TextEffect::fade);
  const double settled = inkOf(renderedOverlay(overlay, 1.5)).total;
  ASSERT_GT(settled, 100);
  struct FadeRow {
    double local;
    double fraction;
  };
  for (const FadeRow row : {FadeRow{0, 0}, {0.25, 0.5}, {0.4, 0.8}, {2.6, 0.8}, {2.75, 0.5}, {2.999, 0}}) {
    EXPECT_NEAR(inkOf(renderedOverlay(overlay, row.local)).total / settled, row.fraction, 0.03) << "at " << row.local;
  }
}

TEST(RecordingTextOverlayRenderer, WordsComeInTheirOrder) {
  auto overlay = rendererOverlay("Hello world", TextEffect::fade, TextEffect::none, TextUnit::words);
  overlay.animationIn.delay = 0.3;
  const auto metrics = RecordingTextOverlayLayout::measure(overlay, QSizeF(kRendererCanvas));
  ASSERT_EQ(metrics->units.size(), 2u);
  const auto wordArea = [&](std::size_t i) {
    const auto &unit = metrics->units[i];
    return QRectF(unit.x, metrics->rect.top(), unit.width, metrics->rect.height()).toAlignedRect();
  };
  struct WordOrderRow {
    RecordingTextAnimation::Order order;
    double local;
    bool firstShows;
    bool secondShows;
  };
  using Order = RecordingTextAnimation::Order;
  for (const WordOrderRow row : {WordOrderRow{Order::forward, 0.2, true, false}, {Order::backward, 0.2, false, true},
                                 {Order::forward, 0.4, true, true}, {Order::forward, 0, false, false}}) {
    overlay.animationIn.order = row.order;
    const QImage image = renderedOverlay(overlay, row.local);
    EXPECT_EQ(inkOf(image, wordArea(0)).total > 0, row.firstShows) << int(row.order) << " at " << row.local;
    EXPECT_EQ(inkOf(image, wordArea(1)).total > 0, row.secondShows) << int(row.order) << " at " << row.local;
  }
  // A typewriter: letters without an effect appear whole at their delays.
  auto typed = rendererOverlay("abcd", TextEffect::none, TextEffect::none, TextUnit::letters);
  typed.animationIn.delay = 0.2;
  const auto letters = RecordingTextOverlayLayout::measure(typed, QSizeF(kRendererCanvas));
  const QImage atHalf = renderedOverlay(typed, 0.25, 10);
  const QImage settled = renderedOverlay(typed, 5, 10);
  for (std::size_t i = 0; i < 4; ++i) {
    const QRect area = QRectF(letters->units[i].x + 3, letters->rect.top(), letters->units[i].width - 6,
                              letters->rect.height()).toAlignedRect();
    if (i < 2)
      EXPECT_DOUBLE_EQ(inkOf(atHalf, area).total, inkOf(settled, area).total) << "letter " << i;
    else
      EXPECT_EQ(inkOf(atHalf, area).total, 0) << "letter " << i;
  }
}

TEST(RecordingTextOverlayRenderer, MovingEffectsPlaceTheText) {
  const auto settledOverlay = rendererOverlay("Slide");
  const auto metrics = RecordingTextOverlayLayout::measure(settledOverlay, QSizeF(kRendererCanvas));
  const OverlayInk settled = inkOf(renderedOverlay(settledOverlay, 1.5));
  const double lineHeight = metrics->lineHeight;

  // Half way in (v = 0.5): slides sit 0.6 line heights off, masks 0.55.
  struct MoveRow {
    TextEffect effect;
    QPointF shift;
  };
  for (const MoveRow row : {MoveRow{TextEffect::slideUp, {0, 0.6 * lineHeight}},
                            {TextEffect::slideDown, {0, -0.6 * lineHeight}},
                            {TextEffect::slideLeft, {0.6 * lineHeight, 0}},
                            {TextEffect::slideRight, {-0.6 * lineHeight, 0}}}) {
    const OverlayInk moved = inkOf(renderedOverlay(rendererOverlay("Slide", row.effect), 0.25));
    EXPECT_NEAR(moved.centroid.x() - settled.centroid.x(), row.shift.x(), 1) << enumName(row.effect).toStdString();
    EXPECT_NEAR(moved.centroid.y() - settled.centroid.y(), row.shift.y(), 1) << enumName(row.effect).toStdString();
    EXPECT_NEAR(moved.total, settled.total, 0.02 * settled.total) << "opacity 2v is full at v = 0.5";
  }
  // Leaving, slides keep their direction: slideUp goes on upward.
  const OverlayInk leaving = inkOf(renderedOverlay(rendererOverlay("Slide", TextEffect::none, TextEffect::slideUp), 2.75));
  EXPECT_NEAR(leaving.centroid.y() - settled.centroid.y(), -0.6 * lineHeight, 1);

  const double band = metrics->top + 0.5 * lineHeight;
  EXPECT_EQ(inkOf(renderedOverlay(rendererOverlay("Slide", TextEffect::maskUp), 0)).total, 0) << "clipped away below";
  const OverlayInk masked = inkOf(renderedOverlay(rendererOverlay("Slide", TextEffect::maskUp), 0.25));
  EXPECT_GT(masked.total, 0);
  EXPECT_LT(masked.total, 0.9 * settled.total);
  EXPECT_GE(masked.bounds.top(), std::floor(band - lineHeight / 2));
  EXPECT_LE(masked.bounds.bottom(), std::ceil(band + lineHeight / 2));

  const OverlayInk grown = inkOf(renderedOverlay(rendererOverlay("Slide", TextEffect::grow), 0.25));
  EXPECT_NEAR(grown.bounds.width(), 0.75 * settled.bounds.width(), 3) << "scale 0.5v + 0.5";
  EXPECT_NEAR(grown.centroid.x(), settled.centroid.x(), 1) << "whole text scales about its centre";
}

TEST(RecordingTextOverlayRenderer, BlurAndShadowsSoftenAroundTheText) {
  const auto plain = rendererOverlay("Soft");
  const OverlayInk sharp = inkOf(renderedOverlay(plain, 1.5));
  const OverlayInk blurred = inkOf(renderedOverlay(rendererOverlay("Soft", TextEffect::blur), 0.25));
  EXPECT_GT(blurred.bounds.width(), sharp.bounds.width() + 6) << "radius 0.2 font sizes";
  EXPECT_NEAR(blurred.centroid.x(), sharp.centroid.x(), 1.5) << "the blurred copy lands in place";
  EXPECT_NEAR(blurred.centroid.y(), sharp.centroid.y(), 1.5);
  EXPECT_NEAR(blurred.total, 0.75 * sharp.total, 0.05 * sharp.total) << "opacity 1.5v";

  const QImage shadowed = renderedOverlay(plain, 1.5, 3, true);
  const OverlayInk withShadow = inkOf(shadowed);
  EXPECT_GT(withShadow.bounds.width(), sharp.bounds.width() + 4);
  const QRgb below = shadowed.pixel(int(sharp.centroid.x()), sharp.bounds.bottom() + 2);
  EXPECT_GT(qAlpha(below), 0);
  EXPECT_LT(qAlpha(below), 0.46 * 255);
  EXPECT_EQ(qRed(below), 0) << "the shadow is black";

  auto boxed = plain;
  boxed.hasBackground = true;
  EXPECT_TRUE(renderedOverlay(boxed, 1.5, 3, true) == renderedOverlay(boxed, 1.5, 3, false)) << "no shadow under a box";
}

TEST(RecordingTextOverlayRenderer, TheBackgroundBoxFollowsTheText) {
  auto overlay = rendererOverlay("   ", TextEffect::fade, TextEffect::none, TextUnit::words);
  overlay.hasBackground = true;
  overlay.backgroundColor = {1, 0, 0, 1};
  const auto metrics = RecordingTextOverlayLayout::measure(overlay, QSizeF(kRendererCanvas));
  ASSERT_TRUE(metrics->units.empty());
  const QImage empty = renderedOverlay(overlay, 0);
  const QPoint middle = metrics->rect.center().toPoint();
  EXPECT_EQ(empty.pixel(middle), qRgba(255, 0, 0, 255)) << "without units the box is fully shown";
  EXPECT_EQ(qAlpha(empty.pixel(int(metrics->rect.left()) - 2, middle.y())), 0);
  EXPECT_EQ(qAlpha(empty.pixel(int(metrics->rect.left()) + 1, int(metrics->rect.top()) + 1)), 0) << "rounded corner";

  overlay.text = "Boxed";
  overlay.animationIn.unit = TextUnit::all;
  overlay.animationOut.unit = TextUnit::all;
  const auto boxedMetrics = RecordingTextOverlayLayout::measure(overlay, QSizeF(kRendererCanvas));
  const QPoint corner = (boxedMetrics->rect.topLeft() + QPointF(boxedMetrics->rect.height() / 2, 3)).toPoint();
  EXPECT_NEAR(qAlpha(renderedOverlay(overlay, 0.25).pixel(corner)), 128, 2) << "the box fades with the text";
  overlay.animationIn.effect = TextEffect::slideUp;
  const QImage slid = renderedOverlay(overlay, 0.25);
  const QPoint shifted = corner + QPoint(0, int(std::round(0.6 * boxedMetrics->lineHeight)));
  EXPECT_EQ(qAlpha(slid.pixel(shifted)), 255) << "and moves with it";
  EXPECT_EQ(qAlpha(slid.pixel(corner)), 0);
}

TEST(RecordingTextOverlayRenderer, OpacityTakesTheOverlayAsOneGroupAndThePainterIsLeftAsFound) {
  auto overlay = rendererOverlay("Group");
  overlay.hasBackground = true;
  const QImage full = renderedOverlay(overlay, 1.5);
  const QImage half = renderedOverlay(overlay, 1.5, 3, false, 0.5);
  int checked = 0;
  for (int y = 0; y < full.height(); ++y)
    for (int x = 0; x < full.width(); ++x) {
      if (qAlpha(full.pixel(x, y)) != 255 || qRed(full.pixel(x, y)) != 255) continue;
      // White text over a black box: alone at half strength, not blended through the box.
      EXPECT_NEAR(qAlpha(half.pixel(x, y)), 128, 1);
      EXPECT_NEAR(qRed(half.pixel(x, y)), 128, 1);
      ++checked;
    }
  EXPECT_GT(checked, 20);

  QImage image(kRendererCanvas, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.translate(10, 20);
  painter.setOpacity(0.7);
  painter.setClipRect(QRect(0, 0, 300, 300));
  painter.setPen(Qt::green);
  const QTransform transform = painter.transform();
  const QRegion clip = painter.clipRegion();
  RecordingTextOverlayRenderer::draw(painter, rendererOverlay("Kept", TextEffect::blur, TextEffect::none, TextUnit::letters),
                                     0.1, 3, QSizeF(kRendererCanvas), 0.5, true);
  EXPECT_EQ(painter.transform(), transform);
  EXPECT_DOUBLE_EQ(painter.opacity(), 0.7);
  EXPECT_EQ(painter.clipRegion(), clip);
  EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
  painter.end();
  EXPECT_EQ(inkOf(image, QRect(310, 0, 490, 400)).total, 0) << "the painter's clip holds for blurred text too";
}

TEST(RecordingTextOverlayRenderer, AWorkerThreadAndADenseScreenDrawTheSameOverlay) {
  auto overlay = rendererOverlay("Same everywhere", TextEffect::blur, TextEffect::none, TextUnit::letters);
  overlay.hasBackground = false;
  const QImage here = renderedOverlay(overlay, 0.3, 3, true, 0.8);
  const QImage there = QtConcurrent::run([&overlay] { return renderedOverlay(overlay, 0.3, 3, true, 0.8); }).result();
  EXPECT_TRUE(here == there) << "export threads draw what the preview draws";

  QImage dense(kRendererCanvas * 2, QImage::Format_ARGB32_Premultiplied);
  dense.setDevicePixelRatio(2);
  dense.fill(Qt::transparent);
  {
    QPainter painter(&dense);
    RecordingTextOverlayRenderer::draw(painter, overlay, 0.3, 3, QSizeF(kRendererCanvas), 0.8, true);
  }
  const OverlayInk single = inkOf(here);
  const OverlayInk doubled = inkOf(dense, QRect(QPoint(0, 0), dense.size()));
  EXPECT_NEAR(doubled.centroid.x(), 2 * single.centroid.x(), 2);
  EXPECT_NEAR(doubled.centroid.y(), 2 * single.centroid.y(), 2);
  EXPECT_NEAR(doubled.total, 4 * single.total, 0.05 * 4 * single.total) << "the same strength, four times the pixels";
}

}  // namespace
