#include "ViewportTimeline.h"

#include "recording/PointerCaptureFile.h"
#include "studio/lanes/RecordingClipTimeline.h"
#include "studio/motion/StudioSpring.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

enum class ViewportSampleKind { travel, press, release };

struct ViewportPointerSample {
  double time = 0;
  QPointF point;
  ViewportSampleKind kind = ViewportSampleKind::travel;
};

struct ViewportActivityGroup {
  double minX, maxX, minY, maxY;
  double firstTime;
  std::optional<double> firstPressTime;
};

struct ViewportActivityTarget {
  double activationTime = 0;
  QPointF point;
};

bool usablePointerPosition(double time, double x, double y) {
  return std::isfinite(time) && std::isfinite(x) && std::isfinite(y) && x >= 0 && x <= 1 && y >= 0 && y <= 1;
}

std::vector<ViewportPointerSample> mergedPointerSamples(const PointerCaptureFile *capture) {
  std::vector<ViewportPointerSample> samples;
  if (!capture) return samples;
  for (const PointerTravelSample &sample : capture->travel)
    if (usablePointerPosition(sample.time, sample.x, sample.y))
      samples.push_back({sample.time, {sample.x, sample.y}, ViewportSampleKind::travel});
  for (const PointerPressEvent &press : capture->presses)
    if (usablePointerPosition(press.time, press.x, press.y))
      samples.push_back({press.time, {press.x, press.y},
                         press.phase == PointerPressEvent::PressPhase::down ? ViewportSampleKind::press
                                                                            : ViewportSampleKind::release});
  std::stable_sort(samples.begin(), samples.end(), [](const auto &a, const auto &b) {
    if (a.time != b.time) return a.time < b.time;
    return a.kind == ViewportSampleKind::travel && b.kind != ViewportSampleKind::travel;
  });
  return samples;
}

int cuePriority(const ZoomCue &cue) {
  if (cue.isImplicit) return 0;
  switch (cue.anchorMode) {
    case ZoomAnchorMode::pointerAnchor: return 1;
    case ZoomAnchorMode::smartAnchor: return 2;
    case ZoomAnchorMode::pinnedAnchor: return 3;
  }
  return 0;
}

const ZoomCue *activeCue(double sourceTime, const std::vector<ZoomCue> &cues) {
  const ZoomCue *best = nullptr;
  for (const ZoomCue &cue : cues) {
    if (!cue.isEnabled || !(cue.start <= sourceTime && sourceTime <= cue.end)) continue;
    // Later in the list wins ties, so compare with >=.
    if (!best || cuePriority(cue) > cuePriority(*best) ||
        (cuePriority(cue) == cuePriority(*best) && cue.start >= best->start))
      best = &cue;
  }
  return best;
}

std::vector<ViewportActivityTarget> activityTargets(double start, double end, double zoom,
                                                    const std::vector<ViewportPointerSample> &samples,
                                                    QSizeF visible, bool prefersPressGroups) {
  std::vector<ViewportPointerSample> taken;
  for (const auto &sample : samples)
    if (start <= sample.time && sample.time <= end) taken.push_back(sample);
  if (taken.empty()) {
    const auto after = std::find_if(samples.begin(), samples.end(), [&](const auto &s) { return s.time >= start; });
    if (after != samples.begin()) {
      taken.push_back(*(after - 1));
    } else {
      const auto later = std::find_if(samples.begin(), samples.end(), [&](const auto &s) { return s.time > start; });
      if (later == samples.end()) return {};
      taken.push_back(*later);
    }
  }
  const double widthLimit = visible.width() * 0.5 / std::max(1.0, zoom);
  const double heightLimit = visible.height() * 0.7 / std::max(1.0, zoom);
  std::vector<ViewportActivityGroup> groups;
  auto open = [&](const ViewportPointerSample &s) {
    groups.push_back({s.point.x(), s.point.x(), s.point.y(), s.point.y(), s.time,
                      s.kind == ViewportSampleKind::press ? std::optional(s.time) : std::nullopt});
  };
  for (const auto &sample : taken) {
    if (groups.empty()) {
      open(sample);
      continue;
    }
    ViewportActivityGroup &group = groups.back();
    const double minX = std::min(group.minX, sample.point.x()), maxX = std::max(group.maxX, sample.point.x());
    const double minY = std::min(group.minY, sample.point.y()), maxY = std::max(group.maxY, sample.point.y());
    if (maxX - minX <= widthLimit && maxY - minY <= heightLimit) {
      group.minX = minX, group.maxX = maxX, group.minY = minY, group.maxY = maxY;
      if (!group.firstPressTime && sample.kind == ViewportSampleKind::press) group.firstPressTime = sample.time;
    } else {
      open(sample);
    }
  }
  if (prefersPressGroups && std::any_of(groups.begin(), groups.end(), [](const auto &g) { return g.firstPressTime; }))
    std::erase_if(groups, [](const auto &g) { return !g.firstPressTime; });
  std::vector<ViewportActivityTarget> targets;
  targets.reserve(groups.size());
  for (const auto &group : groups) {
    const double activation = group.firstPressTime ? std::max(start, *group.firstPressTime - 0.3) : group.firstTime;
    targets.push_back({activation, {(group.minX + group.maxX) / 2, (group.minY + group.maxY) / 2}});
  }
  return targets;
}

std::optional<QPointF> trackedPointerPosition(double time, const std::vector<ViewportPointerSample> &samples) {
  if (samples.empty()) return std::nullopt;
  const auto after = std::upper_bound(samples.begin(), samples.end(), time,
                                      [](double t, const ViewportPointerSample &s) { return t < s.time; });
  if (after == samples.begin()) return samples.front().point;
  return (after - 1)->point;
}

std::optional<QPointF> activityTargetAt(double time, const std::vector<ViewportActivityTarget> &targets) {
  const auto after = std::upper_bound(targets.begin(), targets.end(), time,
                                      [](double t, const ViewportActivityTarget &a) { return t < a.activationTime; });
  if (after == targets.begin()) return std::nullopt;
  return (after - 1)->point;
}

QPointF unitClampedViewportPoint(QPointF p) { return {ZoomCue::unitClamped(p.x()), ZoomCue::unitClamped(p.y())}; }

QSizeF limitedFraction(QSizeF fraction) {
  auto limit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0001, 1.0) : 1.0; };
  return {limit(fraction.width()), limit(fraction.height())};
}

// Raised to the lower bound, then lowered to the upper one: an empty range gives the upper bound.
double boundedCentre(double centre, double lower, double upper) { return std::min(std::max(centre, lower), upper); }

struct ViewportLookupIndex {
  std::size_t index;
  double weight;
};

}  // namespace

ViewportTimeline::ViewportTimeline() {
  static const std::shared_ptr<const Samples> identity =
      std::make_shared<const Samples>(Samples{{ViewportFrame{}}, {0}, {}, {}});
  m_samples = identity;
}

int ViewportTimeline::sampleCount(double duration) {
  return std::max(2, int(std::ceil(kSampleRate * duration)) + 1);
}

ViewportTimeline ViewportTimeline::build(const Inputs &inputs) {
  static const RecordingClipTimeline noClips;
  const RecordingClipTimeline &clips = inputs.clipTimeline ? *inputs.clipTimeline : noClips;
  const double duration = clips.duration();
  if (!std::isfinite(duration) || !(duration > 0)) return identity();

  const std::vector<ViewportPointerSample> samples = mergedPointerSamples(inputs.capture);
  std::vector<ViewportPointerSample> inClip;
  for (const auto &sample : samples)
    if (std::any_of(clips.segments.begin(), clips.segments.end(),
                    [&](const auto &seg) { return seg.sourceStart <= sample.time && sample.time < seg.sourceEnd; }))
      inClip.push_back(sample);

  const QSizeF fixedFraction = limitedFraction(inputs.visibleFraction);
  const QSizeF baseFraction =
      inputs.visibleFractionAtTime ? limitedFraction(inputs.visibleFractionAtTime(0, 1)) : fixedFraction;
  const QRectF bounds = inputs.sourceBounds;

  double sourceExtent = duration;
  if (!clips.segments.empty()) {
    sourceExtent = clips.segments.front().sourceEnd;
    for (const auto &seg : clips.segments) sourceExtent = std::max(sourceExtent, seg.sourceEnd);
  }
  const std::vector<ViewportActivityTarget> fallbackTargets =
      activityTargets(0, sourceExtent, 1, inClip, baseFraction, false);

  std::map<QUuid, std::vector<ViewportActivityTarget>> cueTargets;
  for (const ZoomCue &cue : inputs.cues)
    if (cue.anchorMode == ZoomAnchorMode::smartAnchor && !cueTargets.contains(cue.id))
      cueTargets.emplace(cue.id, activityTargets(cue.start, cue.end, cue.zoom, inClip, fixedFraction, true));

  struct EditorPress {
    double time;
    QPointF point;
  };
  std::vector<EditorPress> presses;
  for (const auto &sample : inClip)
    if (sample.kind == ViewportSampleKind::press)
      if (const auto editor = clips.editorTime(sample.time)) presses.push_back({*editor, sample.point});
  std::stable_sort(presses.begin(), presses.end(), [](const auto &a, const auto &b) { return a.time < b.time; });

  ViewportTimeline timeline;
  const int count = sampleCount(duration);
  timeline.m_duration = duration;
  auto built = std::make_shared<Samples>();
  built->frames.reserve(std::size_t(count));
  built->zoomProgress.reserve(std::size_t(count));
  built->snapFrames.reserve(std::size_t(count));
  if (!inputs.smoothsMotion) built->targets.reserve(std::size_t(count));

  double magnification = 1, magnificationVelocity = 0;
  double offsetX = 0.5 - bounds.center().x(), offsetY = 0.5 - bounds.center().y();
  double offsetVelocityX = 0, offsetVelocityY = 0;
  double reference = 1;
  std::optional<QUuid> previousCueID;
  bool previousSkipsEasing = false;
  std::size_t pressCursor = 0;

  for (int i = 0; i < count; ++i) {
    const double t = std::min(duration, i / kSampleRate);
    const auto location = clips.location(t);
    const double s = location ? location->sourceTime : 0;
    while (pressCursor < presses.size() && !(presses[pressCursor].time > t)) ++pressCursor;
    const EditorPress *nextPress = pressCursor < presses.size() ? &presses[pressCursor] : nullptr;

    const ZoomCue *cue = activeCue(s, inputs.cues);
    const double m = cue ? std::max(1.0, cue->zoom) : 1.0;
    const QSizeF visible =
        inputs.visibleFractionAtTime ? limitedFraction(inputs.visibleFractionAtTime(t, m)) : fixedFraction;
    const bool cropped =
        bounds.width() - 0.001 > visible.width() || bounds.height() - 0.001 > visible.height();

    QPointF followed;
    if (cue) {
      std::optional<QPointF> anchor;
      if (cue->anchorMode == ZoomAnchorMode::pointerAnchor) {
        anchor = trackedPointerPosition(s, samples);
      } else if (cue->anchorMode == ZoomAnchorMode::smartAnchor) {
        if (const auto it = cueTargets.find(cue->id); it != cueTargets.end()) anchor = activityTargetAt(s, it->second);
      }
      followed = anchor.value_or(unitClampedViewportPoint(cue->pinnedPoint));
    } else if (cropped) {
      followed = activityTargetAt(s, fallbackTargets)
                     .value_or(trackedPointerPosition(s, samples).value_or(bounds.center()));
    } else {
      followed = bounds.center();
    }
    const bool leadsToClicks = cue ? cue->anchorMode == ZoomAnchorMode::pointerAnchor : cropped;
    if (leadsToClicks && nextPress && nextPress->time - t <= 0.5) followed = nextPress->point;

    const bool biased = cue && cue->anchorMode != ZoomAnchorMode::pinnedAnchor;
    if (!inputs.smoothsMotion)
      built->targets.push_back({m, unitClampedViewportPoint(followed), biased ? cue->boundsBias : 0});

    const ZoomAnchorMode mode =
        cue ? cue->anchorMode : (cropped ? ZoomAnchorMode::pointerAnchor : ZoomAnchorMode::pinnedAnchor);
    const double bias = cue ? ZoomCue::unitClamped(cue->boundsBias) : 0;
    const QPointF q = unitClampedViewportPoint(followed);

    auto aimedCentre = [&](double point, double minimum, double size, double visibleSize) {
      const double half = visibleSize / (2 * m);
      const double lower = minimum + half, upper = minimum + size - half;
      double centre = point;
      if (mode != ZoomAnchorMode::pinnedAnchor) {
        const double proportional = size != 0 ? minimum + half + (size - 2 * half) * (point - minimum) / size : point;
        centre = point + bias * (proportional - point);
      }
      return boundedCentre(centre, lower, upper);
    };
    const double aimedOffsetX = m * (0.5 - aimedCentre(q.x(), bounds.left(), bounds.width(), visible.width()));
    const double aimedOffsetY = m * (0.5 - aimedCentre(q.y(), bounds.top(), bounds.height(), visible.height()));

    const std::optional<QUuid> cueID = cue ? std::optional(cue->id) : std::nullopt;
    // Before the first sample no cue was active.
    const bool snap = cueID != previousCueID && ((cue && cue->skipsEasing) || previousSkipsEasing);

    if (snap || !inputs.smoothsMotion) {
      magnification = m, offsetX = aimedOffsetX, offsetY = aimedOffsetY;
      magnificationVelocity = offsetVelocityX = offsetVelocityY = 0;
    } else if (i > 0) {
      StudioSpring::advance({{magnification, magnificationVelocity, m},
                             {offsetX, offsetVelocityX, aimedOffsetX},
                             {offsetY, offsetVelocityY, aimedOffsetY}});
    }

    const double shown = std::max(1.0, magnification);
    auto frameAnchor = [&](double offset, double minimum, double size, double visibleSize) {
      const double half = visibleSize / (2 * shown);
      return boundedCentre(0.5 - offset / shown, minimum + half, minimum + size - half);
    };
    built->frames.push_back({shown,
                             {frameAnchor(offsetX, bounds.left(), bounds.width(), visible.width()),
                              frameAnchor(offsetY, bounds.top(), bounds.height(), visible.height())}});
    built->snapFrames.push_back(snap);

    if (m > 1) reference = m;
    double progress = reference > 1 ? std::clamp((shown - 1) / (reference - 1), 0.0, 1.0) : 0.0;
    if (progress < 0.005) progress = 0;
    if (progress > 0.995) progress = 1;
    built->zoomProgress.push_back(progress);

    previousCueID = cueID;
    previousSkipsEasing = cue && cue->skipsEasing;
  }
  timeline.m_samples = std::move(built);
  return timeline;
}

namespace {

std::optional<ViewportLookupIndex> viewportLookup(double editorTime, double duration, std::size_t count) {
  if (count < 2 || !(duration > 0)) return std::nullopt;
  const double p = std::min(duration, std::max(0.0, editorTime)) * ViewportTimeline::kSampleRate;
  const auto i = std::size_t(p);
  if (i >= count - 1) return ViewportLookupIndex{count - 1, 0};
  return ViewportLookupIndex{i, p - double(i)};
}

}  // namespace

ViewportFrame ViewportTimeline::frame(double editorTime) const {
  const std::vector<ViewportFrame> &frames = m_samples->frames;
  if (frames.empty()) return {};
  const auto at = viewportLookup(std::isnan(editorTime) ? 0 : editorTime, m_duration, frames.size());
  if (!at) return frames.front();
  const ViewportFrame &a = frames[at->index];
  if (at->weight == 0) return a;
  const ViewportFrame &b = frames[at->index + 1];
  const double w = at->weight;
  return {a.magnification + (b.magnification - a.magnification) * w, a.anchor + (b.anchor - a.anchor) * w};
}

double ViewportTimeline::zoomProgress(double editorTime) const {
  const std::vector<double> &progress = m_samples->zoomProgress;
  if (progress.empty()) return 0;
  const auto at = viewportLookup(std::isnan(editorTime) ? 0 : editorTime, m_duration, progress.size());
  if (!at) return progress.front();
  const double a = progress[at->index];
  if (at->weight == 0) return a;
  return a + (progress[at->index + 1] - a) * at->weight;
}

std::size_t ViewportTimeline::roundedIndex(double editorTime, std::size_t count) const {
  const double scaled = std::isfinite(editorTime) ? std::round(editorTime * kSampleRate) : 0;
  return std::size_t(std::clamp(scaled, 0.0, double(count - 1)));
}

std::optional<ViewportTarget> ViewportTimeline::target(double editorTime) const {
  const std::vector<ViewportTarget> &targets = m_samples->targets;
  if (targets.empty()) return std::nullopt;
  return targets[roundedIndex(editorTime, targets.size())];
}

bool ViewportTimeline::snaps(double editorTime) const {
  const std::vector<bool> &snapFrames = m_samples->snapFrames;
  if (snapFrames.empty()) return false;
  return snapFrames[roundedIndex(editorTime, snapFrames.size())];
}
