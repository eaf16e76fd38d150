#pragma once

#include "studio/lanes/RecordingClipTimeline.h"
#include "studio/transcription/RecordingTranscriptWord.h"

#include <optional>
#include <vector>

// Plans cuts from a transcript: selected words, filler words and long
// silences become source ranges for RecordingClipTimeline::removingSourceRanges.
// Pure; any thread.
namespace TranscriptEditPlanner {

using Range = RecordingClipTimeline::Range;

[[nodiscard]] bool isFiller(const RecordingTranscriptWord &word);
[[nodiscard]] std::vector<int> fillerIndices(const std::vector<RecordingTranscriptWord> &words);
// Removes words first ... last with at most 0.12 s (and at most half) of the pause on each side.
[[nodiscard]] std::optional<Range> cutRange(int first, int last, const std::vector<RecordingTranscriptWord> &words,
                                            double sourceDuration);
[[nodiscard]] std::vector<Range> fillerCutRanges(const std::vector<RecordingTranscriptWord> &words,
                                                 double sourceDuration);
// Pauses longer than 1.1 s, keeping 0.35 s of silence at each end.
[[nodiscard]] std::vector<Range> silenceCutRanges(const std::vector<RecordingTranscriptWord> &words,
                                                  double sourceDuration);

}  // namespace TranscriptEditPlanner
