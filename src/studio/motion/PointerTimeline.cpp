#include "PointerTimeline.h"

#include "recording/PointerStreamSanitizer.h"
#include "studio/lanes/RecordingClipTimeline.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

namespace {

constexpr double kPointerStep = 1.0 / 120.0;
constexpr double kPressEffectLength = 0.4;

struct PointerPressInterval {
  double start;
  double end;
};

struct EditedPointerEvent {
  PointerStreamEvent event;
  bool boundarySeed;
  int order;
};

double segmentEditorLength(const RecordingClipSegment &segment) {
  return std::max(0.0, segment.sourceEnd - segment.sourceStart) / std::max(1.0, segment.speed);
}

std::vector<PointerStreamEvent> timelineSamples(const std::vector<PointerStreamEvent> &events,
                                                const RecordingClipTimeline *clips) {
  if (!clips) return events;
  if (events.empty() || clips->segments.empty()) return {};
  std::vector<EditedPointerEvent> edited;
  for (std::size_t i = 0; i < events.size(); ++i) {
    double editorStart = 0;
    for (const RecordingClipSegment &segment : clips->segments) {
      const PointerStreamEvent &event = events[i];
      if (segment.sourceStart <= event.time && event.time < segment.sourceEnd) {
        PointerStreamEvent mapped = event;
        mapped.time = editorStart + (event.time - segment.sourceStart) / std::max(1.0, segment.speed);
        edited.push_back({mapped, false, int(i)});
        break;
      }
      editorStart += segmentEditorLength(segment);
    }
  }
  double editorStart = 0;
  for (std::size_t n = 0; n < clips->segments.size(); ++n) {
    const RecordingClipSegment &segment = clips->segments[n];
    const auto after = std::upper_bound(events.begin(), events.end(), segment.sourceStart,
                                        [](double t, const PointerStreamEvent &e) { return t < e.time; });
    PointerStreamEvent seed = after == events.begin() ? events.front() : *(after - 1);
    seed.time = editorStart;
    seed.kind = PointerStreamEvent::Kind::travel;
    seed.button.reset();
    edited.push_back({seed, true, int(n)});
    editorStart += segmentEditorLength(segment);
  }
  std::stable_sort(edited.begin(), edited.end(), [](const auto &a, const auto &b) {
    if (a.event.time != b.event.time) return a.event.time < b.event.time;
    if (a.boundarySeed != b.boundarySeed) return a.boundarySeed;
    return a.order < b.order;
  });
  std::vector<PointerStreamEvent> result;
  result.reserve(edited.size());
  for (auto &e : edited) result.push_back(std::move(e.event));
  return result;
}

std::vector<PointerPressInterval> pressIntervals(const std::vector<PointerStreamEvent> &events, double duration) {
  std::map<qint64, std::deque<double>> open;
  std::vector<PointerPressInterval> intervals;
  for (const PointerStreamEvent &event : events) {
    const qint64 button = event.button.value_or(0);
    if (event.kind == PointerStreamEvent::Kind::press) {
      open[button].push_back(event.time);
    } else if (event.kind == PointerStreamEvent::Kind::release) {
      auto &queue = open[button];
      if (queue.empty()) continue;
      const double pressed = queue.front();
      queue.pop_front();
      intervals.push_back({std::max(0.0, pressed - 0.13), std::min(duration, std::max(event.time, pressed))});
    }
  }
  for (const auto &[button, queue] : open)
    for (const double pressed : queue)
      intervals.push_back({std::max(0.0, pressed - 0.13), std::min(duration, pressed + 0.15)});
  std::sort(intervals.begin(), intervals.end(), [](const auto &a, const auto &b) {
    return a.start != b.start ? a.start < b.start : a.end < b.end;
  });
  std::vector<PointerPressInterval> merged;
  for (const auto &interval : intervals) {
    if (!merged.empty() && interval.start <= merged.back().end)
      merged.back().end = std::max(merged.back().end, interval.end);
    else
      merged.push_back(interval);
  }
  return merged;
}

struct PointerSpringParameters {
  double stiffness, damping, mass;
};

void pointerPositionStep(double &value, double &velocity, double target, const PointerSpringParameters &p) {
  const double naturalRate = std::sqrt(p.stiffness / p.mass);
  const double critical = 2 * std::sqrt(p.stiffness * p.mass);
  double remaining = kPointerStep;
  while (remaining > 0) {
    const double dt = std::min(0.001, remaining);
    const double d = target - value;
    const double damping =
        velocity * d > 0 && std::abs(velocity) > std::abs(d) * naturalRate ? std::max(p.damping, critical) : p.damping;
    velocity += (d * p.stiffness - damping * velocity) / p.mass * dt;
    value += dt * velocity;
    remaining -= dt;
  }
}

void pointerLookStep(double &value, double &velocity, double target) {
  velocity += ((target - value) * 300 - velocity * 30) / 0.3 * kPointerStep;
  value += velocity * kPointerStep;
}

bool isMovement(const PointerStreamEvent &e) {
  return e.kind == PointerStreamEvent::Kind::travel || e.kind == PointerStreamEvent::Kind::drag;
}

}  // namespace

PointerTimeline PointerTimeline::build(const Inputs &inputs) {
  double duration = inputs.duration;
  if (!std::isfinite(duration) || !(duration > 0) || !inputs.capture) return empty();
  if (inputs.clipTimeline) {
    duration = 0;
    for (const auto &segment : inputs.clipTimeline->segments) duration += segmentEditorLength(segment);
    if (!std::isfinite(duration) || !(duration > 0)) return empty();
  }
  const double width = inputs.recordingSizeInPoints.width() > 0 ? inputs.recordingSizeInPoints.width() : 1000;
  const double height = inputs.recordingSizeInPoints.height() > 0 ? inputs.recordingSizeInPoints.height() : 1000;
  const PointerStream stream = PointerStreamSanitizer::sanitize(*inputs.capture, {QSizeF(width, height), 1, 0.25});
  std::vector<PointerStreamEvent> kept;
  for (const auto &event : stream.samples)
    if (std::isfinite(event.time) && std::isfinite(event.x) && std::isfinite(event.y)) kept.push_back(event);
  const std::vector<PointerStreamEvent> events = timelineSamples(kept, inputs.clipTimeline);
  if (events.empty()) return empty();

  std::vector<const PointerStreamEvent *> presses, movements;
  for (const auto &event : events) {
    if (event.kind == PointerStreamEvent::Kind::press) presses.push_back(&event);
    if (isMovement(event)) movements.push_back(&event);
  }
  const auto intervals = pressIntervals(events, duration);

  PointerTimeline timeline;
  timeline.m_duration = duration;
  timeline.m_fallbackArtwork = inputs.fallbackArtwork;
  for (const PointerArtwork &artwork : stream.artwork)
    if (!timeline.m_artworkByID.contains(artwork.artworkID)) timeline.m_artworkByID.insert(artwork.artworkID, artwork);

  const int count = std::max(2, int(std::ceil(120 * duration)) + 1);
  std::vector<PointerFrame> frames;
  frames.reserve(std::size_t(count));
  double x = events.front().x, y = events.front().y, vx = 0, vy = 0;
  double magnification = 1, opacity = 1, blur = 0, vm = 0, vo = 0, vb = 0;
  std::size_t eventCursor = 0, pressCursor = 0, movementCursor = 0, intervalCursor = 0;
  const bool hides = inputs.hideAfterInactivity && *inputs.hideAfterInactivity > 0;

  for (int i = 0; i < count; ++i) {
    const double t = std::min(duration, i * kPointerStep);
    while (eventCursor + 1 < events.size() && events[eventCursor + 1].time <= t) ++eventCursor;
    const PointerStreamEvent &inForce = events[eventCursor];
    while (pressCursor < presses.size() && presses[pressCursor]->time <= t) ++pressCursor;
    const PointerStreamEvent *nextPress = pressCursor < presses.size() ? presses[pressCursor] : nullptr;
    const PointerStreamEvent *lastPress = pressCursor > 0 ? presses[pressCursor - 1] : nullptr;

    QPointF target(inForce.x, inForce.y);
    bool near = false;
    if (nextPress && nextPress->time - t <= 0.5) {
      target = QPointF(nextPress->x, nextPress->y);
      near = nextPress->time - t <= 0.175;
    }
    const PointerSpringParameters parameters = inForce.kind == PointerStreamEvent::Kind::drag ? PointerSpringParameters{1000, 40, 1}
                                               : near ? PointerSpringParameters{538, 40, 1}
                                                      : PointerSpringParameters{470, 70, 3};
    pointerPositionStep(x, vx, target.x(), parameters);
    pointerPositionStep(y, vy, target.y(), parameters);

    while (intervalCursor < intervals.size() && intervals[intervalCursor].end < t) ++intervalCursor;
    const bool held = intervalCursor < intervals.size() && intervals[intervalCursor].start <= t;

    while (movementCursor < movements.size() && movements[movementCursor]->time <= t) ++movementCursor;
    bool hidden = false;
    if (hides && movementCursor > 0) {
      const double idle = t - movements[movementCursor - 1]->time;
      const bool nextSoon = movementCursor < movements.size() && movements[movementCursor]->time - t <= 0.25;
      hidden = idle > *inputs.hideAfterInactivity && !nextSoon;
    }
    pointerLookStep(magnification, vm, hidden ? (held ? 0.64 : 0.8) : (held ? 0.8 : 1.0));
    pointerLookStep(opacity, vo, hidden ? 0 : 1);
    pointerLookStep(blur, vb, hidden ? 5 : 0);

    PointerFrame frame;
    frame.location = QPointF(x, y);
    frame.artworkID = inForce.artworkID;
    frame.magnification = magnification;
    frame.opacity = std::clamp(opacity, 0.0, 1.0);
    frame.blurRadius = std::max(0.0, blur);
    if (lastPress && t - lastPress->time <= kPressEffectLength)
      frame.press = PointerPressFrame{{lastPress->x, lastPress->y},
                                      std::clamp((t - lastPress->time) / kPressEffectLength, 0.0, 1.0)};
    frames.push_back(std::move(frame));
  }

  const double recordedWidth = inputs.recordingSizeInPoints.width() > 0 ? inputs.recordingSizeInPoints.width() : 1000;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const std::size_t j = i >= 48 ? i - 48 : 0;
    const double travel = frames[i].location.x() - frames[j].location.x();
    frames[i].tiltDegrees = std::clamp(travel * std::max(1.0, recordedWidth) * 0.03 * 0.5, -20.0, 20.0);
  }
  timeline.m_frames = std::make_shared<const std::vector<PointerFrame>>(std::move(frames));
  return timeline;
}

const std::vector<PointerFrame> &PointerTimeline::frames() const {
  static const std::vector<PointerFrame> none;
  return m_frames ? *m_frames : none;
}

std::optional<PointerFrame> PointerTimeline::frame(double editorTime) const {
  const std::vector<PointerFrame> &frames = this->frames();
  if (frames.empty()) return std::nullopt;
  if (frames.size() == 1 || !(m_duration > 0)) return frames.front();
  const double p = editorTime <= 0 || std::isnan(editorTime) ? 0 : std::min(m_duration, editorTime) * 120;
  const auto i = std::size_t(p);
  if (i >= frames.size() - 1) return frames.back();
  const double f = p - double(i);
  const PointerFrame &a = frames[i];
  const PointerFrame &b = frames[i + 1];
  auto mix = [f](double u, double v) { return u + (v - u) * f; };
  PointerFrame result;
  result.location = QPointF(mix(a.location.x(), b.location.x()), mix(a.location.y(), b.location.y()));
  result.magnification = mix(a.magnification, b.magnification);
  result.tiltDegrees = mix(a.tiltDegrees, b.tiltDegrees);
  result.opacity = mix(a.opacity, b.opacity);
  result.blurRadius = mix(a.blurRadius, b.blurRadius);
  const PointerFrame &nearer = f < 0.5 ? a : b;
  result.artworkID = nearer.artworkID;
  result.press = nearer.press;
  return result;
}

std::optional<PointerArtwork> PointerTimeline::artwork(const std::optional<QString> &id) const {
  if (!id || m_artworkByID.isEmpty()) return m_fallbackArtwork;
  const auto it = m_artworkByID.constFind(*id);
  if (it == m_artworkByID.constEnd()) return m_fallbackArtwork;
  return *it;
}

QPointF PointerTimeline::normalizedAnchor(const PointerArtwork &artwork) {
  const double x = artwork.referenceSize.width > 1 ? artwork.anchorPoint.x / artwork.referenceSize.width
                                                   : artwork.anchorPoint.x;
  const double y = artwork.referenceSize.height > 1 ? artwork.anchorPoint.y / artwork.referenceSize.height
                                                    : artwork.anchorPoint.y;
  return {std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0)};
}
