#include "studio/exportsettings/ExportAspectPreset.h"
#include "studio/exportsettings/ReframeTrack.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct CanvasCase {
  const char *name;
  ExportAspectPreset preset;
  QSizeF source;
  QSizeF canvas;
};

const CanvasCase kCanvasCases[] = {
    {"vertical_from1080p_roundsHalfUp", ExportAspectPreset::vertical9x16, {1920, 1080}, {608, 1080}},
    {"square_from1080p", ExportAspectPreset::square, {1920, 1080}, {1080, 1080}},
    {"portrait_from1080p", ExportAspectPreset::portrait4x5, {1920, 1080}, {864, 1080}},
    {"wide_from1080p", ExportAspectPreset::wide16x9, {1920, 1080}, {1920, 1080}},
    {"portrait_from720p", ExportAspectPreset::portrait4x5, {1280, 720}, {576, 720}},
    {"wide_fromTinyRaisedToTwo", ExportAspectPreset::wide16x9, {1, 1}, {2, 2}},
    {"wide_fromPortraitLowersHeight", ExportAspectPreset::wide16x9, {1080, 1920}, {1080, 608}},
    {"zeroWidthUnchanged", ExportAspectPreset::square, {0, 1080}, {0, 1080}},
    {"originalUnrounded", ExportAspectPreset::original, {1919.5, 1080.25}, {1919.5, 1080.25}},
};

class AspectCanvas : public testing::TestWithParam<CanvasCase> {};

TEST_P(AspectCanvas, IsTheLargestEvenRectangleOfTheAspect) {
  EXPECT_EQ(ExportAspect::canvasSize(GetParam().preset, GetParam().source), GetParam().canvas);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AspectCanvas, testing::ValuesIn(kCanvasCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ExportAspectPreset, StoredNamesReadBackExactly) {
  EXPECT_EQ(enumFromName<ExportAspectPreset>(u"vertical9x16"), ExportAspectPreset::vertical9x16);
  EXPECT_FALSE(enumFromName<ExportAspectPreset>(u"Square"));
  EXPECT_EQ(enumName(ExportAspectContentMode::fit), "fit");
}

ReframeTrack::Focus constantFocus(QPointF point) {
  return [point](double) { return std::optional<QPointF>(point); };
}

TEST(ReframeTrack, OriginalAndUnusableInputsGiveNoTrack) {
  const ViewportTimeline identity;
  EXPECT_FALSE(ReframeTrack::build(ExportAspectPreset::original, {1920, 1080}, identity, 10, {}));
  EXPECT_FALSE(ReframeTrack::build(ExportAspectPreset::square, {0, 1080}, identity, 10, {}));
  EXPECT_FALSE(ReframeTrack::build(ExportAspectPreset::square, {1920, 1080}, identity, 0, {}));
  EXPECT_FALSE(ReframeTrack::build(ExportAspectPreset::square, {1920, 1080}, identity, NAN, {}));
}

TEST(ReframeTrack, FrameCountFollowsTheDurationAndNeverDropsBelowTwo) {
  const ViewportTimeline identity;
  EXPECT_EQ(ReframeTrack::build(ExportAspectPreset::square, {1920, 1080}, identity, 0.004, {})->frames.size(), 2u);
  EXPECT_EQ(ReframeTrack::build(ExportAspectPreset::square, {1920, 1080}, identity, 10, {})->frames.size(), 1201u);
}

TEST(ReframeTrack, AVerticalWindowStaysInsideAWideSource) {
  const ViewportTimeline identity;
  // A 9:16 window on a 16:9 picture: held at the left edge, its centre stops half its width in.
  const double width = (9.0 / 16.0) / (16.0 / 9.0);
  const auto leftEdge = ReframeTrack::build(ExportAspectPreset::vertical9x16, {1920, 1080}, identity, 2,
                                            constantFocus({0, 0}));
  ASSERT_TRUE(leftEdge);
  for (const ViewportFrame &frame : leftEdge->frames) {
    EXPECT_DOUBLE_EQ(frame.anchor.x(), width / 2);
    EXPECT_DOUBLE_EQ(frame.anchor.y(), 0.5);
  }
  EXPECT_NEAR(leftEdge->sourceAspect, 16.0 / 9.0, 1e-12);
}

TEST(ReframeTrack, AFocusJumpIsFollowedSmoothlyBeyondTheDeadZone) {
  const ViewportTimeline identity;
  auto focus = [](double t) { return std::optional<QPointF>(t < 0.5 ? QPointF(0.5, 0.5) : QPointF(0.8, 0.5)); };
  const auto track = ReframeTrack::build(ExportAspectPreset::vertical9x16, {1920, 1080}, identity, 1, focus);
  ASSERT_TRUE(track);
  const double width = (9.0 / 16.0) / (16.0 / 9.0);
  // The focus may stray this share of the window's width from its centre
  // before the window moves; each sample then covers this share of the way.
  const double slack = 0.28;
  const double easing = 0.018348104315340175;
  const double goal = 0.8 - slack * width;
  const double before = track->frames[59].anchor.x();
  EXPECT_DOUBLE_EQ(before, 0.5) << "a focus near the centre moves nothing";
  const double after = track->frames[60].anchor.x();
  EXPECT_NEAR(after - before, (goal - before) * easing, 1e-12);
}

TEST(ReframeTrack, FramesInterpolateAndClampToTheEnds) {
  ReframeTrack track;
  track.duration = 1.0 / 120;
  track.frames = {ViewportFrame{1, {0.2, 0.4}}, ViewportFrame{2, {0.4, 0.6}}};
  EXPECT_EQ(track.frame(-1), track.frames.front());
  EXPECT_EQ(track.frame(5), track.frames.back());
  const ViewportFrame middle = track.frame(0.5 / 120);
  EXPECT_DOUBLE_EQ(middle.magnification, 1.5);
  EXPECT_NEAR(middle.anchor.x(), 0.3, 1e-12);
  EXPECT_NEAR(middle.anchor.y(), 0.5, 1e-12);
}

}  // namespace
