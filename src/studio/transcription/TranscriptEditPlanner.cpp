#include "TranscriptEditPlanner.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

const QSet<QString> &fillerSpellings() {
  static const QSet<QString> spellings{
      QStringLiteral("um"),  QStringLiteral("umm"), QStringLiteral("ummm"), QStringLiteral("uh"),
      QStringLiteral("uhh"), QStringLiteral("uhhh"), QStringLiteral("uhm"), QStringLiteral("uhmm"),
      QStringLiteral("er"),  QStringLiteral("erm"), QStringLiteral("hmm"),  QStringLiteral("hm"),
      QStringLiteral("hmmm"), QStringLiteral("mhm"), QStringLiteral("mmm")};
  return spellings;
}

}  // namespace

namespace TranscriptEditPlanner {

bool isFiller(const RecordingTranscriptWord &word) {
  QString letters;
  for (const QChar c : word.text.trimmed().toLower())
    if (c.isLetter()) letters.append(c);
  return fillerSpellings().contains(letters);
}

std::vector<int> fillerIndices(const std::vector<RecordingTranscriptWord> &words) {
  std::vector<int> result;
  for (std::size_t i = 0; i < words.size(); ++i)
    if (isFiller(words[i])) result.push_back(int(i));
  return result;
}

std::optional<Range> cutRange(int first, int last, const std::vector<RecordingTranscriptWord> &words,
                              double sourceDuration) {
  if (first < 0 || last >= int(words.size()) || first > last) return std::nullopt;
  const double start = words[std::size_t(first)].start;
  const double end = words[std::size_t(last)].end;
  const double previousEnd = first > 0 ? words[std::size_t(first - 1)].end : 0.0;
  const double nextStart = std::size_t(last + 1) < words.size() ? words[std::size_t(last + 1)].start : sourceDuration;
  const double gapBefore = start - previousEnd;
  const double gapAfter = nextStart - end;
  double lower = gapBefore >= 0 ? start - std::min(gapBefore / 2, 0.12) : start;
  double upper = gapAfter >= 0 ? end + std::min(gapAfter / 2, 0.12) : end;
  lower = std::max(lower, 0.0);
  upper = std::min(upper, sourceDuration);
  if (!(upper > lower)) return std::nullopt;
  return Range{lower, upper};
}

std::vector<Range> fillerCutRanges(const std::vector<RecordingTranscriptWord> &words, double sourceDuration) {
  std::vector<Range> result;
  for (int index : fillerIndices(words))
    if (const auto range = cutRange(index, index, words, sourceDuration)) result.push_back(*range);
  return result;
}

std::vector<Range> silenceCutRanges(const std::vector<RecordingTranscriptWord> &words, double sourceDuration) {
  if (words.empty() || !(sourceDuration > 0)) return {};
  std::vector<RecordingTranscriptWord> sorted = words;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
  std::vector<Range> pauses;
  double covered = 0;
  for (const RecordingTranscriptWord &word : sorted) {
    if (word.start > covered) pauses.push_back({covered, word.start});
    covered = std::max(covered, word.end);
  }
  if (sourceDuration > covered) pauses.push_back({covered, sourceDuration});
  std::vector<Range> result;
  for (const Range &pause : pauses)
    if (pause.upper - pause.lower > 1.1) result.push_back({pause.lower + 0.35, pause.upper - 0.35});
  return result;
}

}  // namespace TranscriptEditPlanner
