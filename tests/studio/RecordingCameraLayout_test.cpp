#include "studio/lanes/RecordingCameraLayout.h"
#include "platform/JsonReader.h"
#include "studio/lanes/RecordingCameraLayoutResolver.h"
#include "studio/lanes/RecordingCameraLayoutTimeline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Layout = RecordingCameraLayout;
using LayoutState = RecordingCameraLayoutTimeline::State;

testing::AssertionResult RectNear(const char *, const char *, const char *, QRectF a, QRectF b, double eps) {
  if (std::abs(a.x() - b.x()) <= eps && std::abs(a.y() - b.y()) <= eps && std::abs(a.width() - b.width()) <= eps &&
      std::abs(a.height() - b.height()) <= eps)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << a.x() << ", " << a.y() << ", " << a.width() << " x " << a.height()
                                     << ") vs (" << b.x() << ", " << b.y() << ", " << b.width() << " x " << b.height()
                                     << ")";
}
#define EXPECT_RECT_NEAR(a, b, eps) EXPECT_PRED_FORMAT3(RectNear, a, b, eps)

Layout bubbleOf(Layout::Shape shape) { return Layout::ofKind(Layout::Kind::pictureInPicture, shape); }

TEST(CameraLayoutJson, LenientDecoding) {
  JsonReader reader;
  const auto empty = Layout::fromJson(QJsonObject{}, reader);
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, Layout{});
  EXPECT_EQ(empty->kind, Layout::Kind::pictureInPicture);
  EXPECT_EQ(empty->corner, Layout::Corner::bottomTrailing);

  EXPECT_EQ(Layout::fromJson(QJsonObject{{"kind", "hologram"}}, reader)->kind, Layout::Kind::pictureInPicture);
  EXPECT_EQ(Layout::fromJson(QJsonObject{{"kind", 3}}, reader)->kind, Layout::Kind::pictureInPicture);
  EXPECT_EQ(Layout::fromJson(QJsonObject{{"corner", QJsonValue::Null}}, reader)->corner, Layout::Corner::bottomTrailing);
  EXPECT_FALSE(Layout::fromJson(QJsonObject{{"size", "big"}}, reader));
  const auto clamped = Layout::fromJson(QJsonObject{{"size", 0.9}, {"spacing", -1}, {"splitRatio", 2}, {"cutoutSize", 0.1}}, reader);
  ASSERT_TRUE(clamped);
  EXPECT_EQ(clamped->size, 0.45);
  EXPECT_EQ(clamped->spacing, 0);
  EXPECT_EQ(clamped->splitRatio, 1.2);
  EXPECT_EQ(clamped->cutoutSize, 0.3);

  Layout split = Layout::ofKind(Layout::Kind::split);
  split.side = Layout::Side::leading;
  split.screenFit = Layout::ScreenFit::fit;
  split.placement = Layout::Placement::center;
  split.corner = Layout::Corner::topLeading;
  EXPECT_EQ(split.toJson().size(), 10);
  EXPECT_EQ(Layout::fromJson(split.toJson(), reader), split);
}

TEST(CameraLayout, MatchingAndAdopting) {
  const Layout portrait = bubbleOf(Layout::Shape::portrait);
  const Layout bubblePreset = Layout::presets()[2];
  const Layout circlePreset = Layout::presets()[3];
  EXPECT_EQ(Layout::presets().size(), 6u);
  EXPECT_TRUE(portrait.matches(bubblePreset));
  EXPECT_FALSE(portrait.matches(circlePreset));
  Layout customSplit = Layout::ofKind(Layout::Kind::split);
  customSplit.side = Layout::Side::leading;
  customSplit.splitRatio = 1;
  EXPECT_TRUE(customSplit.matches(Layout::presets()[4]));

  EXPECT_EQ(bubbleOf(Layout::Shape::circle).adopting(bubblePreset).shape, Layout::Shape::square);
  EXPECT_EQ(portrait.adopting(bubblePreset).shape, Layout::Shape::portrait);
  Layout cornered = customSplit;
  cornered.corner = Layout::Corner::topLeading;
  cornered.size = 0.4;
  const Layout adopted = cornered.adopting(circlePreset);
  EXPECT_EQ(adopted.kind, Layout::Kind::pictureInPicture);
  EXPECT_EQ(adopted.shape, Layout::Shape::circle);
  EXPECT_EQ(adopted.corner, Layout::Corner::topLeading);
  EXPECT_EQ(adopted.size, 0.4);
  EXPECT_EQ(adopted.splitRatio, 1);
}

TEST(CameraLayout, SuggestedCueAndMigration) {
  const Layout fromCamera = Layout::suggestedCue(Layout::cameraOnly());
  EXPECT_EQ(fromCamera.kind, Layout::Kind::pictureInPicture);
  EXPECT_EQ(fromCamera.shape, Layout::Shape::square);
  Layout circle = bubbleOf(Layout::Shape::circle);
  circle.corner = Layout::Corner::topTrailing;
  circle.size = 0.3;
  const Layout fromBubble = Layout::suggestedCue(circle);
  EXPECT_EQ(fromBubble.kind, Layout::Kind::camera);
  EXPECT_EQ(fromBubble.corner, Layout::Corner::topTrailing);
  EXPECT_EQ(fromBubble.shape, Layout::Shape::circle);
  EXPECT_EQ(fromBubble.size, 0.3);

  EXPECT_EQ(Layout::migrated({0.5, 0.5}, 0.2, 0).corner, Layout::Corner::bottomTrailing);
  EXPECT_EQ(Layout::migrated({0.2, 0.1}, 0.2, 0).corner, Layout::Corner::topLeading);
  EXPECT_EQ(Layout::migrated({0.2, 0.1}, 0.2, 0.49).shape, Layout::Shape::circle);
  EXPECT_EQ(Layout::migrated({0.2, 0.1}, 0.2, 0.48).shape, Layout::Shape::square);
  EXPECT_EQ(Layout::migrated({0.2, 0.1}, NAN, 0.48).size, 0.26);
  EXPECT_EQ(Layout::migrated({0.2, 0.1}, 3, 0.48).size, 0.45);
  EXPECT_EQ(bubbleOf(Layout::Shape::portrait).detailedTitle(), QStringLiteral("Screen with portrait camera"));
}

// --- Layout timeline ---

RecordingCameraLayoutCue cueOf(double start, double end, const Layout &layout) {
  return {QUuid::createUuid(), start, end, layout};
}

RecordingCameraLayoutTimeline buildFrom(std::initializer_list<std::pair<double, double>> spans,
                                        std::initializer_list<Layout> layouts, const Layout &fallback) {
  std::vector<RecordingCameraLayoutTimelineBlock> blocks;
  auto layout = layouts.begin();
  for (const auto &[start, end] : spans) blocks.push_back({cueOf(start, end, *layout++), start, end});
  return RecordingCameraLayoutTimeline::build(fallback, blocks);
}

const Layout kDefaultLayout = Layout{};
const Layout kCameraLayout = Layout::cameraOnly();
const Layout kSplitLayout = Layout::ofKind(Layout::Kind::split);

TEST(CameraLayoutTimeline, ChangesFromBlocks) {
  using Change = RecordingCameraLayoutTimeline::Change;
  const auto none = buildFrom({}, {}, kDefaultLayout);
  EXPECT_TRUE(none.changes.empty());
  EXPECT_EQ(none.state(5), LayoutState::settled(kDefaultLayout));

  const auto fromStart = buildFrom({{0, 10}}, {kCameraLayout}, kDefaultLayout);
  EXPECT_EQ(fromStart.initial, kCameraLayout);
  EXPECT_EQ(fromStart.changes, (std::vector<Change>{{10, kCameraLayout, kDefaultLayout, 0.6}}));
  const LayoutState midway = fromStart.state(10.3);
  EXPECT_EQ(midway.kind, LayoutState::Kind::transition);
  EXPECT_NEAR(midway.progress, 0.5, 1e-12);
  EXPECT_EQ(fromStart.state(10.6), LayoutState::settled(kDefaultLayout));
  EXPECT_EQ(fromStart.state(10), LayoutState::transition(kCameraLayout, kDefaultLayout, 0));

  const auto brief = buildFrom({{2, 2.3}}, {kCameraLayout}, kDefaultLayout);
  ASSERT_EQ(brief.changes.size(), 2u);
  EXPECT_NEAR(brief.changes[0].duration, 0.3, 1e-12);
  EXPECT_EQ(brief.changes[1].time, 2.3);
  EXPECT_EQ(brief.changes[1].duration, 0.6);

  const auto adjacent = buildFrom({{1, 3}, {3, 5}}, {kCameraLayout, kSplitLayout}, kDefaultLayout);
  EXPECT_EQ(adjacent.changes, (std::vector<Change>{{1, kDefaultLayout, kCameraLayout, 0.6},
                                                   {3, kCameraLayout, kSplitLayout, 0.6},
                                                   {5, kSplitLayout, kDefaultLayout, 0.6}}));

  const auto overlapping = buildFrom({{1, 4}, {3, 6}}, {kCameraLayout, kSplitLayout}, kDefaultLayout);
  ASSERT_EQ(overlapping.changes.size(), 3u);
  EXPECT_EQ(overlapping.changes[1].time, 4);
  const auto swallowed = buildFrom({{1, 4}, {2, 3.5}}, {kCameraLayout, kSplitLayout}, kDefaultLayout);
  EXPECT_EQ(swallowed.changes.size(), 2u);

  const auto gap = buildFrom({{1, 2}, {4, 5}}, {kCameraLayout, kSplitLayout}, kDefaultLayout);
  ASSERT_EQ(gap.changes.size(), 4u);
  EXPECT_EQ(gap.changes[1], (Change{2, kCameraLayout, kDefaultLayout, 0.6}));

  const auto same = buildFrom({{1, 2}, {2, 3}}, {kCameraLayout, kCameraLayout}, kDefaultLayout);
  EXPECT_EQ(same.changes, (std::vector<Change>{{1, kDefaultLayout, kCameraLayout, 0.6},
                                               {3, kCameraLayout, kDefaultLayout, 0.6}}));
  EXPECT_TRUE(buildFrom({{1, 2}}, {kDefaultLayout}, kDefaultLayout).changes.empty());

  EXPECT_EQ(buildFrom({{0.00005, 2}}, {kCameraLayout}, kDefaultLayout).initial, kCameraLayout);
  const auto late = buildFrom({{0.001, 2}}, {kCameraLayout}, kDefaultLayout);
  EXPECT_EQ(late.initial, kDefaultLayout);
  EXPECT_EQ(late.changes.front().time, 0.001);
}

TEST(CameraLayoutTimeline, BlocksFollowTheClipTimeline) {
  const RecordingClipTimeline clips{{{QUuid::createUuid(), 0, 4, 1}, {QUuid::createUuid(), 8, 20, 1}}};
  const auto spanning = cueOf(2, 12, kCameraLayout);
  const auto cutAway = cueOf(5, 7, kSplitLayout);
  const auto reversed = cueOf(3, 2, kSplitLayout);
  const auto early = cueOf(0.5, 1, kSplitLayout);
  const auto blocks = RecordingCameraLayoutTimeline::blocks({spanning, cutAway, reversed, early}, clips);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].cue, early);
  EXPECT_EQ(blocks[1].cue, spanning);
  EXPECT_EQ(blocks[1].editorStart, 2);
  EXPECT_EQ(blocks[1].editorEnd, 8);  // 10 s of source less the 4 s cut
}

TEST(CameraLayoutTimeline, UsesCameraAndCutout) {
  EXPECT_FALSE(buildFrom({{1, 2}}, {Layout::screenOnly()}, Layout::screenOnly()).usesCamera());
  EXPECT_TRUE(buildFrom({{1, 2}}, {kCameraLayout}, Layout::screenOnly()).usesCamera());
  EXPECT_FALSE(buildFrom({{1, 2}}, {kCameraLayout}, Layout::screenOnly()).usesCutout());
  EXPECT_TRUE(buildFrom({{1, 2}}, {Layout::ofKind(Layout::Kind::cutout)}, Layout::screenOnly()).usesCutout());
  EXPECT_TRUE(buildFrom({}, {}, Layout::ofKind(Layout::Kind::cutout)).usesCutout());
}

// --- Resolver ---

RecordingCameraLayoutResolver resolverFor(QSizeF canvas, QRectF card, double margin, double roundness = 0.25) {
  RecordingCameraLayoutResolver resolver;
  resolver.base.canvasSize = canvas;
  resolver.base.cardRect = card;
  resolver.base.cardCornerRadius = 10;
  resolver.base.contentFillSize = card.size();
  resolver.minDimension = std::max(1.0, std::min(canvas.width(), canvas.height()));
  resolver.contentArea = QRectF(QPointF(0, 0), canvas);
  resolver.margin = margin;
  resolver.roundness = roundness;
  return resolver;
}

TEST(CameraLayoutResolver, BubbleShapes) {
  const auto resolver = resolverFor({1000, 800}, {0, 0, 1000, 800}, 20);
  const auto square = resolver.frame(bubbleOf(Layout::Shape::square), 0);
  EXPECT_RECT_NEAR(square.cameraRect, QRectF(772, 572, 208, 208), 1e-9);
  EXPECT_DOUBLE_EQ(square.cameraCornerRadius, 52);
  EXPECT_EQ(square.cameraOpacity, 1);
  EXPECT_DOUBLE_EQ(resolver.frame(bubbleOf(Layout::Shape::circle), 0).cameraCornerRadius, 104);
  const auto portrait = resolver.frame(bubbleOf(Layout::Shape::portrait), 0);
  EXPECT_NEAR(portrait.cameraRect.width(), 208, 1e-9);
  EXPECT_NEAR(portrait.cameraRect.height(), 277.333333, 1e-5);

  // A tiny card still gets a 24-point bubble, times the zoom shrink.
  auto tiny = resolverFor({1000, 800}, {0, 0, 40, 40}, 5);
  tiny.zoomedCameraScale = 0.5;
  EXPECT_DOUBLE_EQ(tiny.frame(bubbleOf(Layout::Shape::square), 0).cameraRect.width(), 24);
  EXPECT_DOUBLE_EQ(tiny.frame(bubbleOf(Layout::Shape::square), 1).cameraRect.width(), 12);
}

TEST(CameraLayoutResolver, SplitTilesAndZoomMorph) {
  const auto resolver = resolverFor({1920, 1080}, {100, 60, 1720, 960}, 32);
  const auto split = resolver.frame(kSplitLayout, 0);
  EXPECT_RECT_NEAR(split.screenRect, QRectF(43.2, 43.2, 1045.2, 993.6), 1e-9);
  EXPECT_RECT_NEAR(split.cameraRect, QRectF(1131.6, 43.2, 745.2, 993.6), 1e-9);

  const auto zoomed = resolver.frame(kSplitLayout, 1);
  EXPECT_RECT_NEAR(zoomed.screenRect, resolver.base.cardRect, 1e-9);
  // Camera tile aspect 0.75 → 405 × 540, 10.8 from the bottom-right corner.
  EXPECT_RECT_NEAR(zoomed.cameraRect, QRectF(1920 - 10.8 - 405, 1080 - 10.8 - 540, 405, 540), 1e-9);
  const auto partly = resolver.frame(kSplitLayout, 0.3);
  EXPECT_EQ(partly.screenOpacity, 1);
  EXPECT_RECT_NEAR(partly.screenRect, RecordingCameraLayoutFrame::interpolate(split, zoomed, 0.3).screenRect, 1e-9);

  Layout leading = kSplitLayout;
  leading.side = Layout::Side::leading;
  const auto portraitCanvas = resolverFor({1080, 1920}, {0, 0, 1080, 1920}, 32);
  const auto stacked = portraitCanvas.frame(leading, 0);
  EXPECT_LT(stacked.cameraRect.top(), stacked.screenRect.top());
  EXPECT_DOUBLE_EQ(stacked.cameraRect.width(), stacked.screenRect.width());
}

TEST(CameraLayoutResolver, CutoutAndHiddenCamera) {
  auto resolver = resolverFor({1920, 1080}, {0, 0, 1920, 1080}, 32);
  const auto cutout = resolver.frame(Layout::ofKind(Layout::Kind::cutout), 0);
  EXPECT_RECT_NEAR(cutout.cameraRect, QRectF(768, 432, 1152, 648), 1e-9);
  EXPECT_EQ(cutout.cameraCutout, 1);

  resolver.showsCamera = false;
  Layout topLeft = bubbleOf(Layout::Shape::square);
  topLeft.corner = Layout::Corner::topLeading;
  const auto hidden = resolver.frame(topLeft, 0);
  EXPECT_EQ(hidden.cameraOpacity, 0);
  EXPECT_GT(hidden.cameraRect.left(), 960);
  EXPECT_GT(hidden.cameraRect.top(), 540);
}

TEST(CameraLayoutResolver, BlendingAndEasing) {
  const auto resolver = resolverFor({1000, 800}, {0, 0, 1000, 800}, 20);
  const auto screen = resolver.frame(Layout::screenOnly(), 0);
  const auto bubble = resolver.frame(bubbleOf(Layout::Shape::square), 0);
  const auto blend = RecordingCameraLayoutFrame::interpolate(screen, bubble, 0.3);
  EXPECT_DOUBLE_EQ(blend.cameraOpacity, 0.5);
  const QRectF small(772 + 208 * 0.09, 572 + 208 * 0.09, 208 * 0.82, 208 * 0.82);
  EXPECT_RECT_NEAR(blend.cameraRect,
                   QRectF(small.x() + (772 - small.x()) * 0.3, small.y() + (572 - small.y()) * 0.3,
                          small.width() + (208 - small.width()) * 0.3, small.height() + (208 - small.height()) * 0.3),
                   1e-9);
  EXPECT_EQ(RecordingCameraLayoutFrame::interpolate(screen, bubble, 2), bubble);
  auto before = RecordingCameraLayoutFrame::interpolate(screen, bubble, -1);
  EXPECT_EQ(before.cameraOpacity, 0);
  EXPECT_RECT_NEAR(before.cameraRect, small, 1e-9);

  EXPECT_NEAR(RecordingCameraLayoutResolver::easedProgress(0.5), 0.8925, 1e-4);
  EXPECT_DOUBLE_EQ(RecordingCameraLayoutResolver::easedProgress(1), 1);
  const auto transition =
      resolver.frame(LayoutState::transition(Layout::screenOnly(), bubbleOf(Layout::Shape::square), 0.5), 0);
  EXPECT_EQ(transition, RecordingCameraLayoutFrame::interpolate(
                            screen, bubble, RecordingCameraLayoutResolver::easedProgress(0.5)));
}

TEST(CameraLayoutResolver, ApplyingSmoothsCutoutAndKeepsContentCovering) {
  RecordingStudioLayout base;
  base.canvasSize = {1000, 800};
  base.cardRect = {0, 0, 1000, 800};
  base.contentFillSize = {1000, 800};
  struct CutoutRow {
    double in;
    double out;
  };
  for (const CutoutRow row : {CutoutRow{0.1, 0}, {0.2, 0}, {0.35, 0.15625}, {0.5, 0.5}, {0.8, 1}, {0.95, 1}}) {
    RecordingCameraLayoutFrame frame{{0, 0, 500, 500}, 1, {}, 0, 1, row.in};
    EXPECT_DOUBLE_EQ(base.applying(frame).cameraCutout, row.out) << row.in;
  }
  const auto applied = base.applying({{0, 0, 1500, 900}, 0.5, {10, 10, 50, 50}, 7, 0.25, 0});
  EXPECT_EQ(applied.contentFillSize, QSizeF(1500, 1200));
  EXPECT_EQ(applied.cardRect, QRectF(0, 0, 1500, 900));
  EXPECT_EQ(applied.bubbleRect, QRectF(10, 10, 50, 50));
  EXPECT_EQ(applied.screenOpacity, 0.5);
  EXPECT_EQ(applied.canvasSize, base.canvasSize);
}

}  // namespace
