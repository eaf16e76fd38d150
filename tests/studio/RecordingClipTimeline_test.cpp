#include "studio/lanes/RecordingClipTimeline.h"

#include "platform/JsonReader.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

RecordingClipSegment clipOf(double start, double end, double speed = 1) {
  return {QUuid::createUuid(), start, end, speed};
}

RecordingClipTimeline timelineOf(std::initializer_list<RecordingClipSegment> clips) { return {clips}; }

struct ClipBounds {
  double start;
  double end;
  double speed;
};

std::vector<ClipBounds> boundsOf(const RecordingClipTimeline &timeline) {
  std::vector<ClipBounds> result;
  for (const auto &segment : timeline.segments) result.push_back({segment.sourceStart, segment.sourceEnd, segment.speed});
  return result;
}

void expectBounds(const RecordingClipTimeline &timeline, std::vector<ClipBounds> expected) {
  const auto actual = boundsOf(timeline);
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].start, expected[i].start, 1e-9) << "segment " << i;
    EXPECT_NEAR(actual[i].end, expected[i].end, 1e-9) << "segment " << i;
    EXPECT_DOUBLE_EQ(actual[i].speed, expected[i].speed) << "segment " << i;
  }
}

struct NormaliseCase {
  const char *name;
  std::vector<ClipBounds> input;
  double duration;
  std::vector<ClipBounds> expected;
};

const double kInfinity = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

const NormaliseCase kNormaliseCases[] = {
    {"empty_list_covers_whole_source", {}, 10, {{0, 10, 1}}},
    {"zero_duration_is_empty", {{0, 4, 1}}, 0, {}},
    {"infinite_duration_is_empty", {{0, 4, 1}}, kInfinity, {}},
    {"negative_duration_is_empty", {{0, 4, 1}}, -5, {}},
    {"tiny_source_gets_fallback", {}, 0.05, {{0, 0.05, 1}}},
    {"overlap_trimmed_off_later", {{2, 6, 1}, {4, 9, 1}}, 10, {{2, 6, 1}, {6, 9, 1}}},
    {"contained_segment_disappears", {{2, 6, 1}, {3, 5, 1}}, 10, {{2, 6, 1}}},
    {"short_remainder_disappears", {{2, 6, 1}, {5.9, 6.05, 1}}, 10, {{2, 6, 1}}},
    {"sorted_by_start", {{5, 8, 2}, {0, 3, 1}}, 10, {{0, 3, 1}, {5, 8, 2}}},
    {"clamped_into_source", {{-2, 4, 1}, {8, 14, 1}}, 10, {{0, 4, 1}, {8, 10, 1}}},
    {"slow_speed_raised_to_one", {{0, 4, 0.5}}, 10, {{0, 4, 1}}},
    {"fast_speed_lowered_to_eight", {{0, 4, 12}}, 10, {{0, 4, 8}}},
    {"nan_speed_becomes_one", {{0, 4, kNaN}}, 10, {{0, 4, 1}}},
    {"nan_start_clamped", {{kNaN, 4, 1}, {5, 9, 1}}, 10, {{0, 4, 1}, {5, 9, 1}}},
    {"nan_end_dropped", {{1, kNaN, 1}, {5, 9, 1}}, 10, {{5, 9, 1}}},
    {"short_clip_dropped", {{0, 0.1, 1}, {1, 3, 1}}, 10, {{1, 3, 1}}},
};

class ClipTimelineNormalise : public testing::TestWithParam<NormaliseCase> {};

TEST_P(ClipTimelineNormalise, FitsTheSource) {
  RecordingClipTimeline timeline;
  for (const auto &bounds : GetParam().input) timeline.segments.push_back(clipOf(bounds.start, bounds.end, bounds.speed));
  const auto normalised = timeline.normalized(GetParam().duration);
  expectBounds(normalised, GetParam().expected);
  // Normalising twice changes no bounds.
  expectBounds(normalised.normalized(GetParam().duration), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ClipTimelineNormalise, testing::ValuesIn(kNormaliseCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ClipTimeline, NormalisingGivesDuplicateIdentifiersFreshOnesFirstComeKeeps) {
  const QUuid shared = QUuid::createUuid();
  const RecordingClipTimeline timeline{{{shared, 5, 8, 1}, {shared, 0, 3, 1}}};
  const auto normalised = timeline.normalized(10);
  ASSERT_EQ(normalised.segments.size(), 2u);
  // Sorted by source, the second in stored order comes first and is the one renamed.
  EXPECT_NE(normalised.segments[0].id, shared);
  EXPECT_EQ(normalised.segments[1].id, shared);
  EXPECT_TRUE(RecordingClipTimeline{}.normalized(10).isUnedited(10));
}

// 0...4 at 1 and 4...10 at 2: seven seconds long.
RecordingClipTimeline twoSpeedTimeline() { return timelineOf({clipOf(0, 4), clipOf(4, 10, 2)}); }

struct LocationCase {
  const char *name;
  double editorTime;
  int segment;
  double offset;
  double sourceTime;
};

const LocationCase kLocationCases[] = {
    {"start", 0, 0, 0, 0},
    {"boundary_belongs_to_later", 4, 1, 0, 4},
    {"inside_fast_clip", 5, 1, 1, 6},
    {"end", 7, 1, 3, 10},
    {"past_end_clamped", 100, 1, 3, 10},
    {"before_start_clamped", -3, 0, 0, 0},
};

class ClipTimelineLocation : public testing::TestWithParam<LocationCase> {};

TEST_P(ClipTimelineLocation, MapsEditorToSource) {
  const auto timeline = twoSpeedTimeline();
  const auto location = timeline.location(GetParam().editorTime);
  ASSERT_TRUE(location);
  EXPECT_EQ(location->segmentIndex, GetParam().segment);
  EXPECT_EQ(location->segmentID, timeline.segments[std::size_t(GetParam().segment)].id);
  EXPECT_NEAR(location->offset, GetParam().offset, 1e-12);
  EXPECT_NEAR(location->sourceTime, GetParam().sourceTime, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Table, ClipTimelineLocation, testing::ValuesIn(kLocationCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ClipTimeline, MapsSourceToEditorWithToleranceAtCuts) {
  const auto speeds = twoSpeedTimeline();
  EXPECT_DOUBLE_EQ(speeds.duration(), 7);
  EXPECT_DOUBLE_EQ(speeds.editorTime(7).value(), 5.5);
  EXPECT_DOUBLE_EQ(speeds.editorTime(4).value(), 4);

  const auto cut = timelineOf({clipOf(0, 4), clipOf(6, 10)});
  EXPECT_FALSE(cut.editorTime(5));
  EXPECT_FALSE(cut.editorTime(10.5));
  EXPECT_DOUBLE_EQ(cut.editorTime(4.0000005).value(), 4);
  EXPECT_DOUBLE_EQ(cut.editorTime(3.9999995).value(), 3.9999995);
  EXPECT_DOUBLE_EQ(cut.editorTime(6).value(), 4);
  // A cut and a fast clip: 4 s at normal speed, then 4 s of source in 2 s.
  const auto worked = timelineOf({clipOf(0, 4), clipOf(6, 10, 2)});
  EXPECT_DOUBLE_EQ(worked.duration(), 6);
  EXPECT_DOUBLE_EQ(worked.location(5)->sourceTime, 8);
}

TEST(ClipTimeline, EmptyTimelineHasNoLocation) {
  const auto empty = RecordingClipTimeline{}.normalized(0);
  EXPECT_EQ(empty.duration(), 0);
  EXPECT_FALSE(empty.location(0));
  EXPECT_TRUE(empty.slices(0, 10).empty());
}

TEST(ClipTimeline, SlicesSpanCutsAndSpeeds) {
  const auto a = clipOf(0, 4);
  const auto b = clipOf(6, 10, 2);
  const auto timeline = timelineOf({a, b});
  const auto slices = timeline.slices(3, 8);
  ASSERT_EQ(slices.size(), 2u);
  EXPECT_EQ(slices[0], (RecordingClipTimeline::Slice{a.id, 3, 4, 3, 4}));
  EXPECT_EQ(slices[1], (RecordingClipTimeline::Slice{b.id, 6, 8, 4, 5}));
  // Touching an edge gives nothing; reversed ranges give nothing.
  EXPECT_TRUE(timeline.slices(4, 6).empty());
  EXPECT_TRUE(timeline.slices(8, 3).empty());
  EXPECT_EQ(timeline.editorRange(b.id), (RecordingClipTimeline::Range{4, 6}));
  EXPECT_FALSE(timeline.editorRange(QUuid::createUuid()));
}

TEST(ClipTimeline, SplitKeepsLeftIdentifierAndSelectsRightPart) {
  const auto clip = clipOf(2, 10, 2);
  const auto timeline = timelineOf({clip});
  const auto split = timeline.split(1);  // source 4
  ASSERT_TRUE(split);
  expectBounds(split->timeline, {{2, 4, 2}, {4, 10, 2}});
  EXPECT_EQ(split->timeline.segments[0].id, clip.id);
  EXPECT_EQ(split->selectedID, split->timeline.segments[1].id);
  EXPECT_NE(split->selectedID, clip.id);
  // 0.1 s of source after the start, and anywhere in a 0.2 s clip, is refused.
  EXPECT_FALSE(timelineOf({clipOf(0, 10)}).split(0.1));
  EXPECT_FALSE(timelineOf({clipOf(0, 10)}).split(9.9));
  for (double t : {0.0, 0.05, 0.1, 0.15, 0.2}) EXPECT_FALSE(timelineOf({clipOf(3, 3.2)}).split(t)) << t;
  // At speed 2 the limit is in source seconds: 0.06 s of editor time is enough.
  EXPECT_TRUE(timelineOf({clipOf(0, 10, 2)}).split(0.06));
}

TEST(ClipTimeline, DeleteRefusesLastClipAndTooLittleRemainder) {
  const auto only = clipOf(0, 10);
  EXPECT_FALSE(timelineOf({only}).deleting(only.id));
  const auto big = clipOf(0, 10);
  EXPECT_FALSE(timelineOf({big, clipOf(11, 11.1)}).deleting(big.id));
  const auto gone = clipOf(2, 5);
  const auto after = timelineOf({clipOf(0, 2), gone, clipOf(5, 9)}).deleting(gone.id);
  ASSERT_TRUE(after);
  expectBounds(*after, {{0, 2, 1}, {5, 9, 1}});
  EXPECT_FALSE(timelineOf({big, gone}).deleting(QUuid::createUuid()));
}

TEST(ClipTimeline, RemovingSourceRanges) {
  const auto whole = clipOf(0, 10);
  const auto timeline = timelineOf({whole});
  const auto cut = timeline.removingSourceRanges({{3, 5}});
  ASSERT_TRUE(cut);
  expectBounds(*cut, {{0, 3, 1}, {5, 10, 1}});
  EXPECT_EQ(cut->segments[0].id, whole.id);
  EXPECT_NE(cut->segments[1].id, whole.id);
  EXPECT_FALSE(timeline.removingSourceRanges({{0, 10}}));
  EXPECT_EQ(timeline.removingSourceRanges({{3, 3}}), timeline);
  EXPECT_EQ(timeline.removingSourceRanges({{3, kInfinity}}), timeline);
  EXPECT_EQ(timeline.removingSourceRanges({{kNaN, 4}}), timeline);
  const auto tail = timeline.removingSourceRanges({{9.9, 9.95}});
  ASSERT_TRUE(tail);
  expectBounds(*tail, {{0, 9.9, 1}});
  // Speeds carry over to every piece.
  const auto fast = timelineOf({clipOf(0, 10, 3)}).removingSourceRanges({{1, 2}, {4, 5}});
  ASSERT_TRUE(fast);
  expectBounds(*fast, {{0, 1, 3}, {2, 4, 3}, {5, 10, 3}});
}

TEST(ClipTimeline, MergedRangesSortAndJoinTouchingRanges) {
  using Range = RecordingClipTimeline::Range;
  EXPECT_EQ(RecordingClipTimeline::mergedRanges({{5, 6}, {1, 2}, {2, 3}}), (std::vector<Range>{{1, 3}, {5, 6}}));
  EXPECT_EQ(RecordingClipTimeline::mergedRanges({{1, 8}, {2, 3}, {4, 4}}), (std::vector<Range>{{1, 8}}));
}

TEST(ClipTimeline, LegacyTrim) {
  expectBounds(RecordingClipTimeline::legacyTrim(8, 8.05, 10), {{0, 10, 1}});
  expectBounds(RecordingClipTimeline::legacyTrim(std::nullopt, std::nullopt, 0), {});
  expectBounds(RecordingClipTimeline::legacyTrim(2, std::nullopt, 10), {{2, 10, 1}});
  expectBounds(RecordingClipTimeline::legacyTrim(-4, 30, 10), {{0, 10, 1}});
  expectBounds(RecordingClipTimeline::legacyTrim(1, 2, kNaN), {});
}

struct SpeedTitleCase {
  const char *name;
  double speed;
  const char *title;
};

const SpeedTitleCase kSpeedTitleCases[] = {
    {"one", 1, "1×"},         {"one_and_half", 1.5, "1.5×"}, {"two", 2, "2×"},
    {"rounds_down", 1.234, "1.23×"}, {"half_rounds_up", 1.125, "1.13×"}, {"near_one", 1.004, "1×"},
};

class ClipSpeedTitle : public testing::TestWithParam<SpeedTitleCase> {};

TEST_P(ClipSpeedTitle, Formats) {
  EXPECT_EQ(RecordingClipSegment::speedTitle(GetParam().speed), QString::fromUtf8(GetParam().title));
}

INSTANTIATE_TEST_SUITE_P(Table, ClipSpeedTitle, testing::ValuesIn(kSpeedTitleCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ClipTimelineJson, ReadsOlderKeysAndRoundTrips) {
  JsonReader reader;
  const auto older = RecordingClipSegment::fromJson(QJsonObject{{"start", 1}, {"end", 3}}, reader);
  ASSERT_TRUE(older);
  EXPECT_EQ(older->sourceStart, 1);
  EXPECT_EQ(older->sourceEnd, 3);
  EXPECT_EQ(older->speed, 1);
  EXPECT_FALSE(older->id.isNull());
  EXPECT_FALSE(RecordingClipSegment::fromJson(QJsonObject{{"end", 3}}, reader));
  EXPECT_FALSE(RecordingClipSegment::fromJson(QJsonObject{{"id", "nonsense"}, {"start", 1}, {"end", 3}}, reader));

  const auto timeline = twoSpeedTimeline();
  const QJsonObject stored = timeline.toJson();
  EXPECT_EQ(stored.value("segments").toArray().first().toObject().keys(),
            (QStringList{"id", "sourceEnd", "sourceStart", "speed"}));
  const auto decoded = RecordingClipTimeline::fromJson(stored);
  ASSERT_TRUE(decoded.ok()) << decoded.errorMessage().toStdString();
  EXPECT_EQ(*decoded, timeline);
  const auto empty = RecordingClipTimeline::fromJson(QJsonObject{});
  ASSERT_FALSE(empty.ok());
  EXPECT_TRUE(empty.errorMessage().startsWith("segments: ")) << empty.errorMessage().toStdString();
}

}  // namespace

namespace {

TEST(ClipTimeline, MediaSegmentsMapLikeTheTimeline) {
  using namespace std::chrono_literals;
  const RecordingClipTimeline timeline{{{QUuid::createUuid(), 0, 4, 1}, {QUuid::createUuid(), 6, 10, 2}}};
  const auto segments = timeline.editedSegments();
  EXPECT_EQ(segments, (std::vector<EditedSegment>{{0s, 4s, 1}, {6s, 10s, 2}}));
  MovieMicros editorTotal{0};
  for (const auto &segment : segments) editorTotal += segment.editorLength();
  EXPECT_EQ(editorTotal, MovieMicros(std::llround(timeline.duration() * 1e6)));
}

}  // namespace
