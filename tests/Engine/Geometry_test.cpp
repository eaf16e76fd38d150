#include "EngineTestSupport.h"

#include "Engine/Arc2d.h"
#include "Engine/Circle2d.h"
#include "Engine/Edge2d.h"
#include "Engine/Ellipse2d.h"
#include "Engine/Group2d.h"
#include "Engine/Intersections.h"
#include "Engine/Polygon2d.h"
#include "Engine/Rectangle2d.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace Engine;

namespace {
constexpr double kPi = std::numbers::pi;
const std::vector<Vec> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
}  // namespace

TEST(Mat, InverseComposesToIdentityAndRefusesSingularMatrices) {
  const Mat m = Mat::rotationThenTranslation(0.7, 12, -5);
  const auto inverse = m.inverse();
  ASSERT_TRUE(inverse);
  EXPECT_VEC_NEAR(inverse->apply(m.apply({3, 4})), Vec(3, 4), 1e-12);
  EXPECT_FALSE((Mat{1, 2, 2, 4, 0, 0}).inverse());
  EXPECT_FALSE((Mat{0, 0, 0, 0, 5, 5}).inverse());
  const Mat both = Mat::translation(1, 0).then(Mat{0, 1, -1, 0, 0, 0});
  EXPECT_VEC_NEAR(both.apply({1, 0}), Vec(0, 2), 1e-12);
  EXPECT_VEC_NEAR(Vec::fromPoint(both.toTransform().map(QPointF(1, 0))), Vec(0, 2), 1e-12);
}

TEST(Box, FromPointsAndCommonOfNothingAreEmpty) {
  EXPECT_EQ(Box::fromPoints({}), Box{});
  EXPECT_EQ(Box::common({}), Box{});
  const std::vector<Vec> points{{3, 4}, {-1, 7}, {2, -2}};
  EXPECT_EQ(Box::fromPoints(points), (Box{-1, -2, 4, 9}));
  const std::vector<Box> boxes{{0, 0, 10, 10}, {5, -5, 10, 2}};
  EXPECT_EQ(Box::common(boxes), (Box{0, -5, 15, 15}));
}

TEST(PointInPolygon, VertexIsInsideEdgesFollowTheWindingRule) {
  EXPECT_TRUE(pointInPolygon({10, 10}, kSquare));
  EXPECT_TRUE(pointInPolygon({5, 5}, kSquare));
  EXPECT_FALSE(pointInPolygon({15, 5}, kSquare));
  EXPECT_TRUE(pointInPolygon({5, 0}, kSquare));    // lower edge crossed upwards counts
  EXPECT_FALSE(pointInPolygon({5, 10}, kSquare));  // upper edge does not
  EXPECT_FALSE(pointInPolygon({1, 1}, {}));
}

TEST(PolygonsIntersect, TouchingOrNestedSquaresDoNotCross) {
  const std::vector<Vec> neighbour{{10, 0}, {20, 0}, {20, 10}, {10, 10}};
  const std::vector<Vec> inner{{2, 2}, {4, 2}, {4, 4}, {2, 4}};
  const std::vector<Vec> crossing{{5, 5}, {15, 5}, {15, 15}, {5, 15}};
  EXPECT_FALSE(polygonsIntersect(kSquare, neighbour));
  EXPECT_FALSE(polygonsIntersect(kSquare, inner));
  EXPECT_TRUE(polygonsIntersect(kSquare, crossing));
  EXPECT_FALSE(polygonsIntersect(kSquare, {}));
  EXPECT_TRUE(polygonIntersectsPolyline(kSquare, std::vector<Vec>{{5, 5}, {15, 5}}));
  EXPECT_FALSE(polygonIntersectsPolyline(kSquare, std::vector<Vec>{{5, 5}}));
}

TEST(SegmentIntersection, EndsOnLinesCountOnlyWhereTheSegmentEnds) {
  // Starts on the left edge's line: nothing from that edge, only the right edge.
  const auto fromEdge = intersectLineSegmentPolygon({0, 5}, {20, 5}, kSquare);
  ASSERT_EQ(fromEdge.size(), 1u);
  EXPECT_VEC_NEAR(fromEdge[0], Vec(10, 5), 1e-12);
  // Ends exactly on the right edge: the point counts.
  const auto toEdge = intersectLineSegmentPolygon({5, 5}, {10, 5}, kSquare);
  ASSERT_EQ(toEdge.size(), 1u);
  EXPECT_VEC_NEAR(toEdge[0], Vec(10, 5), 1e-12);
  // Through the vertex (10, 10): only the edge that ends there reports it.
  const auto corner = intersectLineSegmentPolygon({5, 5}, {15, 15}, kSquare);
  ASSERT_EQ(corner.size(), 1u);
  EXPECT_VEC_NEAR(corner[0], Vec(10, 10), 1e-12);
  // A crossing at edge parameter 1.00000000005 still counts.
  const std::vector<Vec> edge{{0, 0}, {0, 10}};
  EXPECT_EQ(intersectLineSegmentPolyline({-1, 10.0000000005}, {1, 10.0000000005}, edge).size(), 1u);
  EXPECT_TRUE(intersectLineSegmentPolyline({-1, 5}, {1, 5}, std::vector<Vec>{{0, 0}}).empty());
}

TEST(CircleIntersection, TangentsGiveNothingAndTheFartherPointComesFirst) {
  const std::vector<Vec> edge{{0, 0}, {100, 0}};
  EXPECT_TRUE(intersectCirclePolyline({50, 10}, 10, edge).empty());
  const auto points = intersectCirclePolyline({50, 0}, 10, edge);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_VEC_NEAR(points[0], Vec(60, 0), 1e-12);
  EXPECT_VEC_NEAR(points[1], Vec(40, 0), 1e-12);
  EXPECT_TRUE(intersectCirclePolyline({0, 0}, 10, std::vector<Vec>{{3, 3}, {3, 3}}).empty());
}

TEST(AngleFunctions, ArcParameterAndClockwiseDistance) {
  EXPECT_EQ(getPointInArcT(kPi / 2, 0, kPi / 2, -0.1), 0);
  EXPECT_NEAR(getPointInArcT(kPi / 2, 0, kPi / 2, kPi / 4), 0.5, 1e-12);
  EXPECT_EQ(getPointInArcT(0, 1, 1, 2), 0);
  EXPECT_NEAR(clockwiseAngleDist(0, kPi / 2), kPi / 2, 1e-12);
  EXPECT_NEAR(clockwiseAngleDist(kPi / 2, 0), 3 * kPi / 2, 1e-12);
  EXPECT_EQ(clockwiseAngleDist(-0.0, 0), 0);
}

TEST(Edge2d, NearestPointClampsToItsEnds) {
  const Edge2d edge({0, 0, 0.3}, {10, 0, 0.7});
  EXPECT_EQ(edge.nearestPoint({5, 3}), Vec(5, 0, 1));
  EXPECT_EQ(edge.nearestPoint({-4, 2}), Vec(0, 0, 0.3));
  EXPECT_EQ(edge.nearestPoint({12, 0}), Vec(10, 0, 0.7));
  const Edge2d dot({2, 2, 0.5}, {2, 2, 0.5});
  EXPECT_EQ(dot.nearestPoint({9, 9}), Vec(2, 2, 0.5));
  EXPECT_TRUE(edge.hitTestPoint({5, 3}, 3, false));
  EXPECT_FALSE(edge.hitTestPoint({5, 3.1}, 3, false));
}

TEST(Polyline2d, OpenAndClosedOutlines) {
  const Polyline2d single({{1, 1}}, false, false);
  EXPECT_TRUE(std::isinf(single.distanceToPoint({1, 1}, false)));
  EXPECT_FALSE(single.hitTestPoint({1, 1}, 100, false));
  // The closing segment (0,10)-(0,0) is only walked when closed.
  const std::vector<Vec> corner{{0, 0}, {10, 0}, {0, 10}};
  EXPECT_VEC_NEAR(Polyline2d(corner, false, false).nearestPoint({-1, 5}), Vec(2, 8), 1e-9);
  EXPECT_VEC_NEAR(Polygon2d(corner, false).nearestPoint({-1, 5}), Vec(0, 5), 1e-9);
  const Polygon2d hollow({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, false);
  EXPECT_FALSE(hollow.hitTestPoint({50, 50}, 4, false));
  EXPECT_TRUE(hollow.hitTestPoint({50, 50}, 4, true));
  EXPECT_TRUE(hollow.hitTestPoint({50, 3}, 4, false));
  EXPECT_LT(hollow.distanceToPoint({50, 40}, true), 0);
}

TEST(Rectangle2d, FilledInsideHitsWhateverTheMarginAndOverlapsNestedQueries) {
  const Rectangle2d filled(0, 0, 100, 50, true);
  const Rectangle2d outlined(0, 0, 100, 50, false);
  EXPECT_TRUE(filled.hitTestPoint({50, 25}, 0, false));
  EXPECT_FALSE(outlined.hitTestPoint({50, 25}, 4, false));
  EXPECT_EQ(filled.bounds(), (Box{0, 0, 100, 50}));
  const std::vector<Vec> query{{40, 20}, {45, 20}, {45, 25}, {40, 25}};
  EXPECT_TRUE(filled.overlapsPolygon(query));
  EXPECT_FALSE(outlined.overlapsPolygon(query));
  const std::vector<Vec> acrossEdge{{90, 20}, {110, 20}, {110, 25}, {90, 25}};
  EXPECT_TRUE(outlined.overlapsPolygon(acrossEdge));
}

TEST(Ellipse2d, TessellationFollowsThePerimeter) {
  const Ellipse2d ellipse(100, 50, false);
  ASSERT_EQ(ellipse.vertices().size(), 13u);
  EXPECT_VEC_NEAR(ellipse.vertices()[0], Vec(100, 25), 1e-12);
  EXPECT_VEC_NEAR(ellipse.vertices()[1], Vec(50 + 50 * std::cos(2 * kPi / 13), 25 + 25 * std::sin(2 * kPi / 13)), 1e-9);
  const Ellipse2d empty(0, 0, false);
  EXPECT_EQ(empty.vertices().size(), 8u);
  EXPECT_EQ(empty.bounds(), Box{});
  EXPECT_VEC_NEAR(ellipse.nearestPoint({100, 25}), Vec(100, 25), 1e-9);
  EXPECT_TRUE(Ellipse2d(40, 40, true).hitTestPoint({20, 20}, 0, false));
}

TEST(Circle2d, HitAreaIsADiscOrARing) {
  const Circle2d small(-2, -2, 2, false);
  EXPECT_TRUE(small.hitTestPoint({0, 5.9}, 4, false));
  EXPECT_TRUE(small.hitTestPoint({0, 0}, 4, false));
  EXPECT_FALSE(small.hitTestPoint({0, 6.1}, 4, false));
  const Circle2d ring(0, 0, 50, false);
  EXPECT_FALSE(ring.hitTestPoint({50, 50}, 4, false));
  EXPECT_TRUE(ring.hitTestPoint({50 + 47, 50}, 4, false));
  EXPECT_TRUE(ring.hitTestPoint({50, 50}, 4, true));
  EXPECT_EQ(ring.nearestPoint({50, 50}), Vec(100, 50));
  EXPECT_EQ(ring.bounds(), (Box{0, 0, 100, 100}));
  EXPECT_EQ(ring.vertices().size(), 16u);
}

TEST(Arc2d, MeasureAndVertices) {
  const Arc2d longWay({0, 0}, {100, 0}, {0, 100}, 0, 1);
  EXPECT_NEAR(longWay.angleEnd(), kPi / 2, 1e-12);
  EXPECT_NEAR(longWay.measure(), -3 * kPi / 2, 1e-12);
  const Arc2d quarter({0, 0}, {100, 0}, {0, 100}, 1, 0);
  EXPECT_NEAR(quarter.measure(), kPi / 2, 1e-12);
  ASSERT_EQ(quarter.vertices().size(), 9u);
  EXPECT_VEC_NEAR(quarter.vertices().back(), Vec(0, 100), 1e-9);
  EXPECT_EQ(quarter.nearestPoint({100, -10}), Vec(100, 0));
  EXPECT_VEC_NEAR(quarter.nearestPoint({200, 200}), Vec(100 / std::sqrt(2), 100 / std::sqrt(2)), 1e-9);
}

TEST(Group2d, EmptyGroupAndChildren) {
  const Group2d empty({});
  EXPECT_EQ(empty.bounds(), Box{});
  EXPECT_TRUE(empty.vertices().empty());
  EXPECT_EQ(empty.nearestPoint({3, 4}), Vec(3, 4));
  EXPECT_FALSE(empty.hitTestPoint({0, 0}, 100, true));
  const Group2d both({std::make_shared<Rectangle2d>(0, 0, 10, 10, false), std::make_shared<Edge2d>(Vec{20, 0}, Vec{30, 0})});
  EXPECT_EQ(both.bounds(), (Box{0, 0, 30, 10}));
  EXPECT_TRUE(both.hitTestPoint({25, 1}, 2, false));
  EXPECT_EQ(both.intersectLineSegment({5, 5}, {25, -5}).size(), 1u);
}

TEST(TransformedGeometry2d, WorksInTheWrappedSpaceAndSurvivesSingularMatrices) {
  const auto square = std::make_shared<Rectangle2d>(0, 0, 10, 10, false);
  const auto moved = transformed(square, Mat{2, 0, 0, 2, 100, 0});
  EXPECT_EQ(moved->bounds(), (Box{100, 0, 20, 20}));
  EXPECT_TRUE(moved->hitTestPoint({101, 10}, 2, false));
  EXPECT_FALSE(moved->hitTestPoint({103, 10}, 2, false));
  const auto flat = transformed(square, Mat{0, 0, 0, 0, 5, 5});
  const Vec nearest = flat->nearestPoint({9, 9});
  EXPECT_TRUE(nearest.isFinite());
  EXPECT_EQ(nearest, Vec(5, 5));
  EXPECT_FALSE(flat->hitTestPoint({9, 9}, 1, true));
}
