#include "studio/transcription/TranscriptEditPlanner.h"

#include "platform/JsonReader.h"

#include <gtest/gtest.h>

namespace {

using Range = TranscriptEditPlanner::Range;
using Words = std::vector<RecordingTranscriptWord>;

RecordingTranscriptWord spoken(const char *text, double start, double end) {
  return {QString::fromUtf8(text), start, end};
}

void expectRange(const std::optional<Range> &actual, double lower, double upper) {
  ASSERT_TRUE(actual);
  EXPECT_NEAR(actual->lower, lower, 1e-9);
  EXPECT_NEAR(actual->upper, upper, 1e-9);
}

struct FillerCase {
  const char *name;
  const char *text;
  bool filler;
};

const FillerCase kFillerCases[] = {
    {"plain", "um", true},          {"spaced_capitals_dots", " UHM...", true}, {"comma", "er,", true},
    {"one_m_too_many", "hmmmm", false}, {"longer_word", "umbrella", false},      {"hyphenated", "um-uh", false},
    {"punctuation_only", "...", false}, {"real_word", " hello", false},
};

class TranscriptFillers : public testing::TestWithParam<FillerCase> {};

TEST_P(TranscriptFillers, RecognisesSpellings) {
  EXPECT_EQ(TranscriptEditPlanner::isFiller(spoken(GetParam().text, 0, 1)), GetParam().filler);
}

INSTANTIATE_TEST_SUITE_P(Table, TranscriptFillers, testing::ValuesIn(kFillerCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TranscriptCuts, WordsTakeAtMostHalfOfEachPause) {
  const Words apart{spoken("A", 1.0, 1.5), spoken(" B", 2.0, 2.5)};
  expectRange(TranscriptEditPlanner::cutRange(0, 0, apart, 10), 0.88, 1.62);
  expectRange(TranscriptEditPlanner::cutRange(1, 1, apart, 10), 1.88, 2.62);
  const Words close{spoken("A", 1.0, 1.5), spoken(" B", 1.6, 2.0)};
  expectRange(TranscriptEditPlanner::cutRange(0, 0, close, 10), 0.88, 1.55);
  expectRange(TranscriptEditPlanner::cutRange(0, 0, Words{spoken("A", 0.125, 0.5)}, 0.625), 0.0625, 0.5625);
  const Words overlapping{spoken("A", 1.0, 1.5), spoken(" B", 1.4, 2.0)};
  expectRange(TranscriptEditPlanner::cutRange(1, 1, overlapping, 10), 1.4, 2.12);
  const Words five(5, spoken("w", 1, 2));
  EXPECT_FALSE(TranscriptEditPlanner::cutRange(3, 5, five, 10));
  EXPECT_FALSE(TranscriptEditPlanner::cutRange(-1, 0, five, 10));
  const Words late{spoken("A", 8.0, 9.0), spoken(" B", 11.0, 11.5)};
  EXPECT_FALSE(TranscriptEditPlanner::cutRange(1, 1, late, 10));
}

TEST(TranscriptCuts, FillersAndSilences) {
  const Words words{spoken("So", 0.5, 0.8), spoken(" um,", 1.0, 1.3), spoken(" uh", 1.3, 1.6), spoken(" yes", 3.0, 3.5)};
  EXPECT_EQ(TranscriptEditPlanner::fillerIndices(words), (std::vector<int>{1, 2}));
  const auto fillers = TranscriptEditPlanner::fillerCutRanges(words, 6);
  ASSERT_EQ(fillers.size(), 2u);
  EXPECT_NEAR(fillers[0].lower, 0.9, 1e-9);
  EXPECT_NEAR(fillers[0].upper, 1.3, 1e-9);
  EXPECT_NEAR(fillers[1].lower, 1.3, 1e-9);

  const Words sparse{spoken("a", 0.5, 1.0), spoken(" b", 3.0, 3.5)};
  const auto silences = TranscriptEditPlanner::silenceCutRanges(sparse, 6.0);
  ASSERT_EQ(silences.size(), 2u);
  expectRange(silences[0], 1.35, 2.65);
  expectRange(silences[1], 3.85, 5.65);
  EXPECT_TRUE(TranscriptEditPlanner::silenceCutRanges(Words{spoken("a", 0, 1), spoken("b", 2, 3)}, 3).empty());
  expectRange(TranscriptEditPlanner::silenceCutRanges(Words{spoken("a", 0, 2), spoken("b", 3.25, 4)}, 4).front(), 2.35,
              2.9);
  EXPECT_TRUE(TranscriptEditPlanner::silenceCutRanges(Words{spoken("a", 0, 5), spoken("b", 1, 2)}, 5).empty());
  EXPECT_TRUE(TranscriptEditPlanner::silenceCutRanges({}, 10).empty());
  EXPECT_TRUE(TranscriptEditPlanner::silenceCutRanges(sparse, 0).empty());

  // The ranges cut the clip timeline as planned.
  const RecordingClipTimeline whole{{{QUuid::createUuid(), 0, 6, 1}}};
  const auto cut = whole.removingSourceRanges(silences);
  ASSERT_TRUE(cut);
  EXPECT_NEAR(cut->duration(), 6 - 1.3 - 1.8, 1e-9);
}

TEST(TranscriptWordJson, AllKeysRequired) {
  JsonReader reader;
  const auto word = spoken(" hello,", 1.25, 1.75);
  EXPECT_EQ(RecordingTranscriptWord::fromJson(word.toJson(), reader), word);
  EXPECT_FALSE(RecordingTranscriptWord::fromJson(QJsonObject{{"text", "a"}, {"start", 1}}, reader));
  EXPECT_FALSE(RecordingTranscriptWord::fromJson(QJsonObject{{"text", 1}, {"start", 1}, {"end", 2}}, reader));
}

}  // namespace
