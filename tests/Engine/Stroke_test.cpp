#include "EngineTestSupport.h"

#include "Engine/Easings.h"
#include "Engine/InkPathSink.h"
#include "Engine/StrokeOptions.h"
#include "Engine/StrokeOutline.h"
#include "Engine/StrokePipeline.h"
#include "Engine/SvgInk.h"
#include "Engine/TrackSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Engine;

namespace {

StrokeOptions realPressure(double size, double streamline, bool last = true) {
  StrokeOptions o;
  o.size = size;
  o.smoothing = 0.62;
  o.streamline = streamline;
  o.easing = Easings::linear;
  o.simulatePressure = false;
  o.last = last;
  return o;
}

std::vector<Vec> pointsOf(const StrokePipeline &p) {
  std::vector<Vec> points;
  for (const auto &sp : p.strokePoints()) points.push_back(sp.point);
  return points;
}

// A pipeline filled by hand: smoothed = input positions, all radii r.
StrokePipeline handMade(const std::vector<Vec> &points, double r) {
  StrokePipeline p;
  double running = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) running += Vec::distance(points[i - 1], points[i]);
    p.pointX.push_back(points[i].x);
    p.pointY.push_back(points[i].y);
    p.inputX.push_back(points[i].x);
    p.inputY.push_back(points[i].y);
    p.inputZ.push_back(0.5);
    p.pressures.push_back(0.5);
    p.distances.push_back(i == 0 ? 0 : Vec::distance(points[i - 1], points[i]));
    p.runningLengths.push_back(running);
    p.radii.push_back(r);
  }
  p.pointCount = int(points.size());
  return p;
}

int subpaths(const QPainterPath &path) {
  int moves = 0;
  for (int i = 0; i < path.elementCount(); ++i)
    if (path.elementAt(i).type == QPainterPath::MoveToElement) ++moves;
  return moves;
}

bool finite(const QPainterPath &path) {
  for (int i = 0; i < path.elementCount(); ++i)
    if (!std::isfinite(path.elementAt(i).x) || !std::isfinite(path.elementAt(i).y)) return false;
  return true;
}

QPainterPath ink(const StrokePipeline &pipeline, double size) {
  StrokeOptions options;
  options.size = size;
  options.smoothing = 0.62;
  InkPathSink sink;
  SvgInk::partitionAtElbows(pipeline, options, sink);
  return sink.path;
}

}  // namespace

TEST(StrokePipeline, EmptyAndSinglePointStrokes) {
  StrokePipeline p;
  p.ingest({}, realPressure(8, 0.5));
  EXPECT_EQ(p.pointCount, 0);
  EXPECT_TRUE(p.strokePoints().empty());

  const std::vector<Vec> one{{3, 4, 0.3}};
  p.ingest(one, realPressure(8, 0.5));
  ASSERT_EQ(p.pointCount, 1);
  EXPECT_EQ(p.strokePoints()[0].point, Vec(3, 4, 0.3));
  EXPECT_EQ(p.pressures[0], 0.5);
  EXPECT_EQ(p.radii[0], 1);

  StrokeOptions simulated = realPressure(8, 0.5);
  simulated.simulatePressure = true;
  const std::vector<Vec> firm{{3, 4, 0.9}};
  p.ingest(firm, simulated);
  EXPECT_EQ(p.pressures[0], 0.5);
  p.ingest(firm, realPressure(8, 0.5));
  EXPECT_EQ(p.pressures[0], 0.9);
}

TEST(StrokePipeline, PointsNearTheEndsMergeIntoThem) {
  StrokePipeline p;
  const std::vector<Vec> huddle{{0, 0, 0.2}, {1, 1, 0.7}, {2, 0, 0.4}};
  p.ingest(huddle, realPressure(9, 0.5));
  ASSERT_EQ(p.pointCount, 1);
  EXPECT_EQ(p.strokePoints()[0].point, Vec(0, 0, 0.7));

  // (4, 0) leaves the start, but every work point before the last lies within size / 3 of it.
  const std::vector<Vec> back{{0, 0, 0.5}, {4, 0, 0.5}, {1, 0, 0.5}};
  p.ingest(back, realPressure(9, 0.5));
  ASSERT_EQ(p.pointCount, 1);
  EXPECT_EQ(p.strokePoints()[0].point.x, 1);
}

TEST(StrokePipeline, StreamlinePullsPointsAndTheLastOneIsExact) {
  StrokePipeline p;
  const std::vector<Vec> two{{0, 0, 0.5}, {100, 0, 0.5}};
  p.ingest(two, realPressure(8, 0.5));
  ASSERT_EQ(p.pointCount, 3);
  const auto points = pointsOf(p);
  EXPECT_NEAR(points[1].x, 57.5, 1e-12);
  EXPECT_EQ(points[2].x, 100);
  EXPECT_EQ(p.strokePoints()[1].input, Vec(100, 0, 0.5));
  EXPECT_NEAR(p.runningLengths[2], 100, 1e-12);
}

TEST(StrokePipeline, EarlyPointsWaitForTheRunningTotal) {
  StrokePipeline p;
  const std::vector<Vec> row{{0, 0}, {3, 0}, {6, 0}, {9, 0}, {12, 0}};
  p.ingest(row, realPressure(8, 0));
  ASSERT_EQ(p.pointCount, 4);
  EXPECT_EQ(pointsOf(p)[1].x, 6);
  // The skipped first step still counts in the running total.
  EXPECT_EQ(p.runningLengths[1], 9);
  EXPECT_EQ(p.runningLengths[3], 15);
}

TEST(StrokePipeline, SimulatedPressureSplitsTwoPointStrokes) {
  StrokeOptions simulated = realPressure(8, 0.5);
  simulated.simulatePressure = true;
  const std::vector<Vec> two{{0, 0}, {100, 0}};
  StrokePipeline real, speed;
  real.ingest(two, realPressure(8, 0.5));
  speed.ingest(two, simulated);
  EXPECT_GT(speed.pointCount, real.pointCount);
  for (int k = 0; k < speed.pointCount; ++k) EXPECT_EQ(speed.pressures[std::size_t(k)], 0.5);
}

TEST(StrokePipeline, RadiiFromThinningPressureAndTaper) {
  StrokePipeline p;
  const std::vector<Vec> row{{0, 0}, {30, 0}, {60, 0}, {90, 0}};
  StrokeOptions constant = realPressure(8, 0.5);
  p.ingest(row, constant);
  p.computeRadii(constant);
  for (int k = 0; k < p.pointCount; ++k) EXPECT_EQ(p.radii[std::size_t(k)], 4);

  // Real pressure on a stroke shorter than its size: one uniform radius.
  StrokeOptions thin = realPressure(10, 0.5);
  thin.thinning = 0.5;
  const std::vector<Vec> shortStroke{{0, 0, 0.9}, {4, 0, 0.2}};
  p.ingest(shortStroke, thin);
  p.computeRadii(thin);
  for (int k = 0; k < p.pointCount; ++k) EXPECT_NEAR(p.radii[std::size_t(k)], 7, 1e-12);

  StrokeOptions tapered = realPressure(8, 0.5);
  tapered.thinning = 0.5;
  tapered.end.taper = std::numeric_limits<double>::infinity();
  p.ingest(row, tapered);
  p.computeRadii(tapered);
  EXPECT_EQ(p.radii[std::size_t(p.pointCount - 1)], 0.01);
  EXPECT_GT(p.radii[0], 1);
}

TEST(FreehandSettings, PresetsFollowTheStrokeWidth) {
  EXPECT_EQ(FreehandSettings::geometry(4, false).streamline, 0.64);
  EXPECT_NEAR(FreehandSettings::geometry(12, false).streamline, 0.64 + 4.0 / 7 * 0.1, 1e-12);
  EXPECT_EQ(FreehandSettings::geometry(20, false).streamline, 0.74);
  EXPECT_EQ(FreehandSettings::geometry(20, true).streamline, 0.62);
  EXPECT_EQ(FreehandSettings::penOutline(10, true).size, 13);
  EXPECT_TRUE(FreehandSettings::outline(10, false).simulatePressure);
  EXPECT_NEAR(FreehandSettings::penEasing(1), 1, 1e-12);
}

TEST(StrokeOutline, SinglePointGetsUnnormalisedCapOffsets) {
  StrokePipeline p = handMade({{10, 10}}, 3);
  TrackSource source;
  source.load(p);
  StrokeOptions options;
  options.size = 6;
  options.smoothing = 0.62;
  const auto tracks = StrokeOutline::buildTracks(source, options);
  ASSERT_EQ(tracks.leftCount, 1);
  ASSERT_EQ(tracks.rightCount, 1);
  EXPECT_EQ(Vec(tracks.leftX[0], tracks.leftY[0]), Vec(7, 13));
  EXPECT_EQ(Vec(tracks.rightX[0], tracks.rightY[0]), Vec(13, 7));
  options.size = 0;
  EXPECT_EQ(StrokeOutline::buildTracks(source, options).leftCount, 0);
}

TEST(StrokeOutline, StraightStrokeRunsAtTheRadiusOnBothSides) {
  std::vector<Vec> row;
  for (int i = 0; i <= 10; ++i) row.push_back({i * 10.0, 0});
  StrokePipeline p = handMade(row, 4);
  TrackSource source;
  source.load(p);
  StrokeOptions options;
  options.size = 8;
  options.smoothing = 0.62;
  const auto tracks = StrokeOutline::buildTracks(source, options);
  ASSERT_GE(tracks.leftCount, 2);
  for (int k = 0; k < tracks.leftCount; ++k) EXPECT_NEAR(std::abs(tracks.leftY[std::size_t(k)]), 4, 1e-9);
  for (int k = 0; k < tracks.rightCount; ++k) EXPECT_NEAR(std::abs(tracks.rightY[std::size_t(k)]), 4, 1e-9);
  EXPECT_NEAR(tracks.leftY[0], -tracks.rightY[0], 1e-12);
  EXPECT_EQ(tracks.leftX[std::size_t(tracks.leftCount - 1)], 100);
}

TEST(StrokeOutline, AReversalGetsAFourteenPointFanAroundItsInput) {
  StrokePipeline p = handMade({{0, 0}, {50, 0}, {100, 0}, {50, 0.5}, {0, 1}}, 4);
  p.inputX[2] = 101;
  TrackSource source;
  source.load(p);
  StrokeOptions options;
  options.size = 8;
  options.smoothing = 0.62;
  options.size = 1e-9;  // no thinning, no simplification
  auto tracks = StrokeOutline::buildTracks(source, options);
  int onFan = 0;
  for (int k = 0; k < tracks.leftCount; ++k)
    if (std::abs(Vec::distance({tracks.leftX[std::size_t(k)], tracks.leftY[std::size_t(k)]}, {101, 0}) - 4) < 1e-6) ++onFan;
  EXPECT_GE(onFan, 14);
}

TEST(StrokeOutline, SimplificationKeepsEveryEighthCollinearPoint) {
  std::vector<double> xs, ys;
  for (int i = 0; i < 20; ++i) {
    xs.push_back(i);
    ys.push_back(0);
  }
  auto x2 = xs, y2 = ys;
  const int count = StrokeOutline::simplifyTrack(xs, ys, 20, 0.1);
  ASSERT_EQ(count, 4);
  EXPECT_EQ((std::vector<double>{xs[0], xs[1], xs[2], xs[3]}), (std::vector<double>{0, 8, 16, 19}));
  EXPECT_EQ(StrokeOutline::simplifyTrack(x2, y2, 20, 0), 20);
  EXPECT_EQ(StrokeOutline::simplifyTrack(x2, y2, 2, 5), 2);
}

TEST(SvgInk, SinglePointIsACircle) {
  const QPainterPath path = ink(handMade({{10, 10}}, 3), 6);
  EXPECT_EQ(path.boundingRect(), QRectF(7, 7, 6, 6));
  EXPECT_TRUE(ink(handMade({}, 3), 6).isEmpty());
}

TEST(SvgInk, PartitionsAtElbowsAndBunchedPointsOnly) {
  EXPECT_EQ(subpaths(ink(handMade({{0, 0}, {40, 0}}, 3), 6)), 1);

  std::vector<Vec> gentle;
  for (int i = 0; i < 20; ++i) gentle.push_back({i * 10.0, std::sin(i * 0.2) * 10});
  EXPECT_EQ(subpaths(ink(handMade(gentle, 3), 6)), 1);

  const QPainterPath doubled = ink(handMade({{0, 0}, {40, 0}, {80, 0}, {40, 2}, {0, 4}}, 3), 6);
  EXPECT_EQ(subpaths(doubled), 2);

  EXPECT_EQ(subpaths(ink(handMade({{0, 0}, {40, 0}, {80, 0}, {80, 40}, {80, 80}}, 3), 6)), 1);
  EXPECT_EQ(subpaths(ink(handMade({{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}}, 3), 6)), 2);
}

TEST(SvgInk, CoincidingPointsNeverProduceNaN) {
  const QPainterPath path = ink(handMade({{5, 5}, {5, 5}, {5, 5}, {9, 5}, {9, 5}}, 2), 4);
  EXPECT_TRUE(finite(path));
  EXPECT_TRUE(finite(ink(handMade({{5, 5}, {5, 5}}, 2), 4)));
}

TEST(InkPathSink, ArcsAndSmoothQuadratics) {
  InkPathSink sink;
  sink.moveTo({0, 0});
  sink.arc(10, {20, 0});
  EXPECT_EQ(sink.current, Vec(20, 0));
  EXPECT_FALSE(sink.lastControl);
  // Towards growing angles from the left end of the half circle: through y = -10.
  EXPECT_NEAR(sink.path.boundingRect().top(), -10, 1e-6);
  sink.smoothQuad({30, 10});
  EXPECT_EQ(*sink.lastControl, Vec(20, 0));
  sink.smoothQuad({40, 0});
  EXPECT_EQ(*sink.lastControl, Vec(40, 20));
  sink.arc(0, {50, 0});
  EXPECT_EQ(sink.path.elementAt(sink.path.elementCount() - 1).type, QPainterPath::LineToElement);
}
