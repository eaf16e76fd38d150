// The dock's time scale, zoom bounds, scrolling, track heights and timecodes.
#include "studio/timeline/StudioLaneSources.h"
#include "studio/timeline/StudioTimelineScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(StudioTimelineScale, MapsTimeToPointsAndBackAtAnyZoom) {
  const StudioTimelineScale scale{1000, 10, 2};
  EXPECT_DOUBLE_EQ(scale.contentWidth(), 2000);
  EXPECT_DOUBLE_EQ(scale.pointsPerSecond(), 200);
  EXPECT_DOUBLE_EQ(scale.x(2.5), 500);
  EXPECT_DOUBLE_EQ(scale.x(-1), 0);
  EXPECT_DOUBLE_EQ(scale.x(11), 2000);
  EXPECT_DOUBLE_EQ(scale.time(500), 2.5);
  EXPECT_DOUBLE_EQ(scale.time(5000), 10);
  // A zoom below 1 never makes the content narrower than the viewport.
  EXPECT_DOUBLE_EQ((StudioTimelineScale{1000, 10, 0.5}).contentWidth(), 1000);
}

TEST(StudioTimelineScale, AnEmptyRecordingMapsEverythingToZero) {
  const StudioTimelineScale scale{1000, 0, 1};
  EXPECT_EQ(scale.pointsPerSecond(), 0);
  EXPECT_EQ(scale.x(5), 0);
  EXPECT_EQ(scale.time(300), 0);
  EXPECT_EQ(scale.visibleRange(0), std::make_pair(0.0, 0.0));
  StudioTimelineViewState view;
  view.setViewportWidth(1000);
  EXPECT_FALSE(view.setZoom(3, 0));
  EXPECT_EQ(view.zoom(), 1);
}

TEST(StudioTimelineScale, VisibleRangeReachesBeyondTheViewport) {
  const StudioTimelineScale scale{1000, 100, 4};  // 40 points a second
  const auto [lower, upper] = scale.visibleRange(2000);
  EXPECT_DOUBLE_EQ(lower, (2000 - 120) / 40.0);
  EXPECT_DOUBLE_EQ(upper, (2000 + 1000 + 120) / 40.0);
  EXPECT_EQ(scale.visibleRange(-500).first, 0);
  EXPECT_EQ(scale.visibleRange(4000).second, 100);
}

TEST(StudioTimelineScale, ZoomIsBoundedByPointsPerSecondAndTotalWidth) {
  struct Case {
    double duration;
    double viewport;
    double largest;
  };
  const Case cases[] = {
      {10, 1000, 2.4},       // 240 points a second
      {1800, 1000, 100},     // never wider than 100,000 points in all
      {2, 1000, 1},          // already wider than 240 points a second
      {10, 1, 1},            // not measured yet
  };
  for (const Case &c : cases) {
    StudioTimelineViewState view;
    view.setViewportWidth(c.viewport);
    view.setZoom(1000, c.duration);
    EXPECT_NEAR(view.zoom(), c.largest, 1e-9) << c.duration << " s in " << c.viewport << " pt";
  }
}

TEST(StudioTimelineScale, ATinyZoomChangeIsNotWritten) {
  StudioTimelineViewState view;
  view.setViewportWidth(1000);
  ASSERT_TRUE(view.setZoom(2, 10));
  EXPECT_FALSE(view.setZoom(2.00009, 10));
  EXPECT_EQ(view.zoom(), 2);
  EXPECT_TRUE(view.setZoom(2.01, 10));
}

TEST(StudioTimelineScale, ScrollingStaysInsideTheContent) {
  StudioTimelineViewState view;
  view.setViewportWidth(1000);
  view.setZoom(2, 10);
  const StudioTimelineScale scale = view.scale(10);
  EXPECT_EQ(view.scroll(-50, scale), 0);
  EXPECT_EQ(view.scroll(5000, scale), 1000);
  EXPECT_EQ(view.scroll(400, scale), 400);
  EXPECT_EQ(view.scroll(400, StudioTimelineScale{1000, 10, 1}), 0) << "an unzoomed timeline never scrolls";
}

TEST(StudioTimelineScale, FollowingThePlayheadKeepsItAwayFromTheEdges) {
  StudioTimelineViewState view;
  view.setViewportWidth(900);
  view.setZoom(2, 18);  // 100 points a second, 1800 wide
  // 47 points from the right edge while playing: a third from the left.
  ASSERT_TRUE(view.followPlayhead((900 - 47) / 100.0, 18, true));
  EXPECT_NEAR(view.scrollX(), 853 - 300, 1e-9);
  // 49 points inside: nothing moves.
  view.scroll(0, view.scale(18));
  EXPECT_FALSE(view.followPlayhead((900 - 49) / 100.0, 18, true));
  EXPECT_EQ(view.scrollX(), 0);
  // After a seek out of view while paused the playhead lands in the middle.
  ASSERT_TRUE(view.followPlayhead(12, 18, false));
  EXPECT_NEAR(view.scrollX(), 1200 - 450, 1e-9);
  // Not zoomed in by more than half a point: it never scrolls.
  StudioTimelineViewState flat;
  flat.setViewportWidth(900);
  flat.setZoom(1.0004, 18);
  EXPECT_FALSE(flat.followPlayhead(17.9, 18, true));
}

TEST(StudioTimelineScale, TracksAndTheirHeights) {
  const auto plain = StudioTracks::visible(false);
  const auto withCamera = StudioTracks::visible(true);
  EXPECT_EQ(plain.size(), 5u);
  ASSERT_EQ(withCamera.size(), 6u);
  EXPECT_EQ(withCamera[4], StudioTrack::layouts);
  EXPECT_EQ(withCamera[5], StudioTrack::audio);
  EXPECT_EQ(StudioTracks::fullHeight(plain), 204);
  EXPECT_EQ(StudioTracks::fullHeight(withCamera), 238);
  EXPECT_EQ(StudioTracks::top(plain, StudioTrack::clips), 68);
  EXPECT_FALSE(StudioTracks::top(plain, StudioTrack::layouts));
  EXPECT_EQ(StudioTracks::tracksHeight(40, 204), 64);
  EXPECT_EQ(StudioTracks::tracksHeight(500, 204), 204);
  EXPECT_EQ(StudioTracks::tracksHeight(0, 204), 204);
  EXPECT_EQ(StudioTracks::tracksHeight(100, 204), 100);
  for (StudioTrack track : withCamera)
    EXPECT_EQ(StudioTracks::fromRawValue(StudioTracks::rawValue(track)), track);
  EXPECT_FALSE(StudioTracks::fromRawValue(QStringLiteral("Text")));
}

TEST(StudioTimelineScale, Timecodes) {
  const std::pair<double, const char *> coarse[] = {
      {7.9, "0:07"}, {65, "1:05"}, {3599.5, "59:59"}, {3600, "1:00:00"}, {-3, "0:00"},
      {std::numeric_limits<double>::quiet_NaN(), "0:00"}};
  for (const auto &[seconds, text] : coarse) EXPECT_EQ(studioTimecode(seconds), QString::fromLatin1(text)) << seconds;
  const std::pair<double, const char *> precise[] = {
      {75.3, "01:15.3"}, {65.3, "01:05.3"}, {4500, "75:00.0"}, {-1, "00:00.0"}};
  for (const auto &[seconds, text] : precise)
    EXPECT_EQ(studioPreciseTimecode(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(StudioLaneSources, AudioDragsStartAtZeroOrLaterAndTrimInsideTheFile) {
  RecordingAudioClip base;
  base.start = 2;
  base.trimStart = 1;
  base.trimEnd = 4;
  base.fileDuration = 6;
  using StudioLaneSources::draggedAudioClip;
  // Moved far right it goes past the end of a 10 s recording: a move has no upper limit.
  EXPECT_DOUBLE_EQ(draggedAudioClip(base, StudioLaneEdit::move, 50).start, 52);
  EXPECT_DOUBLE_EQ(draggedAudioClip(base, StudioLaneEdit::move, -5).start, 0);
  EXPECT_DOUBLE_EQ(draggedAudioClip(base, StudioLaneEdit::move, 1.5).start, 3.5);
  // The leading edge cannot go before the file's start nor closer than 0.1 s to its end.
  const RecordingAudioClip early = draggedAudioClip(base, StudioLaneEdit::leading, -3);
  EXPECT_DOUBLE_EQ(early.trimStart, 0);
  EXPECT_DOUBLE_EQ(early.start, 1);
  const RecordingAudioClip late = draggedAudioClip(base, StudioLaneEdit::leading, 9);
  EXPECT_NEAR(late.trimStart, 3.9, 1e-12);
  EXPECT_NEAR(late.start, 4.9, 1e-12);
  EXPECT_DOUBLE_EQ(draggedAudioClip(base, StudioLaneEdit::trailing, 9).trimEnd, 6);
  EXPECT_NEAR(draggedAudioClip(base, StudioLaneEdit::trailing, -9).trimEnd, 1.1, 1e-12);
}

TEST(StudioLaneSources, ZoomLabelsHaveOneFractionDigit) {
  EXPECT_EQ(StudioLaneSources::zoomLabel(2), QStringLiteral("2.0×"));
  EXPECT_EQ(StudioLaneSources::zoomLabel(1.25), QStringLiteral("1.3×"));
}

}  // namespace
