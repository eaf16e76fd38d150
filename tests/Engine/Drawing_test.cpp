#include "EngineBuilders.h"
#include "EngineTestSupport.h"

#include "Engine/AnnoRedactionPreviewCache.h"
#include "Engine/AnnoShapeDrawing.h"
#include "Engine/AnnoShapeRenderer.h"
#include "Engine/AnnoTheme.h"
#include "Engine/Arrowheads.h"
#include "Engine/RedactionEffects.h"
#include "support/ReferenceImage.h"

#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Engine;
using namespace enginetest;

namespace {

ArrowInfo straightInfo(Vec start, Vec end, Arrowhead head) {
  ArrowInfo info;
  info.start = {start, start, Arrowhead::none};
  info.end = {end, end, head};
  info.body = StraightBody{start, end};
  info.isValid = true;
  return info;
}

QImage canvas(int w = 200, int h = 200, QColor fill = Qt::white) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(fill);
  return image;
}

AnnoShapeDrawing::Target pageTarget(const QImage &source) {
  AnnoShapeDrawing::Target target;
  target.pageSize = source.size();
  target.sample = [source](const QRect &r) -> std::optional<QImage> {
    const QRect clipped = r.intersected(source.rect());
    if (clipped.width() < 1 || clipped.height() < 1) return std::nullopt;
    return source.copy(clipped);
  };
  return target;
}

}  // namespace

// MARK: arrowheads

TEST(Arrowheads, HeadLengthStaysBetweenOneAndThreeStrokeWidths) {
  EXPECT_VEC_NEAR(Arrowheads::arrowPoints(straightInfo({0, 0}, {100, 0}, Arrowhead::arrow), ArrowTerminal::end, 4).base,
                  Vec(88, 0), 1e-12);
  EXPECT_VEC_NEAR(Arrowheads::arrowPoints(straightInfo({0, 0}, {10, 0}, Arrowhead::arrow), ArrowTerminal::end, 4).base,
                  Vec(6, 0), 1e-12);
  EXPECT_VEC_NEAR(Arrowheads::arrowPoints(straightInfo({0, 0}, {100, 0}, Arrowhead::arrow), ArrowTerminal::start, 4).base,
                  Vec(12, 0), 1e-12);
  const auto collapsed = Arrowheads::arrowPoints(straightInfo({5, 5}, {5, 5}, Arrowhead::arrow), ArrowTerminal::end, 4);
  EXPECT_EQ(collapsed.base, collapsed.tip);

  ArrowInfo bare = straightInfo({0, 0}, {100, 0}, Arrowhead::arrow);
  bare.body = ArcInfo{{50, 50}, 70.7, 1.5, 106, 0, 1};
  const auto noArc = Arrowheads::arrowPoints(bare, ArrowTerminal::end, 4);
  EXPECT_EQ(noArc.base, noArc.tip);
}

TEST(Arrowheads, OpenAndFilledKinds) {
  EXPECT_FALSE(Arrowheads::path(straightInfo({0, 0}, {100, 0}, Arrowhead::none), ArrowTerminal::end, 4));
  for (const Arrowhead kind : enumCases<Arrowhead>()) {
    if (kind == Arrowhead::none) continue;
    const auto head = Arrowheads::path(straightInfo({0, 0}, {100, 0}, kind), ArrowTerminal::end, 4);
    ASSERT_TRUE(head) << enumName(kind).toStdString();
    EXPECT_EQ(head->isFilled, kind != Arrowhead::arrow && kind != Arrowhead::bar) << enumName(kind).toStdString();
    const QRectF bounds = head->path.solidPath().boundingRect();
    EXPECT_GE(bounds.right(), 99.999) << enumName(kind).toStdString();
    EXPECT_LE(bounds.left(), 100) << enumName(kind).toStdString();
    EXPECT_GE(bounds.left(), 87) << enumName(kind).toStdString();
  }
  // The open arrow's wings make ±30 degrees with the body.
  const auto open = Arrowheads::path(straightInfo({0, 0}, {100, 0}, Arrowhead::arrow), ArrowTerminal::end, 4);
  EXPECT_VEC_NEAR(open->path.commands().front().point, Vec(100 - 12 * 0.8660254037844387, -6), 1e-9);
}

// Every arrowhead at both ends, straight and bent, solid and dashed: drawn as
// the final image draws them.
TEST(Arrowheads, DrawnAtBothEndsOfStraightAndBentArrows) {
  QImage image = canvas(760, 360);
  AnnoDocument doc;
  const auto heads = enumCases<Arrowhead>();
  for (std::size_t i = 0; i < heads.size(); ++i) {
    AnnoShape straight = arrow("s", 30 + 90 * double(i), 30, {0, 0}, {60, 110}, 0, heads[i], 6);
    straight.id.raw += QString::number(i);
    straight.as<ArrowProps>()->arrowheadStart = heads[i];
    doc.add(straight);
    AnnoShape bent = arrow("b", 30 + 90 * double(i), 200, {0, 0}, {60, 110}, 30, heads[i], 4);
    bent.id.raw += QString::number(i);
    bent.as<ArrowProps>()->dash = i % 2 ? DashStyle::dashed : DashStyle::solid;
    bent.as<ArrowProps>()->swatch = Swatches::blue();
    doc.add(bent);
  }
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  AnnoShapeDrawing::draw(doc, painter, pageTarget(image));
  painter.end();
  EXPECT_TRUE(testsupport::matchesReference(image, QStringLiteral("Engine/arrowheads"), {2, 0}));
}

// MARK: redaction effects

TEST(RedactionEffects, StrengthFromDensityWithLegibleFloors) {
  EXPECT_EQ(RedactionEffects::blurRadius(0), RedactionEffects::kMinimumBlurRadius);
  EXPECT_EQ(RedactionEffects::blockSize(-1), RedactionEffects::kMinimumBlockSize);
  EXPECT_EQ(RedactionEffects::blurRadius(0.5), 16);
  EXPECT_EQ(RedactionEffects::blockSize(0.5), 22);
  EXPECT_EQ(RedactionEffects::blurRadius(1), 30);
  EXPECT_EQ(RedactionEffects::blurRadius(3), 30);
  EXPECT_EQ(RedactionEffects::blockSize(1.5), 40);
}

TEST(RedactionEffects, PixelationShrinksToBlocksAndBlurKeepsSizeAndEdges) {
  const QImage sample = canvas(100, 60, Qt::red);
  const auto small = RedactionEffects::pixelated(sample, 1);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->size(), QSize(2, 1));
  EXPECT_EQ(RedactionEffects::pixelated(canvas(5, 5), 1)->size(), QSize(1, 1));
  const auto soft = RedactionEffects::blurred(sample, 1);
  ASSERT_TRUE(soft);
  EXPECT_EQ(soft->size(), sample.size());
  EXPECT_EQ(soft->pixelColor(0, 0), QColor(Qt::red));  // edges extend, they do not fade
  EXPECT_FALSE(RedactionEffects::blurred(QImage(), 1));
}

// MARK: renderer

TEST(AnnoShapeRenderer, ElementsOfEveryKind) {
  AnnoDocument doc;
  GeoProps solid;
  solid.fill = AnnoFillStyle::solid;
  solid.dash = DashStyle::dashed;
  auto elements = AnnoShapeRenderer::geoElements(solid);
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_TRUE(elements[0].fill && !elements[0].stroke);

  GeoProps dashed;
  dashed.dash = DashStyle::dashed;
  dashed.strokeWidth = 6;
  elements = AnnoShapeRenderer::geoElements(dashed);
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_FALSE(elements[0].fill);
  EXPECT_EQ(elements[0].strokeWidth, 6);
  EXPECT_EQ(elements[0].dashes.size(), 2);
  EXPECT_LT(elements[0].dashPhase, 0);
  int moves = 0;
  const QPainterPath &sides = std::get<RenderElement::Path>(elements[0].content).path;
  for (int i = 0; i < sides.elementCount(); ++i) moves += sides.elementAt(i).isMoveTo();
  EXPECT_EQ(moves, 4);

  EXPECT_TRUE(AnnoShapeRenderer::drawElements(DrawProps{}).empty());
  DrawProps ink;
  ink.points = {Vec{0, 0, 0.5}, Vec{30, 10, 0.5}, Vec{60, 0, 0.5}};
  elements = AnnoShapeRenderer::drawElements(ink);
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_TRUE(elements[0].fill && !elements[0].stroke);
  EXPECT_FALSE(std::get<RenderElement::Path>(elements[0].content).path.isEmpty());

  EXPECT_TRUE(AnnoShapeRenderer::elements({sid("t"), 0, 0, 0, 1, TextProps{}}, doc).empty());
  for (const AnnoShapeKind &kind :
       {AnnoShapeKind{RedactionProps{}}, AnnoShapeKind{HighlightProps{}}, AnnoShapeKind{NumberedProps{}}}) {
    elements = AnnoShapeRenderer::elements({sid("m"), 0, 0, 0, 1, kind}, doc);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_FALSE(elements[0].fill || elements[0].stroke);
  }
}

TEST(AnnoShapeRenderer, ArrowsGiveABodyAndTheirHeads) {
  AnnoDocument doc;
  AnnoShape dots = arrow("dots", 0, 0, {0, 0}, {100, 0}, 0, Arrowhead::dot);
  dots.as<ArrowProps>()->dash = DashStyle::dotted;
  doc.add(dots);
  doc.add(arrow("void", 0, 0, {5, 5}, {5, 5}));
  AnnoShape open = arrow("open", 0, 0, {0, 0}, {100, 0}, 0, Arrowhead::bar);
  open.as<ArrowProps>()->dash = DashStyle::draw;
  doc.add(open);
  auto elements = AnnoShapeRenderer::elements(*doc.shape(sid("dots")), doc);
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_FALSE(elements[1].dashes.size());  // heads are never dashed
  EXPECT_TRUE(elements[1].fill);
  EXPECT_TRUE(AnnoShapeRenderer::elements(*doc.shape(sid("void")), doc).empty());
  elements = AnnoShapeRenderer::elements(*doc.shape(sid("open")), doc);
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_FALSE(elements[1].fill);
  // The hand-drawn body is seeded by the arrow's id: drawn twice, it is the same.
  EXPECT_EQ(std::get<RenderElement::Path>(elements[0].content).path,
            std::get<RenderElement::Path>(AnnoShapeRenderer::elements(*doc.shape(sid("open")), doc)[0].content).path);
}

// MARK: drawing

TEST(AnnoShapeDrawing, SpotlightDimsAllButItsBoxesAndStaysUnderAnnotations) {
  QImage image = canvas();
  AnnoDocument doc;
  doc.add({sid("h1"), 10, 10, 0, 1, HighlightProps{40, 40}});
  doc.add({sid("h2"), 120, 120, 0, 1, HighlightProps{40, 40}});
  doc.add(rect("box", 100, 20, 60, 30, true));
  QPainter painter(&image);
  AnnoShapeDrawing::draw(doc, painter, pageTarget(image));
  painter.end();
  EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(140, 140), QColor(Qt::white));
  EXPECT_NEAR(image.pixelColor(80, 180).redF(), 0.45, 0.01);
  EXPECT_EQ(image.pixel(130, 35), Swatches::red().color().rgb());
  EXPECT_TRUE(testsupport::matchesReference(image, QStringLiteral("Engine/spotlight"), {2, 0}));
}

TEST(AnnoShapeDrawing, SkippedShapesAndOpacity) {
  QImage image = canvas();
  AnnoDocument doc;
  AnnoShape faded = rect("faded", 10, 10, 50, 50, true);
  faded.opacity = 0.5;
  faded.as<GeoProps>()->swatch = Swatches::black();
  doc.add(faded);
  doc.add(rect("skipped", 100, 100, 50, 50, true));
  doc.add({sid("skippedSpot"), 0, 0, 0, 1, HighlightProps{10, 10}});
  QPainter painter(&image);
  AnnoShapeDrawing::draw(doc, painter, pageTarget(image), {sid("skipped"), sid("skippedSpot")});
  painter.end();
  EXPECT_EQ(image.pixelColor(120, 120), QColor(Qt::white));
  EXPECT_NEAR(image.pixelColor(30, 30).redF(), 0.51, 0.02);
  EXPECT_TRUE(testsupport::matchesReference(image, QStringLiteral("Engine/skipped_and_faded"), {2, 0}));
}

TEST(AnnoShapeDrawing, RedactionsUseTheirRotatedBoxAndTheCache) {
  QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) image.setPixelColor(x, y, ((x / 4 + y / 4) % 2) ? Qt::black : Qt::white);
  const QImage source = image;
  AnnoDocument doc;
  AnnoShape turned{sid("r"), 100, 40, std::numbers::pi / 4, 1, RedactionProps{RedactionKind::pixelate, 60, 60, 1}};
  doc.add(turned);
  doc.add({sid("thin"), 10, 10, 0, 1, RedactionProps{RedactionKind::blur, 0.4, 50, 1}});
  AnnoRedactionPreviewCache previews;
  previews.configure(source, QRectF(0, 0, 200, 200));
  AnnoShapeDrawing::Target target = pageTarget(source);
  target.redactionPreviewCache = &previews;
  int samples = 0;
  const auto sample = target.sample;
  target.sample = [&](const QRect &r) {
    ++samples;
    return sample(r);
  };
  QPainter painter(&image);
  AnnoShapeDrawing::draw(doc, painter, target);
  AnnoShapeDrawing::draw(doc, painter, target);
  painter.end();
  EXPECT_EQ(samples, 1);  // the second draw reuses the preview; the thin box is never sampled
  EXPECT_EQ(previews.cache().entryCount(), 1);
  // Inside the rotated box the checkerboard is gone; at a corner of its bounding box it is untouched.
  EXPECT_EQ(image.pixelColor(100, 100), image.pixelColor(101, 100));
  EXPECT_EQ(image.pixelColor(60, 40), source.pixelColor(60, 40));
  EXPECT_TRUE(testsupport::matchesReference(image, QStringLiteral("Engine/rotated_pixelation"), {2, 0}));
  EXPECT_EQ(AnnoShapeDrawing::redactionKey(RedactionKind::pixelate, 0.5, QRect(120, 80, 200, 40)),
            QStringLiteral("pixelate:0.5:120.0:80.0:200.0:40.0"));
}

TEST(AnnoShapeDrawing, BadgeLabelsContrastWithTheirSwatch) {
  for (const auto &[swatch, label] : {std::pair{AnnotationSwatch{"y", "Y", 1, 1, 0, 1}, QColor(Qt::black)},
                                      std::pair{AnnotationSwatch{"b", "B", 0, 0, 1, 1}, QColor(Qt::white)}}) {
    QImage image = canvas(120, 120, Qt::gray);
    QPainter painter(&image);
    AnnoShapeDrawing::drawNumbered(NumberedProps{1, 100, swatch}, painter);
    painter.end();
    bool sawLabel = false;
    for (int x = 30; x < 70 && !sawLabel; ++x) sawLabel = image.pixelColor(x, 50) == label;
    EXPECT_TRUE(sawLabel);
    EXPECT_EQ(image.pixel(50, 10), swatch.color().rgb());
    EXPECT_TRUE(testsupport::matchesReference(image, QStringLiteral("Engine/badge_") + swatch.id, {2, 0}));
  }
}

TEST(AnnoShapeDrawing, DegenerateShapesNeverYieldNonFiniteGeometryOrPaths) {
  AnnoDocument doc;
  GeoProps flat;
  flat.w = flat.h = 0;
  flat.cornerRadius = 5;
  GeoProps flatEllipse = flat;
  flatEllipse.geo = GeoKind::ellipse;
  flatEllipse.dash = DashStyle::dotted;
  GeoProps drawnFlat = flat;
  drawnFlat.dash = DashStyle::draw;
  drawnFlat.strokeWidth = 0;
  DrawProps sameSpot;
  sameSpot.points = {Vec{5, 5, 0}, Vec{5, 5, 0}, Vec{5, 5, 0}};
  DrawProps zeroWidth;
  zeroWidth.points = {Vec{0, 0}, Vec{10, 0}, Vec{10, 0}, Vec{20, 0}};
  zeroWidth.strokeWidth = 0;
  ArrowProps dot;
  dot.start = dot.end = Vec{3, 3};
  dot.bend = 40;
  ArrowProps bentToItself = dot;
  bentToItself.end = Vec{3.00001, 3};
  TextProps tiny;
  tiny.text = QStringLiteral("x");
  tiny.fontSize = 0;
  const QList<AnnoShapeKind> kinds{flat,   flatEllipse, drawnFlat,          sameSpot,          zeroWidth, dot, bentToItself,
                                   tiny,   RedactionProps{RedactionKind::pixelate, 0, 0, 0}, HighlightProps{0, 0},
                                   NumberedProps{0, 0}};
  int n = 0;
  for (const AnnoShapeKind &kind : kinds) doc.add({AnnoShapeID{QString::number(n++)}, 10, 10, 0, 1, kind});
  EXPECT_TRUE(doc.setBinding(bind("5", "0", ArrowTerminal::end)));
  EXPECT_TRUE(doc.setBinding(bind("6", "3", ArrowTerminal::start)));

  const auto finitePath = [](const QPainterPath &path) {
    for (int i = 0; i < path.elementCount(); ++i)
      if (!std::isfinite(path.elementAt(i).x) || !std::isfinite(path.elementAt(i).y)) return false;
    return true;
  };
  for (const AnnoShape &shape : doc.shapes()) {
    const auto bounds = doc.pageBounds(shape.id);
    ASSERT_TRUE(bounds);
    EXPECT_TRUE(std::isfinite(bounds->x) && std::isfinite(bounds->y) && std::isfinite(bounds->w) && std::isfinite(bounds->h))
        << shape.id.raw.toStdString();
    const GeometryPtr outline = doc.geometry(shape.id);
    for (const Vec &probe : {Vec{10, 10}, Vec{0, 0}, Vec{-5, 3}}) {
      EXPECT_TRUE(outline->nearestPoint(probe).isFinite()) << shape.id.raw.toStdString();
      (void)outline->hitTestPoint(probe, 4, true);
    }
    for (const RenderElement &element : AnnoShapeRenderer::elements(shape, doc)) {
      if (const auto *path = std::get_if<RenderElement::Path>(&element.content)) {
        EXPECT_TRUE(finitePath(path->path)) << shape.id.raw.toStdString();
      }
      for (double dash : element.dashes) EXPECT_TRUE(std::isfinite(dash));
    }
  }
  QImage image = canvas();
  QPainter painter(&image);
  AnnoShapeDrawing::draw(doc, painter, pageTarget(image));
}

// MARK: caches and theme

TEST(AnnoRedactionPreviewCache, EmptiesWhenTheImageOrItsFrameChanges) {
  AnnoRedactionPreviewCache previews;
  const QImage image = canvas(10, 10);
  const auto fill = [&] { previews.cache().insert(image, QStringLiteral("k"), previews.cache().currentGeneration()); };
  previews.configure(image, QRectF(0, 0, 10, 10));
  fill();
  previews.configure(image, QRectF(0, 0, 10, 10));
  EXPECT_EQ(previews.cache().entryCount(), 1);
  EXPECT_EQ(previews.cache().leaseCount(), 1);
  previews.configure(image, QRectF(5, 0, 10, 10));
  EXPECT_EQ(previews.cache().entryCount(), 0);
  fill();
  previews.configure(image.copy(), QRectF(5, 0, 10, 10));
  EXPECT_EQ(previews.cache().entryCount(), 0);
  previews.configure(std::nullopt, QRectF());
  EXPECT_EQ(previews.cache().leaseCount(), 0);
  fill();
  EXPECT_EQ(previews.cache().entryCount(), 0);
}

TEST(AnnoTheme, HexTextsAndAppearances) {
  using namespace AnnoTheme;
  EXPECT_EQ(colorFromHex(QStringLiteral("#abc")), colorFromHex(QStringLiteral("#aabbcc")));
  EXPECT_EQ(colorFromHex(QStringLiteral("abc")), QColor(0xaa, 0xbb, 0xcc));
  EXPECT_EQ(colorFromHex(QStringLiteral("")), QColor(Qt::black));
  EXPECT_EQ(colorFromHex(QStringLiteral("zz")), QColor(Qt::black));
  EXPECT_EQ(colorFromHex(QStringLiteral("ff3182ed")), colorFromHex(QStringLiteral("#3182ed")));
  EXPECT_EQ(selectionStroke(Appearance::light), selectionStroke(Appearance::dark));
  EXPECT_NEAR(selectionFill(Appearance::light).alphaF(), 0.24, 0.01);
  EXPECT_EQ(handleFill(Appearance::dark), QColor(0x2a, 0x2a, 0x2c));
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(30, 30, 30));
  EXPECT_EQ(appearanceOf(dark), Appearance::dark);
}
