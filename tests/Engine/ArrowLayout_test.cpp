#include "EngineBuilders.h"
#include "EngineTestSupport.h"

#include "Engine/AnnoShapeGeometry.h"
#include "Engine/Arc2d.h"
#include "Engine/ArrowShared.h"
#include "Engine/CurvedArrow.h"
#include "Engine/Edge2d.h"
#include "Engine/Polyline2d.h"
#include "Engine/StraightArrow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Engine;
using namespace enginetest;

namespace {

ArrowInfo layout(AnnoDocument &doc, const char *id) { return *doc.arrowInfo(sid(id)); }

double angleOf(Vec p, Vec c) { return std::atan2(p.y - c.y, p.x - c.x); }

}  // namespace

// MARK: bound shapes

TEST(ArrowShared, ResolvesAnchorsAndRelationships) {
  AnnoDocument doc;
  doc.add(rect("box", 100, 100, 100, 50));
  doc.add(arrow("a", 0, 0, {0, 0}, {10, 10}));
  EXPECT_TRUE(doc.setBinding(bind("a", "box", ArrowTerminal::start, {0.25, 0.5})));
  EXPECT_TRUE(doc.setBinding(bind("a", "box", ArrowTerminal::end, {0, 1.2})));
  // Both ends on one shape: the stored anchors count even though not precise, clamped.
  const auto [start, end] = ArrowShared::terminalsInArrowSpace(doc, *doc.shape(sid("a")), doc.arrowBindings(sid("a")));
  EXPECT_VEC_NEAR(start, Vec(125, 125), 1e-9);
  EXPECT_VEC_NEAR(end, Vec(100.1, 149.95), 1e-9);

  const auto notArrow = ArrowShared::terminalsInArrowSpace(doc, *doc.shape(sid("box")), {});
  EXPECT_EQ(notArrow.first, Vec(0, 0, 1));
  EXPECT_EQ(notArrow.second, Vec(0, 0, 1));
}

TEST(ArrowShared, EqualBoundsCountAsTheStartEnclosingTheEnd) {
  AnnoDocument doc;
  doc.add(rect("s", 0, 0, 100, 100));
  doc.add(rect("e", 0, 0, 100, 100));
  doc.add(arrow("a", 0, 0, {0, 0}, {10, 10}));
  EXPECT_TRUE(doc.setBinding(bind("a", "s", ArrowTerminal::start, {0.1, 0.1})));
  EXPECT_TRUE(doc.setBinding(bind("a", "e", ArrowTerminal::end, {0.9, 0.9})));
  EXPECT_EQ(ArrowShared::boundShapeRelationship(doc, sid("s"), sid("e")), ArrowShared::Relationship::startEnclosesEnd);
  EXPECT_EQ(ArrowShared::boundShapeRelationship(doc, sid("s"), std::nullopt), ArrowShared::Relationship::unrelated);
  const auto [start, end] = ArrowShared::terminalsInArrowSpace(doc, *doc.shape(sid("a")), doc.arrowBindings(sid("a")));
  EXPECT_VEC_NEAR(start, Vec(10, 10), 1e-9);
  EXPECT_VEC_NEAR(end, Vec(50, 50), 1e-9);
}

TEST(ArrowShared, RotatedShapesAndArrowsCarryTheAnchor) {
  AnnoDocument doc;
  AnnoShape box = rect("box", 100, 0, 100, 50);
  box.rotation = std::numbers::pi / 2;
  doc.add(box);
  AnnoShape turned = arrow("a", 0, 0, {0, 0}, {10, 0});
  turned.rotation = std::numbers::pi / 2;
  doc.add(turned);
  EXPECT_TRUE(doc.setBinding(bind("a", "box", ArrowTerminal::end, {1, 0}, true)));
  // Local (99.9, 0.05) turned a quarter about (100, 0) lands at page (99.95, 99.9);
  // the arrow's own quarter turn maps that page point to (99.9, -99.95).
  const auto [start, end] = ArrowShared::terminalsInArrowSpace(doc, *doc.shape(sid("a")), doc.arrowBindings(sid("a")));
  EXPECT_EQ(start, Vec(0, 0));
  EXPECT_VEC_NEAR(end, Vec(99.9, -99.95), 1e-9);
}

// MARK: straight layout

TEST(StraightArrow, UnboundArrowsKeepTheirTerminals) {
  AnnoDocument doc;
  doc.add(arrow("a", 0, 0, {0, 0}, {100, 0}));
  const ArrowInfo info = layout(doc, "a");
  EXPECT_TRUE(info.isValid);
  EXPECT_EQ(info.start.point, Vec(0, 0));
  EXPECT_EQ(info.end.point, Vec(100, 0));
  EXPECT_EQ(info.middle, Vec(50, 0));
  EXPECT_FALSE(info.handleArc);

  doc.add(arrow("tiny", 0, 0, {5, 5}, {5.00005, 5}));
  const ArrowInfo tiny = layout(doc, "tiny");
  EXPECT_FALSE(tiny.isValid);
  EXPECT_EQ(tiny.end.point, Vec(5.00005, 5));
}

struct ClipCase {
  const char *name;
  Arrowhead head;
  bool exact;
  double expectedX;
};

class StraightClip : public testing::TestWithParam<ClipCase> {};

TEST_P(StraightClip, EndStopsAtTheOutlineWithItsGap) {
  AnnoDocument doc;
  doc.add(rect("box", 80, -20, 40, 40, false, 2));
  doc.add(arrow("a", 0, 0, {0, 0}, {100, 0}, 0, GetParam().head, 4));
  EXPECT_TRUE(doc.setBinding(bind("a", "box", ArrowTerminal::end, {0.5, 0.5}, false, GetParam().exact)));
  const ArrowInfo info = layout(doc, "a");
  EXPECT_VEC_NEAR(info.end.point, Vec(GetParam().expectedX, 0), 1e-9);
  EXPECT_EQ(info.end.handle, Vec(100, 0));
  EXPECT_TRUE(info.isValid);
}

INSTANTIATE_TEST_SUITE_P(Arrows, StraightClip,
                         testing::Values(ClipCase{"headKeepsAGap", Arrowhead::arrow, false, 67},
                                         ClipCase{"noHeadNoGap", Arrowhead::none, false, 80},
                                         ClipCase{"exactKeepsTheAnchor", Arrowhead::arrow, true, 100}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StraightArrow, InsideAShapeAnEndSnapsOnlyWithinOneUnit) {
  for (const auto &[anchorX, snaps] : {std::pair{0.995, true}, std::pair{0.985, false}}) {
    AnnoDocument doc;
    doc.add(rect("box", 0, 0, 100, 100, true));
    doc.add(arrow("a", 0, 0, {20, 50}, {60, 50}, 0, Arrowhead::none));
    EXPECT_TRUE(doc.setBinding(bind("a", "box", ArrowTerminal::end, {anchorX, 0.5}, true)));
    const ArrowInfo info = layout(doc, "a");
    EXPECT_NEAR(info.end.point.x, snaps ? 100 : anchorX * 100, 1e-9) << anchorX;
  }
}

TEST(StraightArrow, GlueToOneShapeOrAnEnclosingShape) {
  AnnoDocument same;
  same.add(rect("box", 0, 0, 100, 100));
  same.add(arrow("a", 0, 0, {0, 0}, {1, 1}));
  EXPECT_TRUE(same.setBinding(bind("a", "box", ArrowTerminal::start, {0.2, 0.5})));
  EXPECT_TRUE(same.setBinding(bind("a", "box", ArrowTerminal::end, {0.8, 0.5})));
  const ArrowInfo self = layout(same, "a");
  // Both anchors lie inside the box: nothing to clip, and no gaps on one shape.
  EXPECT_VEC_NEAR(self.start.point, Vec(20, 50), 1e-9);
  EXPECT_VEC_NEAR(self.end.point, Vec(80, 50), 1e-9);

  AnnoDocument nested;
  nested.add(rect("outer", 0, 0, 200, 200, false, 2));
  nested.add(rect("inner", 120, 80, 40, 40, false, 2));
  AnnoShape both = arrow("a", 0, 0, {0, 0}, {1, 1}, 0, Arrowhead::arrow, 4);
  both.as<ArrowProps>()->arrowheadStart = Arrowhead::arrow;
  nested.add(both);
  EXPECT_TRUE(nested.setBinding(bind("a", "outer", ArrowTerminal::start, {0.3, 0.5})));
  EXPECT_TRUE(nested.setBinding(bind("a", "inner", ArrowTerminal::end)));
  const ArrowInfo enclosed = layout(nested, "a");
  // The start keeps its anchor inside the outer box (no start gap); the end stops 13 before the inner box.
  EXPECT_VEC_NEAR(enclosed.start.point, Vec(60, 100), 1e-9);
  EXPECT_VEC_NEAR(enclosed.end.point, Vec(107, 100), 1e-9);
}

TEST(StraightArrow, OverlappingShapesThatTheLineNeverLeavesGiveAStub) {
  AnnoDocument doc;
  doc.add(rect("s", 0, 0, 100, 100, true));
  doc.add(rect("e", 40, 40, 100, 100, true));
  doc.add(arrow("a", 0, 0, {0, 0}, {1, 1}, 0, Arrowhead::none));
  EXPECT_TRUE(doc.setBinding(bind("a", "s", ArrowTerminal::start)));
  EXPECT_TRUE(doc.setBinding(bind("a", "e", ArrowTerminal::end)));
  const ArrowInfo info = layout(doc, "a");
  EXPECT_VEC_NEAR(info.start.point, Vec(50, 50), 1e-9);
  EXPECT_VEC_NEAR(info.end.point, Vec(50 + 10 / std::sqrt(2), 50 + 10 / std::sqrt(2)), 1e-9);
}

TEST(StraightArrow, GapsThatLeaveTooShortAnArrowTurnOutwards) {
  AnnoDocument doc;
  doc.add(rect("s", 0, 0, 40, 40, false, 2));
  doc.add(rect("e", 60, 0, 40, 40, false, 2));
  AnnoShape both = arrow("a", 0, 0, {0, 0}, {1, 1}, 0, Arrowhead::arrow, 4);
  both.as<ArrowProps>()->arrowheadStart = Arrowhead::arrow;
  doc.add(both);
  EXPECT_TRUE(doc.setBinding(bind("a", "s", ArrowTerminal::start)));
  EXPECT_TRUE(doc.setBinding(bind("a", "e", ArrowTerminal::end)));
  const ArrowInfo info = layout(doc, "a");
  // Clipped to 40 and 60, the gaps of 13 would cross; both are reversed and grown by 1.5.
  EXPECT_VEC_NEAR(info.start.point, Vec(20.5, 20), 1e-9);
  EXPECT_VEC_NEAR(info.end.point, Vec(79.5, 20), 1e-9);
}

// MARK: curved layout

TEST(CurvedArrow, CoincidingTerminalsAreStraightAndInvalid) {
  AnnoDocument doc;
  doc.add(arrow("a", 0, 0, {10, 10}, {10.00005, 10.00005}, 20));
  const ArrowInfo info = layout(doc, "a");
  EXPECT_FALSE(info.isValid);
  EXPECT_TRUE(info.straight());
  // The bend point, 20 across the (tiny) chord.
  EXPECT_VEC_NEAR(info.middle, Vec(10.000025 - 20 / std::sqrt(2), 10.000025 + 20 / std::sqrt(2)), 1e-6);
}

TEST(CurvedArrow, TheSignOfTheBendChoosesTheSide) {
  AnnoDocument doc;
  doc.add(arrow("plus", 0, 0, {0, 0}, {100, 0}, 20));
  doc.add(arrow("minus", 0, 0, {0, 0}, {100, 0}, -20));
  const ArrowInfo plus = layout(doc, "plus"), minus = layout(doc, "minus");
  ASSERT_TRUE(plus.arc() && minus.arc());
  EXPECT_VEC_NEAR(plus.middle, Vec(50, 20), 1e-9);
  EXPECT_VEC_NEAR(minus.middle, Vec(50, -20), 1e-9);
  EXPECT_NE(plus.handleArc->sweepFlag, minus.handleArc->sweepFlag);
  EXPECT_LT(plus.handleArc->size * minus.handleArc->size, 0);
  EXPECT_TRUE(plus.isValid && minus.isValid);
  // The drawn arc passes through the bend point: its radius from the centre.
  EXPECT_NEAR(Vec::distance(plus.arc()->center, {50, 20}), plus.arc()->radius, 1e-9);
}

TEST(CurvedArrow, AGluedStartIsClippedWhereTheArcLeavesAndOffsetForItsHead) {
  for (const Arrowhead head : {Arrowhead::none, Arrowhead::arrow}) {
    AnnoDocument doc;
    doc.add(rect("box", -30, -30, 60, 60, false, 2));
    AnnoShape bent = arrow("a", 0, 0, {0, 0}, {200, 0}, 40, Arrowhead::none, 4);
    bent.as<ArrowProps>()->arrowheadStart = head;
    doc.add(bent);
    EXPECT_TRUE(doc.setBinding(bind("a", "box", ArrowTerminal::start)));
    const ArrowInfo info = layout(doc, "a");
    ASSERT_TRUE(info.arc());
    const ArcInfo &handle = *info.handleArc;
    // Where the handle circle crosses the box edge x = 30, on the arc side (y > 0).
    const double dx = 30 - handle.center.x;
    const Vec crossing{30, handle.center.y + std::sqrt(handle.radius * handle.radius - dx * dx)};
    if (head == Arrowhead::none) {
      EXPECT_VEC_NEAR(info.start.point, crossing, 1e-6);
    } else {
      const double turned = std::abs(angleOf(info.start.point, handle.center) - angleOf(crossing, handle.center));
      EXPECT_NEAR(turned * handle.radius, 13, 1e-6);
    }
  }
}

TEST(CurvedArrow, ClosedShapesTheCircleMissesSnapWithinOneUnit) {
  // The start is glued precisely at 0.001 of the box width, so it lies `gap` inside the
  // left edge; the circle through it lies wholly inside the box and never crosses it.
  for (const auto &[width, gap, snaps] : {std::tuple{500.0, 0.5, true}, std::tuple{1500.0, 1.5, false}}) {
    AnnoDocument doc;
    doc.add(rect("box", 0, 0, width, 500, true));
    doc.add(arrow("a", 0, 0, {0, 0}, {gap + 200, 250}, 100, Arrowhead::none));
    EXPECT_TRUE(doc.setBinding(bind("a", "box", ArrowTerminal::start, {0.001, 0.5}, true)));
    const ArrowInfo info = layout(doc, "a");
    EXPECT_EQ(info.start.handle, Vec(gap, 250));
    EXPECT_VEC_NEAR(info.start.point, Vec(snaps ? 0 : gap, 250), 1e-9) << gap;
    EXPECT_TRUE(info.isValid);
  }
}

TEST(CurvedArrow, BothEndsOnOneShapeWithAShortArcUseTheAnchors) {
  AnnoDocument doc;
  doc.add(rect("box", 0, 0, 100, 100));
  doc.add(arrow("a", 0, 0, {0, 0}, {1, 1}, 10, Arrowhead::none));
  EXPECT_TRUE(doc.setBinding(bind("a", "box", ArrowTerminal::start, {0.45, 0.5})));
  EXPECT_TRUE(doc.setBinding(bind("a", "box", ArrowTerminal::end, {0.6, 0.5})));
  const ArrowInfo info = layout(doc, "a");
  ASSERT_TRUE(info.arc());
  const Vec first = info.start.point, second = info.end.point;
  EXPECT_TRUE((Vec::distance(first, {45, 50}) < 1e-6 && Vec::distance(second, {60, 50}) < 1e-6) ||
              (Vec::distance(first, {60, 50}) < 1e-6 && Vec::distance(second, {45, 50}) < 1e-6));
}

TEST(CurvedArrow, ThreePointArcNeverYieldsNaNForRoundingNoise) {
  const ArcInfo arc = CurvedArrow::threePointArc({0, 0}, {1e-9, 0}, {2e-9, 1e-18});
  EXPECT_TRUE(std::isfinite(arc.center.x) && std::isfinite(arc.center.y));
  const ArcInfo line = CurvedArrow::threePointArc({0, 0}, {100, 0}, {50, 0});
  EXPECT_EQ(line.center, Vec(50, 0));
  EXPECT_TRUE(std::isfinite(line.size));
}

// MARK: arrow query and outline

TEST(ArrowQuery, BendBelowEightIsStraight) {
  AnnoDocument doc;
  doc.add(arrow("almost", 0, 0, {0, 0}, {100, 0}, 7.99));
  doc.add(arrow("curved", 0, 0, {0, 0}, {100, 0}, -8));
  doc.add(rect("box", 0, 0, 10, 10));
  EXPECT_TRUE(layout(doc, "almost").straight());
  EXPECT_TRUE(layout(doc, "curved").arc());
  EXPECT_FALSE(doc.arrowInfo(sid("box")));
  EXPECT_CONSISTENT(doc);  // no layout is cached for the box
  EXPECT_TRUE(dynamic_cast<const Edge2d *>(doc.geometry(sid("almost")).get()));
  EXPECT_TRUE(dynamic_cast<const Arc2d *>(doc.geometry(sid("curved")).get()));
}

TEST(ArrowQuery, ZeroLengthArrowsStillHaveAHittableSegment) {
  AnnoDocument doc;
  doc.add(arrow("dot", 10, 10, {5, 5}, {5, 5}));
  const auto outline = doc.geometry(sid("dot"));
  const auto *polyline = dynamic_cast<const Polyline2d *>(outline.get());
  ASSERT_TRUE(polyline);
  ASSERT_EQ(polyline->points().size(), 2u);
  EXPECT_EQ(polyline->points()[1], Vec(6, 6));
  EXPECT_TRUE(outline->hitTestPoint({5.5, 5.5}, 1, false));
  EXPECT_FALSE(outline->isFilled() || outline->isClosed());
}
