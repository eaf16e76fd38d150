#include "SubtitleTimeline.h"

#include "platform/JsonCoding.h"
#include "platform/JsonReader.h"
#include "studio/lanes/StudioLaneJson.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// The number of items whose start is at or before t, in a list sorted by start.
template <typename Item>
std::size_t startedCount(const std::vector<Item> &items, double t) {
  return std::size_t(std::upper_bound(items.begin(), items.end(), t,
                                      [](double time, const Item &item) { return time < item.start; }) -
                     items.begin());
}

}  // namespace

QJsonObject RecordingSubtitleCue::toJson() const {
  return {{QStringLiteral("id"), JsonCoding::uuidString(id)},
          {QStringLiteral("start"), start},
          {QStringLiteral("end"), end},
          {QStringLiteral("text"), text}};
}

std::optional<RecordingSubtitleCue> RecordingSubtitleCue::fromJson(const QJsonValue &value, JsonReader &reader,
                                                                   const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  RecordingSubtitleCue cue;
  if (!StudioLaneJson::readIdentifier(reader, *object, path, cue.id)) return std::nullopt;
  if (!reader.readNumbers(*object, path, {{"start", &cue.start}, {"end", &cue.end}})) return std::nullopt;
  const auto text = reader.string(*object, QStringLiteral("text"), path);
  if (!text) return std::nullopt;
  cue.text = *text;
  return cue;
}

SubtitleTimeline::SubtitleTimeline(std::vector<RecordingSubtitleCue> cues) {
  std::erase_if(cues, [](const RecordingSubtitleCue &cue) {
    return !std::isfinite(cue.start) || !(cue.start < cue.end) || cue.text.isEmpty();
  });
  std::stable_sort(cues.begin(), cues.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
  m_cues = std::move(cues);
}

std::optional<RecordingSubtitleCue> SubtitleTimeline::cue(double sourceTime) const {
  if (!std::isfinite(sourceTime) || m_cues.empty()) return std::nullopt;
  const std::size_t started = startedCount(m_cues, sourceTime);
  if (started == 0) return std::nullopt;
  const RecordingSubtitleCue &candidate = m_cues[started - 1];
  if (!(sourceTime < candidate.end)) return std::nullopt;
  return candidate;
}

KaraokeTimeline::KaraokeTimeline(std::vector<RecordingSubtitleCue> cues, std::vector<RecordingTranscriptWord> words) {
  std::erase_if(cues, [](const auto &cue) { return !std::isfinite(cue.start) || !(cue.start < cue.end); });
  std::stable_sort(cues.begin(), cues.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
  std::stable_sort(words.begin(), words.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
  const std::size_t count = cues.size();
  std::vector<std::vector<RecordingTranscriptWord>> buckets(count);
  std::size_t cursor = 0;
  for (const RecordingTranscriptWord &word : words) {
    while (cursor + 1 < count && word.start >= cues[cursor + 1].start - 0.001) ++cursor;
    if (count > 0) buckets[std::min(cursor, count - 1)].push_back(word);
  }
  static const QRegularExpression whitespace(QStringLiteral("\\s+"));
  for (std::size_t i = 0; i < count; ++i) {
    const auto &bucket = buckets[i];
    if (bucket.empty()) continue;
    const QStringList textWords = cues[i].text.split(whitespace, Qt::SkipEmptyParts);
    if (textWords.isEmpty()) continue;
    const std::size_t m = std::size_t(textWords.size());
    const std::size_t b = bucket.size();
    CueLine line{cues[i].start, cues[i].end, textWords, {}};
    for (std::size_t w = 0; w < m; ++w) {
      const RecordingTranscriptWord &timed = bucket[std::min(w * b / m, b - 1)];
      line.timings.push_back({timed.start, timed.end});
    }
    m_cues.push_back(std::move(line));
  }
}

std::optional<KaraokeTimeline::Line> KaraokeTimeline::line(double sourceTime) const {
  if (!std::isfinite(sourceTime) || m_cues.empty()) return std::nullopt;
  const std::size_t started = startedCount(m_cues, sourceTime);
  if (started == 0) return std::nullopt;
  const CueLine &candidate = m_cues[started - 1];
  if (!(sourceTime < candidate.end)) return std::nullopt;
  Line result{candidate.words, std::nullopt, 0};
  for (int j = int(candidate.timings.size()) - 1; j >= 0; --j) {
    if (candidate.timings[std::size_t(j)].start > sourceTime) continue;
    result.spokenCount = j + 1;
    const bool last = j == int(candidate.timings.size()) - 1;
    if (!(last && sourceTime > candidate.timings[std::size_t(j)].end + 0.25)) result.activeIndex = j;
    break;
  }
  return result;
}

namespace SubtitleBarMetrics {

QColor karaokeAccent() { return QColor::fromRgbF(1.0f, 0.84f, 0.04f, 1.0f); }

double fontSize(QSizeF canvas, double fontScale) {
  const double base = std::min(canvas.width(), canvas.height()) * 0.032;
  const double scale = std::isnan(fontScale) ? 0.6 : std::clamp(fontScale, 0.6, 1.8);
  return std::max(base * scale, 11.0);
}

double maximumTextWidth(QSizeF canvas, double fontSize) {
  return std::max(0.92 * canvas.width() - 1.7 * fontSize, 24.0);
}

QPointF centre(QSizeF canvas, double verticalPosition) {
  const double position = std::isnan(verticalPosition) ? 0.92 : std::clamp(verticalPosition, 0.1, 0.95);
  return {0.5 * canvas.width(), position * canvas.height()};
}

}  // namespace SubtitleBarMetrics
