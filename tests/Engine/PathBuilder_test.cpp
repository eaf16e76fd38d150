#include "EngineTestSupport.h"

#include "Engine/AnnoShape.h"
#include "Engine/GeoPaths.h"
#include "Engine/PathBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Engine;
using Kind = PathBuilder::Command::Kind;

namespace {

int countKind(const PathBuilder &builder, Kind kind) {
  return int(std::count_if(builder.commands().begin(), builder.commands().end(),
                           [kind](const auto &c) { return c.kind == kind; }));
}

std::vector<PathBuilder::DrawSegment> segmentsOf(const PathBuilder &builder, const PathBuilder::DrawOptions &options) {
  std::vector<PathBuilder::DrawSegment> all;
  builder.forEachDrawSegment(options, [&](const auto &segment) { all.push_back(segment); });
  return all;
}

bool finitePath(const QPainterPath &path) {
  for (int i = 0; i < path.elementCount(); ++i)
    if (!std::isfinite(path.elementAt(i).x) || !std::isfinite(path.elementAt(i).y)) return false;
  return true;
}

}  // namespace

TEST(PathBuilder, CloseAddsALineOnlyWhenNeeded) {
  PathBuilder open;
  open.move({0, 0}).line({10, 0}).line({10, 10}).close();
  ASSERT_EQ(open.commands().size(), 4u);
  EXPECT_TRUE(open.commands().back().isClose);
  EXPECT_EQ(open.commands().back().point, Vec(0, 0));

  PathBuilder returned;
  returned.move({0, 0}).line({10, 0}).line({0.0000005, -0.0000005}).close();
  ASSERT_EQ(returned.commands().size(), 3u);
  EXPECT_TRUE(returned.commands().back().isClose);

  PathBuilder noMove;
  noMove.line({1, 1}).close();
  EXPECT_EQ(noMove.commands().size(), 1u);
  EXPECT_FALSE(noMove.commands().back().isClose);
}

TEST(PathBuilder, ArcsBecomeLinesOrOneToFourCubics) {
  PathBuilder same;
  same.move({5, 5}).arc(10, 10, false, true, 0, {5, 5});
  EXPECT_EQ(same.commands().size(), 1u);

  PathBuilder flat;
  flat.move({0, 0}).arc(0, 10, false, true, 0, {10, 0});
  EXPECT_EQ(countKind(flat, Kind::line), 1);

  PathBuilder small;
  small.move({10, 0}).arc(10, 10, false, true, 0, {10 * std::cos(1.0), 10 * std::sin(1.0)});
  EXPECT_EQ(countKind(small, Kind::cubic), 1);

  const double almost = 2 * std::numbers::pi - 0.1;
  PathBuilder big;
  big.move({10, 0}).arc(10, 10, true, true, 0, {10 * std::cos(almost), 10 * std::sin(almost)});
  EXPECT_EQ(countKind(big, Kind::cubic), 4);

  // Radii too small for the chord are scaled up, so the arc still reaches its end.
  PathBuilder scaled;
  scaled.move({0, 0}).arc(1, 1, false, true, 0, {100, 0});
  EXPECT_VEC_NEAR(scaled.commands().back().point, Vec(100, 0), 1e-9);
  EXPECT_TRUE(finitePath(scaled.solidPath()));
  // Sweep turns towards growing angles, clockwise on a y-down screen: from the
  // left end the half circle rises to y = -50 before it reaches the right end.
  const auto points = scaled.vertices(8);
  const auto highest = std::min_element(points.begin(), points.end(), [](Vec a, Vec b) { return a.y < b.y; });
  EXPECT_NEAR(highest->y, -50, 0.5);
}

TEST(PathBuilder, VerticesSampleCubicsAndTreatResolutionZeroAsOne) {
  PathBuilder builder;
  builder.move({0, 0}).arc(10, 10, false, true, 0, {10, 10});
  EXPECT_EQ(builder.vertices(12).size(), 13u);
  const auto coarse = builder.vertices(0);
  ASSERT_EQ(coarse.size(), 2u);
  EXPECT_VEC_NEAR(coarse.back(), Vec(10, 10), 1e-9);
}

struct DashCase {
  const char *name;
  double length;
  double width;
  DashStyle style;
  std::vector<double> dashes;
  double phase;
};

class FittedDashes : public testing::TestWithParam<DashCase> {};

TEST_P(FittedDashes, PatternFitsTheSegment) {
  const DashCase &c = GetParam();
  PathBuilder builder;
  builder.move({0, 0}).line({c.length, 0});
  const auto segments = builder.dashedSegments(c.width, c.style);
  ASSERT_EQ(segments.size(), 1u);
  ASSERT_EQ(segments[0].dashes.size(), c.dashes.size());
  for (std::size_t i = 0; i < c.dashes.size(); ++i) EXPECT_NEAR(segments[0].dashes[i], c.dashes[i], 1e-9);
  EXPECT_NEAR(segments[0].phase, c.phase, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FittedDashes,
    testing::Values(DashCase{"dashedShortLine", 3, 1, DashStyle::dashed, {3.75, 0}, -0.375},
                    DashCase{"dashedLongLine", 40, 2, DashStyle::dashed, {4.4, 5.5}, -2},
                    DashCase{"dashedThirds", 10, 2, DashStyle::dashed, {12.5 / 3, 12.5 / 3}, -1.25},
                    DashCase{"dottedFits", 100, 4, DashStyle::dotted, {100.04 / 12 / 200, (100.04 - 12 * (100.04 / 12 / 200)) / 11}, -0.02},
                    DashCase{"dottedTooShort", 5, 4, DashStyle::dotted, {}, 0},
                    DashCase{"solidHasNone", 50, 4, DashStyle::solid, {}, 0},
                    DashCase{"zeroWidthHasNone", 50, 0, DashStyle::dashed, {}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PathBuilder, DashedSegmentsSkipMovesAndEmptyPieces) {
  PathBuilder onlyMove;
  onlyMove.move({1, 1});
  EXPECT_TRUE(onlyMove.dashedSegments(2, DashStyle::dashed).empty());
  PathBuilder withEmpty;
  withEmpty.move({0, 0}).line({0, 0}).line({10, 0}).move({50, 50}).line({60, 50});
  EXPECT_EQ(withEmpty.dashedSegments(2, DashStyle::dashed).size(), 2u);
}

TEST(PathBuilder, HandDrawnRectangleRoundsEveryCornerAndEndsWhereItBegan) {
  PathBuilder rectangle;
  rectangle.move({0, 0}).line({100, 0}).line({100, 60}).line({0, 60}).close();
  const PathBuilder::DrawOptions options{4, QString(), std::nullopt, std::nullopt, 2};
  const auto segments = segmentsOf(rectangle, options);
  int quads = 0;
  std::vector<std::vector<PathBuilder::DrawSegment>> passes;
  for (const auto &segment : segments) {
    if (segment.kind == PathBuilder::DrawSegment::Kind::move) passes.emplace_back();
    passes.back().push_back(segment);
    if (segment.kind == PathBuilder::DrawSegment::Kind::quad) ++quads;
  }
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_EQ(quads, 8);  // four corners per pass
  const std::vector<Vec> corners{{100, 0}, {100, 60}, {0, 60}, {0, 0}};
  for (const auto &pass : passes) {
    EXPECT_VEC_NEAR(pass.back().point, pass.front().point, 1e-9);
    int corner = 0;
    for (const auto &segment : pass) {
      if (segment.kind != PathBuilder::DrawSegment::Kind::quad) continue;
      // The control point is the corner moved by at most the jitter (w / 3).
      EXPECT_LE(Vec::distance(segment.cp1, corners[std::size_t(corner++)]), 4.0 / 3 + 1e-9);
    }
  }
  // The pass number is part of the seed: the two traces differ; a second build is identical.
  EXPECT_NE(passes[0][1].point, passes[1][1].point);
  EXPECT_EQ(rectangle.drawPath(options), rectangle.drawPath(options));
  EXPECT_NE(rectangle.drawPath(options), rectangle.drawPath({4, QStringLiteral("seed"), std::nullopt, std::nullopt, 2}));
}

TEST(PathBuilder, CommandOptionsOfZeroKeepALineExact) {
  PathBuilder body;
  body.move({0, 0}, {0, 0}).line({100, 0}, {0, 0});
  const auto segments = segmentsOf(body, {8, QStringLiteral("A"), std::nullopt, std::nullopt, 2});
  ASSERT_EQ(segments.size(), 4u);
  EXPECT_EQ(segments[0].point, Vec(0, 0));
  EXPECT_EQ(segments[1].point, Vec(100, 0));
  EXPECT_TRUE(segmentsOf(body, {8, QString(), std::nullopt, std::nullopt, 0}).empty());
}

TEST(GeoPaths, OutlinesOfRectanglesAndEllipses) {
  GeoProps empty;
  empty.w = empty.h = 0;
  const auto square = GeoPaths::path(empty).vertices(12);
  EXPECT_EQ(Box::fromPoints(square), (Box{0, 0, 1, 1}));

  GeoProps rounded;
  rounded.w = 100;
  rounded.h = 40;
  rounded.cornerRadius = 50;
  const PathBuilder roundedPath = GeoPaths::path(rounded);
  EXPECT_EQ(roundedPath.commands().front().point, Vec(20, 0));
  EXPECT_EQ(roundedPath.commands()[1].point, Vec(80, 0));
  EXPECT_EQ(countKind(roundedPath, Kind::cubic), 4);

  GeoProps half = rounded;
  half.cornerRadius = 0.5;
  EXPECT_EQ(countKind(GeoPaths::path(half), Kind::cubic), 0);
  EXPECT_EQ(GeoPaths::path(half).commands().front().point, Vec(0, 0));
  half.cornerRadius = 0.51;
  EXPECT_EQ(GeoPaths::path(half).commands().front().point, Vec(0.51, 0));

  GeoProps ellipse;
  ellipse.geo = GeoKind::ellipse;
  ellipse.w = 80;
  ellipse.h = 40;
  const PathBuilder ellipsePath = GeoPaths::path(ellipse);
  EXPECT_EQ(ellipsePath.commands().front().point, Vec(0, 20));
  EXPECT_TRUE(ellipsePath.commands().back().isClose);
  EXPECT_VEC_NEAR(ellipsePath.commands().back().point, Vec(0, 20), 1e-9);
  const auto middle = std::find_if(ellipsePath.commands().begin(), ellipsePath.commands().end(),
                                   [](const auto &c) { return std::abs(c.point.x - 80) < 1e-9; });
  ASSERT_NE(middle, ellipsePath.commands().end());
  EXPECT_VEC_NEAR(middle->point, Vec(80, 20), 1e-9);
}
