#include "recording/ScreenRecordingCaptureTarget.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

const DisplayInfo kMainDisplay{1, QStringLiteral("DP-1"), QRect(0, 0, 1920, 1080), true};
const DisplayInfo kSideDisplay{2, QStringLiteral("HDMI-1"), QRect(1920, -200, 1281, 1025), false};

ScreenRecordingCaptureTarget::Desktop testDesktop() {
  ScreenRecordingCaptureTarget::Desktop desktop;
  desktop.displays = {kMainDisplay, kSideDisplay};
  desktop.windowRect = [](quint32 window) -> std::optional<QRect> {
    if (window == 77) return QRect(300, 200, 801, 601);
    return std::nullopt;
  };
  return desktop;
}

ScreenRecordingSource displaySource(quint32 id) { return {ScreenRecordingSource::Kind::fullscreen, id, 0, {}}; }
ScreenRecordingSource areaSource(quint32 id, QRectF rect) { return {ScreenRecordingSource::Kind::area, id, 0, rect}; }

TEST(ScreenRecordingCaptureTarget, ADisplayIsRecordedWholeAtItsPixelSize) {
  const auto target = ScreenRecordingCaptureTarget::make(displaySource(1), testDesktop(), {});
  ASSERT_TRUE(target.ok());
  EXPECT_EQ(target->width, 1920);
  EXPECT_EQ(target->height, 1080);
  EXPECT_EQ(target->displayID, 1u);
  EXPECT_FALSE(target->tracksDynamicGeometry);
  EXPECT_EQ(target->stream.kind, ScreenStreamConfiguration::Kind::area);
  EXPECT_EQ(target->stream.area, QRect(0, 0, 1920, 1080));
  EXPECT_EQ(target->stream.maximumFrameRate, 60);
  EXPECT_EQ(target->inputMapping, (RecordingInputMapping{QRectF(0, 0, 1920, 1080), 1920, 1080}));
}

struct TargetCase {
  const char *name;
  ScreenRecordingSource source;
  QRect recorded;  // the movie's rectangle on the desktop, also the pointer's mapping
  std::optional<quint32> displayID;
};

class ScreenRecordingCaptureTargets : public testing::TestWithParam<TargetCase> {};

TEST_P(ScreenRecordingCaptureTargets, TheMovieAndThePointerShareOneEvenRectangle) {
  const auto &row = GetParam();
  const auto target = ScreenRecordingCaptureTarget::make(row.source, testDesktop(), {});
  ASSERT_TRUE(target.ok()) << target.errorMessage().toStdString();
  EXPECT_EQ(QSize(target->width, target->height), row.recorded.size());
  EXPECT_EQ(target->width % 2, 0);
  EXPECT_EQ(target->height % 2, 0);
  EXPECT_EQ(target->stream.outputSize, row.recorded.size());
  EXPECT_EQ(target->inputMapping, (RecordingInputMapping{QRectF(row.recorded), row.recorded.width(), row.recorded.height()}));
  EXPECT_EQ(target->displayID, row.displayID);
  if (row.source.kind != ScreenRecordingSource::Kind::window) {
    EXPECT_EQ(target->stream.area, row.recorded);
  }
}

const TargetCase kTargetCases[] = {
    {"odd_display_rounds_down", displaySource(2), QRect(1920, -200, 1280, 1024), 2u},
    {"area_inside", areaSource(1, QRectF(100, 100, 640, 480)), QRect(100, 100, 640, 480), 1u},
    {"odd_area_rounds_down", areaSource(1, QRectF(100.4, 99.6, 641, 481)), QRect(100, 100, 640, 480), 1u},
    {"area_past_the_left_edge_is_cut", areaSource(1, QRectF(-100, 100, 400, 300)), QRect(0, 100, 300, 300), 1u},
    {"area_past_the_bottom_is_cut", areaSource(1, QRectF(1800, 1000, 400, 300)), QRect(1800, 1000, 120, 80), 1u},
    {"zero_width_area_is_two_pixels", areaSource(1, QRectF(500, 500, 0, 40)), QRect(500, 500, 2, 40), 1u},
    {"area_on_the_side_display", areaSource(2, QRectF(2000, -150, 300, 200)), QRect(2000, -150, 300, 200), 2u},
    {"odd_window_rounds_down", {ScreenRecordingSource::Kind::window, 0, 77, {}}, QRect(300, 200, 800, 600), std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Cases, ScreenRecordingCaptureTargets, testing::ValuesIn(kTargetCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ScreenRecordingCaptureTarget, AWindowFollowsItsGeometryAndAudioFollowsTheOptions) {
  ScreenRecordingCaptureOptions options;
  options.includesSystemAudio = true;
  options.microphoneDeviceID = QStringLiteral("mic");
  options.cameraDeviceID = QStringLiteral("camera");
  const auto target =
      ScreenRecordingCaptureTarget::make({ScreenRecordingSource::Kind::window, 0, 77, {}}, testDesktop(), options);
  ASSERT_TRUE(target.ok());
  EXPECT_TRUE(target->tracksDynamicGeometry);
  EXPECT_EQ(target->stream.kind, ScreenStreamConfiguration::Kind::window);
  EXPECT_EQ(target->stream.window, 77u);
  EXPECT_TRUE(target->capturesAudio);
  EXPECT_EQ(target->microphoneDeviceID, QStringLiteral("mic"));
}

TEST(ScreenRecordingCaptureTarget, AGoneDisplayOrWindowFailsTheStart) {
  EXPECT_FALSE(ScreenRecordingCaptureTarget::make(displaySource(9), testDesktop(), {}).ok());
  EXPECT_FALSE(ScreenRecordingCaptureTarget::make(areaSource(9, QRectF(0, 0, 10, 10)), testDesktop(), {}).ok());
  const auto window = ScreenRecordingCaptureTarget::make({ScreenRecordingSource::Kind::window, 0, 5, {}}, testDesktop(), {});
  ASSERT_FALSE(window.ok());
  EXPECT_EQ(window.errorMessage(), QStringLiteral("The window to record is no longer open."));
}

struct ClampCase {
  const char *name;
  QRectF rect;
  QRectF bounds;
  QRectF expected;
};

class ScreenRecordingClamping : public testing::TestWithParam<ClampCase> {};

TEST_P(ScreenRecordingClamping, SlidesIntoTheBoundsWithoutCutting) {
  EXPECT_EQ(ScreenRecordingCaptureTarget::clamped(GetParam().rect, GetParam().bounds), GetParam().expected);
}

const ClampCase kClampCases[] = {
    {"inside", QRectF(10, 10, 20, 20), QRectF(0, 0, 100, 100), QRectF(10, 10, 20, 20)},
    {"slides_left", QRectF(90, 10, 20, 20), QRectF(0, 0, 100, 100), QRectF(80, 10, 20, 20)},
    {"too_large_is_cut_to_bounds", QRectF(-10, -10, 300, 300), QRectF(0, 0, 100, 100), QRectF(0, 0, 100, 100)},
    {"zero_size_is_one", QRectF(50, 50, 0, 0), QRectF(0, 0, 100, 100), QRectF(50, 50, 1, 1)},
    {"empty_bounds", QRectF(50, 50, 10, 10), QRectF(0, 0, 0, 100), QRectF()},
};
INSTANTIATE_TEST_SUITE_P(Cases, ScreenRecordingClamping, testing::ValuesIn(kClampCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ScreenRecordingCaptureTarget, EvenSizesAreRoundedDownWithAFloorOfTwo) {
  for (const auto &[value, expected] : {std::pair{0.0, 2}, {1.0, 2}, {2.0, 2}, {3.9, 2}, {1601.0, 1600}, {1602.0, 1602}})
    EXPECT_EQ(ScreenRecordingCaptureTarget::evenSize(value), expected) << value;
}

}  // namespace
