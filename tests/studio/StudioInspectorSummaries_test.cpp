// The texts and layouts of the inspector's pages that need no window.
#include "studio/inspector/StudioInspectorSummaries.h"
#include "studio/inspector/StudioTranscriptEditPanel.h"
#include "studio/inspector/RecordingStudioLookInspector.h"
#include "support/TestEnvironment.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace Summaries = StudioInspectorSummaries;

class InspectorSummaries : public testing::Test {
protected:
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

TEST_F(InspectorSummaries, CountsAndScalesReadAsTheSectionsShowThem) {
  EXPECT_EQ(Summaries::zoomSummary(0), "None yet");
  EXPECT_EQ(Summaries::zoomSummary(1), "1 zoom");
  EXPECT_EQ(Summaries::zoomSummary(3), "3 zooms");
  EXPECT_EQ(Summaries::lineCount(1), "1 Line");
  EXPECT_EQ(Summaries::lineCount(12), "12 Lines");
  EXPECT_EQ(Summaries::cursorSummary(1.7, false), "1.7×");
  EXPECT_EQ(Summaries::cursorSummary(2, true), "2.0× · Clicks");
  EXPECT_EQ(Summaries::cursorSummary(1.75, false), "1.8×") << "halves away from zero";
  EXPECT_EQ(Summaries::cursorSummary(std::nan(""), false), "0.0×") << "a broken scale reads as 0";
  EXPECT_EQ(Summaries::placementSummary(RecordingKeystrokePlacement::bottomCenter), "Bottom center");
  EXPECT_EQ(Summaries::placementSummary(RecordingKeystrokePlacement::topRight), "Top right");
}

TEST_F(InspectorSummaries, AClipIsNamedByItsPlaceOnlyAmongSeveral) {
  RecordingClipTimeline timeline;
  for (double start : {0.0, 2.0, 4.0}) {
    RecordingClipSegment segment;
    segment.id = QUuid::createUuid();
    segment.sourceStart = start;
    segment.sourceEnd = start + 2;
    timeline.segments.push_back(segment);
  }
  timeline.segments[1].speed = 1.5;
  EXPECT_EQ(Summaries::clipSummary(timeline, timeline.segments[1]), "2 of 3 · 1.5×");
  RecordingClipSegment stranger = timeline.segments[1];
  stranger.id = QUuid::createUuid();
  EXPECT_EQ(Summaries::clipSummary(timeline, stranger), "1.5×");
  timeline.segments.resize(1);
  EXPECT_EQ(Summaries::clipSummary(timeline, timeline.segments[0]), "1×");
}

TEST_F(InspectorSummaries, ClockAndTargetTextsRoundHalvesAway) {
  struct Clock {
    double seconds;
    const char *text;
  };
  for (const Clock &c : {Clock{59.5, "1:00"}, Clock{0.4, "0:00"}, Clock{62 * 60 + 5, "62:05"}, Clock{75.4, "1:15"},
                         Clock{3599.6, "60:00"}, Clock{-3, "0:00"}, Clock{NAN, "0:00"}})
    EXPECT_EQ(Summaries::clockText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
  EXPECT_EQ(Summaries::zoomTargetPositionText(0.5, 0.5), "50, 50");
  EXPECT_EQ(Summaries::zoomTargetPositionText(0.125, 0.335), "13, 34");
  EXPECT_EQ(Summaries::zoomTargetPositionText(0, 1), "0, 100");
}

TEST_F(InspectorSummaries, ADriftingNarrationSaysWhichEndSuffers) {
  EXPECT_EQ(Summaries::driftWarning(0.3), "Runs 0.3s longer than the cut - the tail is dropped");
  EXPECT_EQ(Summaries::driftWarning(-75), "Runs 1:15 shorter than the cut - the end plays silent");
}

TEST(LookPageDefaults, TheFrameCountsAsDefaultWithinATenThousandth) {
  EXPECT_TRUE(RecordingStudioLookInspector::usesDefaultLayout(0.06, 0.02, 0.45));
  EXPECT_TRUE(RecordingStudioLookInspector::usesDefaultLayout(0.06005, 0.02, 0.45));
  EXPECT_FALSE(RecordingStudioLookInspector::usesDefaultLayout(0.062, 0.02, 0.45));
  EXPECT_FALSE(RecordingStudioLookInspector::usesDefaultLayout(0.06, 0.02, std::nan("")));
}

struct FlowCase {
  const char *name;
  std::vector<double> widths;
  double available;
  std::vector<QPointF> origins;
  QSizeF size;
};

class TranscriptFlow : public testing::TestWithParam<FlowCase> {};

TEST_P(TranscriptFlow, WrapsOnlyPastTheRightEdge) {
  std::vector<QSizeF> sizes;
  for (double width : GetParam().widths) sizes.emplace_back(width, 10);
  const auto placed = TranscriptFlowLayout::place(sizes, GetParam().available, 0, 3);
  ASSERT_EQ(placed.frames.size(), GetParam().origins.size());
  for (std::size_t i = 0; i < placed.frames.size(); ++i)
    EXPECT_EQ(placed.frames[i].topLeft(), GetParam().origins[i]) << i;
  EXPECT_EQ(placed.size, GetParam().size);
}

const FlowCase kFlowCases[] = {
    {"noTokens", {}, 100, {}, {100, 0}},
    {"endingExactlyAtTheEdgeStays", {60, 40}, 100, {{0, 0}, {60, 0}}, {100, 10}},
    {"passingTheEdgeWraps", {60, 41}, 100, {{0, 0}, {0, 13}}, {100, 23}},
    {"aWideTokenSitsAloneAndOverflows", {150, 20}, 100, {{0, 0}, {0, 13}}, {100, 23}},
    {"noWidthMeans240", {200, 50}, 0, {{0, 0}, {0, 13}}, {240, 23}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TranscriptFlow, testing::ValuesIn(kFlowCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
