#include "ReframeTrack.h"

#include <algorithm>
#include <cmath>

namespace {

// 1 − e^(−(1/120)/0.45): a time constant of 0.45 s at 120 samples a second.
constexpr double kReframeSmoothing = 0.018348104315340175;
constexpr double kReframeDeadZone = 0.28;
constexpr double kReframeZoomBlend = 0.2;

double deadZoneTarget(double centre, double focus, double size) {
  const double reach = kReframeDeadZone * size;
  if (focus > centre + reach) return focus - reach;
  if (focus < centre - reach) return focus + reach;
  return centre;
}

double clampedCentre(double value, double size) {
  if (size >= 1) return 0.5;
  return std::min(1 - size / 2, std::max(size / 2, value));
}

}  // namespace

std::optional<ReframeTrack> ReframeTrack::build(ExportAspectPreset preset, QSizeF sourceSize,
                                                const ViewportTimeline &viewportTimeline, double duration,
                                                const Focus &focus) {
  const auto target = ExportAspect::targetAspect(preset);
  if (!target || !(sourceSize.width() > 0) || !(sourceSize.height() > 0)) return std::nullopt;
  if (!std::isfinite(duration) || !(duration > 0)) return std::nullopt;
  const double A = *target;
  const auto n = static_cast<std::size_t>(std::max<long long>(2, std::llround(duration * kSampleRate) + 1));
  const double a = sourceSize.width() / sourceSize.height();
  const double b = std::max(1.0, A / a);
  auto focusAt = [&](double t) { return focus ? focus(t) : std::nullopt; };
  QPointF centre = focusAt(0).value_or(QPointF(0.5, 0.5));
  ReframeTrack track;
  track.preset = preset;
  track.sourceAspect = a;
  track.duration = duration;
  track.frames.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = double(i) * (1.0 / kSampleRate);
    const ViewportFrame viewport = viewportTimeline.frame(t);
    const double z = std::max(1.0, viewport.magnification);
    const double width = std::min(1.0, A / (z * a * b));
    const double height = std::min(1.0, 1 / (z * b));
    const QPointF f = focusAt(t).value_or(viewport.anchor);
    const QPointF goal(deadZoneTarget(centre.x(), f.x(), width), deadZoneTarget(centre.y(), f.y(), height));
    const QPointF smoothed = centre + (goal - centre) * kReframeSmoothing;
    const double blend = std::clamp((z - 1) / kReframeZoomBlend, 0.0, 1.0);
    const QPointF blended = smoothed + blend * (viewport.anchor - smoothed);
    const QPointF clamped(clampedCentre(blended.x(), width), clampedCentre(blended.y(), height));
    track.frames.push_back({z, clamped});
    centre = clamped;
  }
  return track;
}

ViewportFrame ReframeTrack::frame(double editorTime) const {
  if (frames.size() < 2 || !(duration > 0)) return frames.empty() ? ViewportFrame{} : frames.front();
  const double time = std::isfinite(editorTime) ? editorTime : 0;
  const double x = std::min(duration, std::max(time, 0.0)) * kSampleRate;
  const auto i = static_cast<std::size_t>(x);
  if (i >= frames.size() - 1) return frames.back();
  const double fraction = x - double(i);
  const ViewportFrame &from = frames[i];
  const ViewportFrame &to = frames[i + 1];
  return {from.magnification + (to.magnification - from.magnification) * fraction,
          from.anchor + (to.anchor - from.anchor) * fraction};
}
