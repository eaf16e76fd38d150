#include "RecordingClipTimeline.h"

#include "platform/JsonCoding.h"
#include "platform/JsonReader.h"
#include "studio/lanes/StudioLaneJson.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double clampSpeed(double speed) {
  if (!std::isfinite(speed)) return 1;
  return std::clamp(speed, 1.0, 8.0);
}

QString clipKey(const char *name) { return QString::fromLatin1(name); }

}  // namespace

const std::vector<double> RecordingClipSegment::speedPresets{1, 1.5, 2, 3, 4, 8};

double RecordingClipSegment::sourceLength() const { return std::max(0.0, sourceEnd - sourceStart); }

double RecordingClipSegment::editorLength() const { return sourceLength() / std::max(1.0, speed); }

QString RecordingClipSegment::speedTitle(double speed) {
  const double rounded = std::round(speed * 100) / 100;
  QString text;
  if (rounded == std::floor(rounded) && std::abs(rounded) < 1e15)
    text = QString::number(qint64(rounded));
  else
    text = QString::asprintf("%g", rounded);
  return text + QChar(0x00D7);
}

QJsonObject RecordingClipSegment::toJson() const {
  return {{clipKey("id"), JsonCoding::uuidString(id)},
          {clipKey("sourceStart"), sourceStart},
          {clipKey("sourceEnd"), sourceEnd},
          {clipKey("speed"), speed}};
}

std::optional<RecordingClipSegment> RecordingClipSegment::fromJson(const QJsonValue &value, JsonReader &reader,
                                                                   const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  RecordingClipSegment segment;
  if (!StudioLaneJson::readIdentifier(reader, *object, path, segment.id)) return std::nullopt;
  const auto bound = [&](const char *key, const char *older) -> std::optional<double> {
    const QString name = JsonReader::isAbsent(*object, clipKey(key)) ? clipKey(older) : clipKey(key);
    return reader.number(*object, name, path);
  };
  const auto start = bound("sourceStart", "start");
  if (!start) return std::nullopt;
  const auto end = bound("sourceEnd", "end");
  if (!end) return std::nullopt;
  segment.sourceStart = *start;
  segment.sourceEnd = *end;
  if (!StudioLaneJson::readOptionalNumbers(reader, *object, path, {{"speed", &segment.speed}})) return std::nullopt;
  return segment;
}

RecordingClipTimeline RecordingClipTimeline::normalized(double sourceDuration) const {
  const double d = std::isfinite(sourceDuration) ? std::max(0.0, sourceDuration) : 0.0;
  std::vector<RecordingClipSegment> kept;
  kept.reserve(segments.size());
  for (const RecordingClipSegment &segment : segments) {
    const double start = std::min(d, std::max(0.0, segment.sourceStart));
    const double end = std::min(d, std::max(start, segment.sourceEnd));
    // NaN bounds fall out here too: comparisons with NaN are false.
    if (!(end - start >= kShortestClip)) continue;
    RecordingClipSegment clip = segment;
    clip.sourceStart = start;
    clip.sourceEnd = end;
    clip.speed = clampSpeed(segment.speed);
    const bool taken = std::any_of(kept.begin(), kept.end(), [&](const auto &other) { return other.id == clip.id; });
    if (taken || clip.id.isNull()) clip.id = QUuid::createUuid();
    kept.push_back(clip);
  }
  std::stable_sort(kept.begin(), kept.end(), [](const RecordingClipSegment &a, const RecordingClipSegment &b) {
    if (std::abs(a.sourceStart - b.sourceStart) > kTolerance) return a.sourceStart < b.sourceStart;
    return a.sourceEnd < b.sourceEnd;
  });
  RecordingClipTimeline result;
  double floor = 0;
  for (RecordingClipSegment clip : kept) {
    clip.sourceStart = std::max(clip.sourceStart, floor);
    if (clip.sourceEnd - clip.sourceStart < kShortestClip) continue;
    floor = clip.sourceEnd;
    result.segments.push_back(clip);
  }
  if (result.segments.empty() && d > 0) result.segments.push_back({QUuid::createUuid(), 0, d, 1});
  return result;
}

double RecordingClipTimeline::duration() const {
  double total = 0;
  for (const RecordingClipSegment &segment : segments) total += segment.editorLength();
  return total;
}

std::optional<RecordingClipTimeline::Location> RecordingClipTimeline::location(double editorTime) const {
  const double total = duration();
  if (segments.empty() || !(total > 0)) return std::nullopt;
  const double t = std::clamp(std::isnan(editorTime) ? 0.0 : editorTime, 0.0, total);
  double editorStart = 0;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const RecordingClipSegment &segment = segments[i];
    const double length = segment.editorLength();
    if (t < editorStart + length || i + 1 == segments.size()) {
      const double offset = std::min(length, std::max(0.0, t - editorStart));
      return Location{int(i), segment.id, editorStart, offset,
                      segment.sourceStart + std::min(segment.sourceLength(), offset * segment.speed)};
    }
    editorStart += length;
  }
  return std::nullopt;
}

std::optional<double> RecordingClipTimeline::editorTime(double sourceTime) const {
  double editorStart = 0;
  for (const RecordingClipSegment &segment : segments) {
    if (segment.sourceStart - kTolerance <= sourceTime && sourceTime <= segment.sourceEnd + kTolerance)
      return editorStart + std::clamp(sourceTime - segment.sourceStart, 0.0, segment.sourceLength()) / segment.speed;
    editorStart += segment.editorLength();
  }
  return std::nullopt;
}

std::optional<RecordingClipTimeline::Range> RecordingClipTimeline::editorRange(const QUuid &segmentID) const {
  double editorStart = 0;
  for (const RecordingClipSegment &segment : segments) {
    if (segment.id == segmentID) return Range{editorStart, editorStart + segment.editorLength()};
    editorStart += segment.editorLength();
  }
  return std::nullopt;
}

std::vector<RecordingClipTimeline::Slice> RecordingClipTimeline::slices(double sourceStart, double sourceEnd) const {
  std::vector<Slice> result;
  if (!(sourceEnd > sourceStart)) return result;
  double editorStart = 0;
  for (const RecordingClipSegment &segment : segments) {
    const double lo = std::max(sourceStart, segment.sourceStart);
    const double hi = std::min(sourceEnd, segment.sourceEnd);
    if (hi > lo)
      result.push_back({segment.id, lo, hi, editorStart + (lo - segment.sourceStart) / segment.speed,
                        editorStart + (hi - segment.sourceStart) / segment.speed});
    editorStart += segment.editorLength();
  }
  return result;
}

std::optional<RecordingClipTimeline::Split> RecordingClipTimeline::split(double editorTime) const {
  const auto at = location(editorTime);
  if (!at) return std::nullopt;
  const RecordingClipSegment &segment = segments[std::size_t(at->segmentIndex)];
  const double s = at->sourceTime;
  if (s - segment.sourceStart < kShortestClip || segment.sourceEnd - s < kShortestClip) return std::nullopt;
  RecordingClipSegment left = segment;
  left.sourceEnd = s;
  RecordingClipSegment right{QUuid::createUuid(), s, segment.sourceEnd, segment.speed};
  Split result{*this, right.id};
  auto &parts = result.timeline.segments;
  parts[std::size_t(at->segmentIndex)] = left;
  parts.insert(parts.begin() + at->segmentIndex + 1, right);
  return result;
}

RecordingClipTimeline RecordingClipTimeline::replacing(const RecordingClipSegment &segment) const {
  RecordingClipTimeline result = *this;
  const int index = indexOf(segment.id);
  if (index >= 0) result.segments[std::size_t(index)] = segment;
  return result;
}

std::optional<RecordingClipTimeline> RecordingClipTimeline::deleting(const QUuid &segmentID) const {
  if (segments.size() < 2 || indexOf(segmentID) < 0) return std::nullopt;
  RecordingClipTimeline result;
  double remaining = 0;
  for (const RecordingClipSegment &segment : segments) {
    if (segment.id == segmentID) continue;
    result.segments.push_back(segment);
    remaining += segment.sourceLength();
  }
  if (remaining < kShortestClip) return std::nullopt;
  return result;
}

std::optional<RecordingClipTimeline> RecordingClipTimeline::removingSourceRanges(const std::vector<Range> &ranges) const {
  const std::vector<Range> merged = mergedRanges(ranges);
  if (merged.empty()) return *this;
  RecordingClipTimeline result;
  for (const RecordingClipSegment &segment : segments) {
    std::vector<Range> pieces;
    double cursor = segment.sourceStart;
    for (const Range &range : merged) {
      if (!(segment.sourceStart < range.upper && range.lower < segment.sourceEnd)) continue;
      if (cursor < range.lower) pieces.push_back({cursor, range.lower});
      cursor = std::max(cursor, range.upper);
    }
    if (cursor < segment.sourceEnd) pieces.push_back({cursor, segment.sourceEnd});
    bool first = true;
    for (const Range &piece : pieces) {
      if (piece.upper - piece.lower < kShortestClip) continue;
      result.segments.push_back({first ? segment.id : QUuid::createUuid(), piece.lower, piece.upper, segment.speed});
      first = false;
    }
  }
  if (result.segments.empty()) return std::nullopt;
  return result;
}

bool RecordingClipTimeline::isUnedited(double sourceDuration) const {
  if (segments.size() != 1) return false;
  const RecordingClipSegment &only = segments.front();
  return std::abs(only.sourceStart) < kTolerance && std::abs(only.sourceEnd - sourceDuration) < kTolerance &&
         std::abs(only.speed - 1) < kTolerance;
}

int RecordingClipTimeline::indexOf(const QUuid &segmentID) const {
  for (std::size_t i = 0; i < segments.size(); ++i)
    if (segments[i].id == segmentID) return int(i);
  return -1;
}

RecordingClipTimeline RecordingClipTimeline::legacyTrim(std::optional<double> start, std::optional<double> end,
                                                        double sourceDuration) {
  const double total = std::isfinite(sourceDuration) ? std::max(0.0, sourceDuration) : 0.0;
  double a = std::min(total, std::max(0.0, start.value_or(0)));
  double b = std::min(total, std::max(a, end.value_or(total)));
  if (!(b - a >= kShortestClip)) {
    if (!(total > 0)) return {};
    a = 0;
    b = total;
  }
  return RecordingClipTimeline{{{QUuid::createUuid(), a, b, 1}}};
}

std::vector<RecordingClipTimeline::Range> RecordingClipTimeline::mergedRanges(std::vector<Range> ranges) {
  std::erase_if(ranges, [](const Range &range) {
    return !std::isfinite(range.lower) || !std::isfinite(range.upper) || !(range.lower < range.upper);
  });
  std::stable_sort(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) { return a.lower < b.lower; });
  std::vector<Range> merged;
  for (const Range &range : ranges) {
    if (!merged.empty() && range.lower <= merged.back().upper)
      merged.back().upper = std::max(merged.back().upper, range.upper);
    else
      merged.push_back(range);
  }
  return merged;
}

std::vector<EditedSegment> RecordingClipTimeline::editedSegments() const {
  const auto micros = [](double seconds) { return MovieMicros(std::llround(seconds * 1e6)); };
  std::vector<EditedSegment> result;
  result.reserve(segments.size());
  for (const RecordingClipSegment &segment : segments)
    result.push_back({micros(segment.sourceStart), micros(segment.sourceEnd), segment.speed});
  return result;
}

QJsonArray RecordingClipTimeline::segmentsJson() const {
  QJsonArray array;
  for (const RecordingClipSegment &segment : segments) array.append(segment.toJson());
  return array;
}

QJsonObject RecordingClipTimeline::toJson() const { return {{clipKey("segments"), segmentsJson()}}; }

Result<RecordingClipTimeline> RecordingClipTimeline::fromJson(const QJsonValue &value) {
  JsonReader reader;
  return reader.result([&]() -> std::optional<RecordingClipTimeline> {
    const auto object = reader.object(value, {});
    if (!object) return std::nullopt;
    const auto array = reader.array(*object, clipKey("segments"), {});
    if (!array) return std::nullopt;
    RecordingClipTimeline timeline;
    for (qsizetype i = 0; i < array->size(); ++i) {
      auto segment =
          RecordingClipSegment::fromJson(array->at(i), reader, JsonReader::element(QStringLiteral("segments"), i));
      if (!segment) return std::nullopt;
      timeline.segments.push_back(*segment);
    }
    return timeline;
  }());
}
