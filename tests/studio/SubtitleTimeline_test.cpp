#include "studio/transcription/SubtitleTimeline.h"

#include "platform/JsonReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

RecordingSubtitleCue captionOver(double start, double end, const char *text) {
  return {QUuid::createUuid(), start, end, QString::fromUtf8(text)};
}

RecordingTranscriptWord wordAt(double start, double end, const char *text = "w") {
  return {QString::fromUtf8(text), start, end};
}

TEST(SubtitleTimeline, ShowsTheLastCueStartedIfItHasNotEnded) {
  const auto a = captionOver(0, 2, "A");
  const auto b = captionOver(2, 4, "B");
  const SubtitleTimeline timeline({b, a});
  EXPECT_EQ(timeline.cue(2), b);
  EXPECT_EQ(timeline.cue(1.999), a);
  EXPECT_FALSE(timeline.cue(4));
  EXPECT_FALSE(timeline.cue(-1));
  EXPECT_FALSE(timeline.cue(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(timeline.cue(std::numeric_limits<double>::infinity()));

  const SubtitleTimeline overlapping({captionOver(0, 5, "A"), captionOver(1, 2, "B")});
  EXPECT_FALSE(overlapping.cue(3));

  const auto space = captionOver(5, 6, " ");
  const SubtitleTimeline filtered({captionOver(0, 1, ""), space, captionOver(2, 1, "backwards"),
                                   captionOver(std::numeric_limits<double>::quiet_NaN(), 9, "nan")});
  EXPECT_EQ(filtered.cues(), std::vector<RecordingSubtitleCue>{space});

  const auto first = captionOver(1, 3, "first");
  const auto second = captionOver(1, 3, "second");
  EXPECT_EQ(SubtitleTimeline({first, second}).cue(2), second);
}

TEST(KaraokeTimeline, SpokenWordsThroughACue) {
  const KaraokeTimeline timeline({captionOver(1, 3, "Hello world")}, {wordAt(1.0, 1.25), wordAt(1.5, 1.75)});
  const QStringList words{"Hello", "world"};
  using Line = KaraokeTimeline::Line;
  EXPECT_FALSE(timeline.line(0.99));
  EXPECT_EQ(timeline.line(1.0), (Line{words, 0, 1}));
  EXPECT_EQ(timeline.line(1.4), (Line{words, 0, 1}));
  EXPECT_EQ(timeline.line(1.6), (Line{words, 1, 2}));
  EXPECT_EQ(timeline.line(2.0), (Line{words, 1, 2}));
  EXPECT_EQ(timeline.line(2.01), (Line{words, std::nullopt, 2}));
  EXPECT_FALSE(timeline.line(3.0));

  const KaraokeTimeline late({captionOver(1, 3, "Late")}, {wordAt(1.5, 2)});
  EXPECT_EQ(late.line(1.2), (Line{{"Late"}, std::nullopt, 0}));
}

TEST(KaraokeTimeline, WordsGoToCuesWithAMillisecondOfSlackAndSpreadOverEditedText) {
  const auto early = captionOver(0, 1, "a b");
  const auto later = captionOver(1, 2, "c");
  const KaraokeTimeline slack({early, later}, {wordAt(0.1, 0.2), wordAt(0.9995, 1.2), wordAt(0.998, 0.999)});
  // 0.998 stays with the first cue; 0.9995 belongs to the second.
  EXPECT_EQ(slack.line(0.9985)->spokenCount, 2);
  EXPECT_EQ(slack.line(1.5)->spokenCount, 1);

  const KaraokeTimeline spread({captionOver(0, 3, "one two three")}, {wordAt(0, 1), wordAt(1, 2)});
  EXPECT_EQ(spread.line(0.5)->spokenCount, 2) << "two text words share the first span";
  EXPECT_EQ(spread.line(1.5)->spokenCount, 3);

  const KaraokeTimeline squeezed({captionOver(0, 3, "one")}, {wordAt(0.5, 1), wordAt(1, 2), wordAt(2, 2.5)});
  EXPECT_EQ(squeezed.line(0.7)->activeIndex, 0);
  EXPECT_EQ(squeezed.line(1.5)->activeIndex, std::nullopt) << "the one word took the first span only";

  const KaraokeTimeline empty({captionOver(0, 1, "quiet"), captionOver(5, 6, "talk")}, {wordAt(5, 5.5)});
  EXPECT_FALSE(empty.line(0.5)) << "no word began during the first cue";
  EXPECT_FALSE(KaraokeTimeline({captionOver(0, 1, " ")}, {wordAt(0, 0.5)}).line(0.2));
}

TEST(SubtitleBar, MetricsAtCommonCanvases) {
  EXPECT_NEAR(SubtitleBarMetrics::fontSize({1920, 1080}, 1), 34.56, 1e-9);
  EXPECT_NEAR(SubtitleBarMetrics::maximumTextWidth({1920, 1080}, 34.56), 0.92 * 1920 - 1.7 * 34.56, 1e-9);
  EXPECT_DOUBLE_EQ(SubtitleBarMetrics::fontSize({200, 150}, 1), 11);
  EXPECT_NEAR(SubtitleBarMetrics::fontSize({1920, 1080}, 0.2), 34.56 * 0.6, 1e-9);
  EXPECT_NEAR(SubtitleBarMetrics::fontSize({1920, 1080}, 3), 34.56 * 1.8, 1e-9);
  EXPECT_DOUBLE_EQ(SubtitleBarMetrics::centre({1000, 800}, 0).y(), 80);
  EXPECT_DOUBLE_EQ(SubtitleBarMetrics::centre({1000, 800}, 1).y(), 760);
  EXPECT_DOUBLE_EQ(SubtitleBarMetrics::centre({1000, 800}, 0.5).x(), 500);
}

TEST(SubtitleCueJson, IdentifierOptionalOthersRequired) {
  JsonReader reader;
  const auto cue = captionOver(1, 2, "Hi there");
  EXPECT_EQ(RecordingSubtitleCue::fromJson(cue.toJson(), reader), cue);
  const auto fresh = RecordingSubtitleCue::fromJson(QJsonObject{{"start", 1}, {"end", 2}, {"text", "x"}}, reader);
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh->id.isNull());
  EXPECT_FALSE(RecordingSubtitleCue::fromJson(QJsonObject{{"start", 1}, {"end", 2}}, reader));
  EXPECT_FALSE(RecordingSubtitleCue::fromJson(QJsonObject{{"id", "x"}, {"start", 1}, {"end", 2}, {"text", "x"}}, reader));
}

}  // namespace
