#include "EngineBuilders.h"
#include "EngineTestSupport.h"

#include "Engine/AnnoShapeGeometry.h"
#include "Engine/AnnoShapeRenderer.h"
#include "Engine/Circle2d.h"
#include "Engine/Ellipse2d.h"
#include "platform/JsonDecodeError.h"
#include "Engine/Polygon2d.h"
#include "Engine/Rectangle2d.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <numbers>

using namespace Engine;
using namespace enginetest;

namespace {

AnnoShape ink(std::vector<Vec> points, bool closed = false, bool pen = false, double strokeWidth = 4) {
  DrawProps props;
  props.points = QList<Vec>(points.begin(), points.end());
  props.isClosed = closed;
  props.isPen = pen;
  props.strokeWidth = strokeWidth;
  return {sid("ink"), 0, 0, 0, 1, props};
}

}  // namespace

TEST(AnnoDocument, DeletingAGluedBoxFreesTheArrow) {
  AnnoDocument doc;
  doc.add(rect("box", 200, -20, 40, 40));
  doc.add(arrow("a", 0, 0, {0, 0}, {100, 0}));
  ASSERT_TRUE(doc.setBinding(bind("a", "box", ArrowTerminal::end)));
  EXPECT_GT(doc.arrowInfo(sid("a"))->end.handle.x, 200);
  doc.deleteShapes({sid("box")});
  EXPECT_EQ(doc.shapes().size(), 1);
  EXPECT_TRUE(doc.bindings().isEmpty());
  EXPECT_EQ(doc.arrowInfo(sid("a"))->end.handle, Vec(100, 0));
  EXPECT_CONSISTENT(doc);
}

TEST(AnnoDocument, DeletingAnArrowRemovesBothOfItsBindings) {
  AnnoDocument doc;
  doc.add(rect("r1", 0, 0, 10, 10));
  doc.add(rect("r2", 100, 0, 10, 10));
  doc.add(arrow("a", 0, 0, {5, 5}, {105, 5}));
  EXPECT_TRUE(doc.setBinding(bind("a", "r1", ArrowTerminal::start)));
  EXPECT_TRUE(doc.setBinding(bind("a", "r2", ArrowTerminal::end)));
  doc.deleteShapes({sid("a")});
  EXPECT_TRUE(doc.bindings().isEmpty());
  EXPECT_EQ(doc.shapes().size(), 2);
  EXPECT_CONSISTENT(doc);
}

TEST(AnnoDocument, SetBindingReplacesOnlyThatEndAndAppends) {
  AnnoDocument doc;
  doc.add(rect("r1", 0, 0, 10, 10));
  doc.add(rect("r2", 100, 0, 10, 10));
  doc.add(arrow("a", 0, 0, {5, 5}, {105, 5}));
  EXPECT_TRUE(doc.setBinding(bind("a", "r2", ArrowTerminal::end)));
  EXPECT_TRUE(doc.setBinding(bind("a", "r1", ArrowTerminal::start)));
  EXPECT_TRUE(doc.setBinding(bind("a", "r1", ArrowTerminal::end, {0.2, 0.2})));
  ASSERT_EQ(doc.bindings().size(), 2);
  EXPECT_EQ(doc.bindings().front().terminal, ArrowTerminal::start);
  EXPECT_EQ(doc.bindings().back().toId, sid("r1"));
  EXPECT_EQ(doc.arrowBindings(sid("a")).end->normalizedAnchor, Vec(0.2, 0.2));
}

TEST(AnnoDocument, BindingsToArrowsAreRefusedAndDroppedOnLoad) {
  AnnoDocument doc;
  doc.add(arrow("x", 0, 0, {0, 0}, {100, 0}));
  doc.add(arrow("y", 0, 50, {0, 0}, {100, 0}));
  EXPECT_FALSE(doc.setBinding(bind("y", "x", ArrowTerminal::end)));
  // Two arrows glued to each other, as a loaded document could hold them.
  doc.replaceContents(doc.shapes(), {bind("y", "x", ArrowTerminal::end), bind("x", "y", ArrowTerminal::start),
                                     bind("x", "gone", ArrowTerminal::end)});
  ASSERT_EQ(doc.bindings().size(), 1);
  EXPECT_EQ(doc.bindings().front().toId, sid("gone"));
  EXPECT_TRUE(doc.geometry(sid("x")));
  EXPECT_TRUE(doc.arrowInfo(sid("y"))->isValid);
  EXPECT_CONSISTENT(doc);
}

TEST(AnnoDocument, InvalidationReachesArrowsGluedToTheChangedShapeOnly) {
  AnnoDocument doc;
  doc.add(rect("A", 0, 0, 10, 10));
  doc.add(arrow("X", 0, 0, {50, 50}, {100, 100}));
  doc.add(arrow("Z", 0, 0, {50, 80}, {100, 100}));
  EXPECT_TRUE(doc.setBinding(bind("X", "A", ArrowTerminal::start)));
  const GeometryPtr a = doc.geometry(sid("A"));
  const GeometryPtr x = doc.geometry(sid("X"));
  const GeometryPtr z = doc.geometry(sid("Z"));
  ASSERT_TRUE(a && x && z);
  ASSERT_TRUE(doc.arrowInfo(sid("X")));
  ASSERT_TRUE(doc.arrowInfo(sid("Z")));
  EXPECT_CONSISTENT(doc);
  doc.update(sid("A"), [](AnnoShape &s) { s.x += 5; });
  // Stale layouts of X would show here; the outlines are rebuilt, Z's is kept.
  EXPECT_CONSISTENT(doc);
  EXPECT_NE(doc.geometry(sid("A")), a);
  EXPECT_NE(doc.geometry(sid("X")), x);
  EXPECT_EQ(doc.geometry(sid("Z")), z);
  doc.update(sid("missing"), [](AnnoShape &) { ADD_FAILURE() << "change ran for an unknown id"; });
  EXPECT_CONSISTENT(doc);
}

// Every mutation keeps the index and the caches in step, whatever was cached before.
TEST(AnnoDocument, EveryMutationKeepsIndexAndCachesInStep) {
  AnnoDocument doc;
  const auto fillCaches = [&] {
    for (const AnnoShape &shape : doc.shapes()) {
      (void)doc.geometry(shape.id);
      (void)doc.arrowInfo(shape.id);
      doc.storeRenderElements(shape.id, AnnoShapeRenderer::elements(*doc.shape(shape.id), doc));
    }
  };
  const std::vector<std::pair<const char *, std::function<void()>>> steps{
      {"add", [&] { doc.add(rect("box", 200, -20, 40, 40)); }},
      {"add arrow", [&] { doc.add(arrow("a", 0, 0, {0, 0}, {100, 0})); }},
      {"add another box", [&] { doc.add(rect("r2", 400, 0, 30, 30)); }},
      {"bind", [&] { ASSERT_TRUE(doc.setBinding(bind("a", "box", ArrowTerminal::end))); }},
      {"bind start", [&] { ASSERT_TRUE(doc.setBinding(bind("a", "r2", ArrowTerminal::start))); }},
      {"move target", [&] { doc.update(sid("box"), [](AnnoShape &s) { s.y += 30; }); }},
      {"resize target", [&] { doc.update(sid("r2"), [](AnnoShape &s) { setBoxSize(s, 80, 80); }); }},
      {"unbind", [&] { doc.removeBinding(sid("a"), ArrowTerminal::start); }},
      {"delete target", [&] { doc.deleteShapes({sid("box")}); }},
      {"replace", [&] { doc.replaceContents({rect("n", 0, 0, 5, 5), arrow("m", 0, 0, {0, 0}, {9, 9})}, {}); }},
      {"reorder", [&] { doc.replaceContents({doc.shapes().back(), doc.shapes().front()}, doc.bindings()); }},
  };
  for (const auto &[name, step] : steps) {
    fillCaches();
    step();
    EXPECT_CONSISTENT(doc) << "after " << name;
  }
}

TEST(AnnoDocument, AnEditBehindTheCachesIsCaught) {
  AnnoDocument doc;
  doc.add(rect("box", 200, -20, 40, 40));
  doc.add(arrow("a", 0, 0, {0, 0}, {100, 0}));
  ASSERT_TRUE(doc.setBinding(bind("a", "box", ArrowTerminal::end)));
  ASSERT_TRUE(doc.arrowInfo(sid("a")));
  ASSERT_TRUE(doc.geometry(sid("box")));
  EXPECT_CONSISTENT(doc);

  // Moving the bound box in place leaves the arrow's layout stale.
  doc.mutableShape(sid("box"))->y += 50;
  Result<void> check = doc.checkConsistency();
  ASSERT_FALSE(check);
  EXPECT_TRUE(check.errorMessage().contains(QStringLiteral("\"a\""))) << check.errorMessage().toStdString();
  doc.invalidate({sid("box")});
  EXPECT_CONSISTENT(doc);

  // A resized box leaves its own outline stale.
  (void)doc.geometry(sid("box"));
  setBoxSize(*doc.mutableShape(sid("box")), 90, 90);
  EXPECT_FALSE(doc.isConsistent());
  doc.invalidate({sid("box")});
  EXPECT_CONSISTENT(doc);

  // Render elements stored for the wrong shape, or for no shape at all.
  doc.storeRenderElements(sid("box"), AnnoShapeRenderer::elements(rect("other", 0, 0, 5, 5), doc));
  EXPECT_FALSE(doc.isConsistent());
  doc.invalidate({sid("box")});
  doc.storeRenderElements(sid("gone"), {});
  EXPECT_FALSE(doc.isConsistent());
  doc.invalidateAll();
  EXPECT_CONSISTENT(doc);
}

TEST(AnnoDocument, PageCornersAndBoundsFollowTheTransform) {
  AnnoDocument doc;
  doc.add(rect("r", 10, 20, 100, 50));
  const auto corners = doc.pageCorners(sid("r"));
  ASSERT_TRUE(corners);
  EXPECT_EQ((*corners)[0], Vec(10, 20));
  EXPECT_EQ((*corners)[1], Vec(110, 20));
  EXPECT_EQ((*corners)[2], Vec(110, 70));
  EXPECT_EQ((*corners)[3], Vec(10, 70));
  doc.update(sid("r"), [](AnnoShape &s) { s.rotation = std::numbers::pi / 2; });
  EXPECT_BOX_NEAR(*doc.pageBounds(sid("r")), (Box{-40, 20, 50, 100}), 1e-9);
  EXPECT_FALSE(doc.pageBounds(sid("nothing")));
  EXPECT_VEC_NEAR(AnnoDocument::pointInShapeSpace(*doc.shape(sid("r")), {10, 30}), Vec(10, 0), 1e-12);
}

TEST(AnnoDocument, TheLaterOfTwoShapesWithOneIdWins) {
  AnnoDocument doc;
  doc.add(rect("same", 0, 0, 10, 10));
  doc.add(rect("same", 50, 0, 10, 10));
  EXPECT_EQ(doc.shape(sid("same"))->x, 50);
  (void)doc.geometry(sid("same"));
  EXPECT_CONSISTENT(doc);
}

TEST(AnnoDocument, SnapshotJsonNeedsBothLists) {
  const auto noBindings = AnnoDocument::Snapshot::fromJson(QJsonDocument::fromJson(R"({"shapes":[]})").object());
  ASSERT_FALSE(noBindings);
  EXPECT_EQ(noBindings.error().kind<JsonDecodeError>(), JsonDecodeError::keyNotFound);
  EXPECT_EQ(noBindings.errorMessage(), QStringLiteral("bindings: No value associated with key bindings"));
  // A failure inside one shape names the shape and the member.
  const auto badShape = AnnoDocument::Snapshot::fromJson(
      QJsonDocument::fromJson(R"({"shapes":[{"id":{"raw":"a"},"x":0}],"bindings":[]})").object());
  ASSERT_FALSE(badShape);
  EXPECT_EQ(badShape.errorMessage(), QStringLiteral("shapes[0].y: No value associated with key y"));
  EXPECT_FALSE(AnnoDocument::Snapshot::fromJson(QJsonDocument::fromJson(R"({"shapes":[],"bindings":null})").object()));
  const auto empty = AnnoDocument::Snapshot::fromJson(QJsonDocument::fromJson(R"({"shapes":[],"bindings":[]})").object());
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->shapes.isEmpty());

  AnnoDocument doc;
  doc.add(rect("r", 1, 2, 3, 4));
  doc.add(arrow("a", 0, 0, {0, 0}, {50, 50}));
  EXPECT_TRUE(doc.setBinding(bind("a", "r", ArrowTerminal::start, {0.1, 0.9}, true)));
  EXPECT_EQ(AnnoDocument::Snapshot::fromJson(doc.snapshot().toJson()), doc.snapshot());
}

TEST(AnnoShapeGeometry, FreehandDotsLinesAndLoops) {
  AnnoDocument doc;
  const auto dot = AnnoShapeGeometry::build(ink({{0, 0, 0.7}}, false, true), doc);
  const auto *circle = dynamic_cast<const Circle2d *>(dot.get());
  ASSERT_TRUE(circle);
  EXPECT_EQ(circle->radius(), 5);
  EXPECT_EQ(circle->circleCenter(), Vec(0, 0));
  EXPECT_TRUE(circle->isFilled());

  std::vector<Vec> scribble;
  for (int i = 0; i < 12; ++i) scribble.push_back({double(i % 3), double(i % 4)});
  EXPECT_TRUE(dynamic_cast<const Circle2d *>(AnnoShapeGeometry::build(ink(scribble), doc).get()));

  const auto line = AnnoShapeGeometry::build(ink({{0, 0}, {40, 0}, {80, 0}}), doc);
  EXPECT_FALSE(line->isClosed());
  EXPECT_FALSE(dynamic_cast<const Polygon2d *>(line.get()));

  const auto loop = AnnoShapeGeometry::build(ink({{0, 0}, {60, 0}, {60, 60}, {0, 60}, {2, 2}}, true), doc);
  EXPECT_TRUE(loop->isClosed());
  EXPECT_FALSE(loop->isFilled());
  EXPECT_TRUE(loop->hitTestPoint({30, 30}, 1, true));
  EXPECT_FALSE(loop->hitTestPoint({30, 30}, 1, false));

  const auto twoPoints = AnnoShapeGeometry::build(ink({{0, 0}, {10, 0}}, true), doc);  // two stroke points
  EXPECT_FALSE(twoPoints->isClosed());
}

TEST(AnnoShapeGeometry, BoxesEllipsesAndBadges) {
  AnnoDocument doc;
  AnnoShape square = rect("r", 0, 0, 100, 60);
  square.as<GeoProps>()->cornerRadius = 0.5;
  EXPECT_TRUE(dynamic_cast<const Rectangle2d *>(AnnoShapeGeometry::build(square, doc).get()));
  square.as<GeoProps>()->cornerRadius = 0.6;
  const auto rounded = AnnoShapeGeometry::build(square, doc);
  EXPECT_FALSE(dynamic_cast<const Rectangle2d *>(rounded.get()));
  EXPECT_TRUE(dynamic_cast<const Polygon2d *>(rounded.get()));

  GeoProps ellipse;
  ellipse.geo = GeoKind::ellipse;
  EXPECT_FALSE(AnnoShapeGeometry::build({sid("e"), 0, 0, 0, 1, ellipse}, doc)->isFilled());
  ellipse.fill = AnnoFillStyle::solid;
  EXPECT_TRUE(AnnoShapeGeometry::build({sid("e"), 0, 0, 0, 1, ellipse}, doc)->isFilled());

  const auto badge = AnnoShapeGeometry::build({sid("n"), 0, 0, 0, 1, NumberedProps{1, 40}}, doc);
  EXPECT_TRUE(dynamic_cast<const Ellipse2d *>(badge.get()));
  EXPECT_TRUE(badge->isFilled());
  EXPECT_EQ(badge->bounds(), (Box{0, 0, 40, 40}));
}
