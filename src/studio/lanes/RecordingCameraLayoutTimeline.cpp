#include "RecordingCameraLayoutTimeline.h"

#include "platform/JsonCoding.h"
#include "platform/JsonReader.h"

#include <algorithm>
#include <limits>

namespace {
QString cueKey(const char *name) { return QString::fromLatin1(name); }
}  // namespace

QJsonObject RecordingCameraLayoutCue::toJson() const {
  return {{cueKey("id"), JsonCoding::uuidString(id)},
          {cueKey("start"), start},
          {cueKey("end"), end},
          {cueKey("layout"), layout.toJson()}};
}

std::optional<RecordingCameraLayoutCue> RecordingCameraLayoutCue::fromJson(const QJsonValue &value,
                                                                           JsonReader &reader, const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  RecordingCameraLayoutCue cue;
  const auto idText = reader.string(*object, cueKey("id"), path);
  if (!idText) return std::nullopt;
  const auto id = JsonCoding::uuid(*idText);
  if (!id) {
    reader.fail(JsonDecodeError::dataCorrupted, JsonReader::member(path, cueKey("id")),
                QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    return std::nullopt;
  }
  cue.id = *id;
  if (!reader.readNumbers(*object, path, {{"start", &cue.start}, {"end", &cue.end}})) return std::nullopt;
  const auto layoutValue = reader.required(*object, cueKey("layout"), path);
  if (!layoutValue) return std::nullopt;
  const auto layout = RecordingCameraLayout::fromJson(*layoutValue, reader, JsonReader::member(path, cueKey("layout")));
  if (!layout) return std::nullopt;
  cue.layout = *layout;
  return cue;
}

std::vector<RecordingCameraLayoutTimelineBlock> RecordingCameraLayoutTimeline::blocks(
    const std::vector<RecordingCameraLayoutCue> &cues, const RecordingClipTimeline &clipTimeline) {
  std::vector<RecordingCameraLayoutTimelineBlock> result;
  for (const RecordingCameraLayoutCue &cue : cues) {
    if (!(cue.start < cue.end)) continue;
    const auto slices = clipTimeline.slices(cue.start, cue.end);
    if (slices.empty()) continue;
    result.push_back({cue, slices.front().editorStart, slices.back().editorEnd});
  }
  std::stable_sort(result.begin(), result.end(),
                   [](const auto &a, const auto &b) { return a.editorStart < b.editorStart; });
  return result;
}

RecordingCameraLayoutTimeline RecordingCameraLayoutTimeline::build(
    const RecordingCameraLayout &defaultLayout, const std::vector<RecordingCameraLayoutTimelineBlock> &blocks) {
  struct Point {
    double time;
    RecordingCameraLayout layout;
  };
  RecordingCameraLayoutTimeline timeline{defaultLayout, {}};
  std::vector<Point> points;
  double cursor = 0;
  bool taken = false;
  for (const auto &block : blocks) {
    double s = block.editorStart;
    const double e = block.editorEnd;
    if (e <= s) continue;
    s = std::max(s, cursor);
    if (e <= s) continue;
    if (taken && s > cursor) points.push_back({cursor, defaultLayout});
    if (!taken && s <= 0.0001)
      timeline.initial = block.cue.layout;
    else
      points.push_back({s, block.cue.layout});
    taken = true;
    cursor = e;
  }
  if (taken) points.push_back({cursor, defaultLayout});

  RecordingCameraLayout previous = timeline.initial;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i].layout == previous) continue;
    const double next = i + 1 < points.size() ? points[i + 1].time : std::numeric_limits<double>::infinity();
    const double duration = std::max(0.0, std::min(kBlendDuration, next - points[i].time));
    timeline.changes.push_back({points[i].time, previous, points[i].layout, duration});
    previous = points[i].layout;
  }
  return timeline;
}

RecordingCameraLayoutTimeline::State RecordingCameraLayoutTimeline::state(double editorTime) const {
  const auto after = std::upper_bound(changes.begin(), changes.end(), editorTime,
                                      [](double t, const Change &change) { return t < change.time; });
  if (after == changes.begin()) return State::settled(initial);
  const Change &change = *(after - 1);
  const double elapsed = editorTime - change.time;
  // The nanosecond of slack keeps t = time + duration settled despite rounding.
  if (change.duration > 0 && elapsed < change.duration - 1e-9)
    return State::transition(change.from, change.to, elapsed / change.duration);
  return State::settled(change.to);
}

std::vector<RecordingCameraLayout> RecordingCameraLayoutTimeline::layouts() const {
  std::vector<RecordingCameraLayout> result{initial};
  for (const Change &change : changes) result.push_back(change.to);
  return result;
}

bool RecordingCameraLayoutTimeline::usesCamera() const {
  if (initial.kind != RecordingCameraLayout::Kind::screen) return true;
  return std::any_of(changes.begin(), changes.end(),
                     [](const Change &c) { return c.to.kind != RecordingCameraLayout::Kind::screen; });
}

bool RecordingCameraLayoutTimeline::usesCutout() const {
  if (initial.kind == RecordingCameraLayout::Kind::cutout) return true;
  return std::any_of(changes.begin(), changes.end(),
                     [](const Change &c) { return c.to.kind == RecordingCameraLayout::Kind::cutout; });
}
