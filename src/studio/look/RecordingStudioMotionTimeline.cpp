#include "RecordingStudioMotionTimeline.h"

#include "studio/lanes/RecordingClipTimeline.h"
#include "studio/document/RecordingStudioStyle.h"
#include "studio/motion/StudioSpring.h"

#include <array>
#include <cmath>

namespace {

constexpr double kMotionRest = 1e-4;
constexpr double kZoomedAbove = 1.0001;

struct MotionSpring {
  double value = 0;
  double velocity = 0;

  void step(double target) {
    StudioSpring::advance(value, velocity, target);
    settle(target);
  }
  void settle(double target) {
    if (std::abs(value - target) < kMotionRest && std::abs(velocity) < kMotionRest) value = target, velocity = 0;
  }
  void reset(double target) { value = target, velocity = 0; }
  [[nodiscard]] bool settledOn(double target) const {
    return std::abs(value - target) < kMotionRest && std::abs(velocity) < kMotionRest;
  }
};

struct MotionRectSpring {
  std::array<MotionSpring, 4> parts;

  static std::array<double, 4> values(const QRectF &r) { return {r.x(), r.y(), r.width(), r.height()}; }
  void reset(const QRectF &r) {
    const auto v = values(r);
    for (std::size_t i = 0; i < 4; ++i) parts[i].reset(v[i]);
  }
  void step(const QRectF &r) {
    const auto v = values(r);
    auto &[x, y, w, h] = parts;
    StudioSpring::advance({{x.value, x.velocity, v[0]},
                           {y.value, y.velocity, v[1]},
                           {w.value, w.velocity, v[2]},
                           {h.value, h.velocity, v[3]}});
    for (std::size_t i = 0; i < 4; ++i) parts[i].settle(v[i]);
  }
  [[nodiscard]] bool settledOn(const QRectF &r) const {
    const auto v = values(r);
    for (std::size_t i = 0; i < 4; ++i)
      if (!parts[i].settledOn(v[i])) return false;
    return true;
  }
  [[nodiscard]] QRectF rect() const {
    return {parts[0].value, parts[1].value, parts[2].value, parts[3].value};
  }
};

struct MotionLayoutSpring {
  MotionRectSpring screen, camera;
  MotionSpring cornerRadius, screenOpacity, cameraOpacity, cutout;

  void reset(const RecordingCameraLayoutFrame &f) {
    screen.reset(f.screenRect);
    camera.reset(f.cameraRect);
    cornerRadius.reset(f.cameraCornerRadius);
    screenOpacity.reset(f.screenOpacity);
    cameraOpacity.reset(f.cameraOpacity);
    cutout.reset(f.cameraCutout);
  }
  void step(const RecordingCameraLayoutFrame &f) {
    screen.step(f.screenRect);
    camera.step(f.cameraRect);
    cornerRadius.step(f.cameraCornerRadius);
    screenOpacity.step(f.screenOpacity);
    cameraOpacity.step(f.cameraOpacity);
    cutout.step(f.cameraCutout);
  }
  [[nodiscard]] bool settledOn(const RecordingCameraLayoutFrame &f) const {
    return screen.settledOn(f.screenRect) && camera.settledOn(f.cameraRect) &&
           cornerRadius.settledOn(f.cameraCornerRadius) && screenOpacity.settledOn(f.screenOpacity) &&
           cameraOpacity.settledOn(f.cameraOpacity) && cutout.settledOn(f.cameraCutout);
  }
  [[nodiscard]] RecordingCameraLayoutFrame frame() const {
    return {screen.rect(), screenOpacity.value, camera.rect(), cornerRadius.value, cameraOpacity.value,
            std::clamp(cutout.value, 0.0, 1.0)};
  }
};

QRectF motionLerp(const QRectF &a, const QRectF &b, double f) {
  return {a.x() + (b.x() - a.x()) * f, a.y() + (b.y() - a.y()) * f, a.width() + (b.width() - a.width()) * f,
          a.height() + (b.height() - a.height()) * f};
}

// The crop's part of a rectangle onto which the whole video is drawn.
QRectF cropPart(const QRectF &r, const QRectF &crop) {
  return {r.x() + r.width() * crop.x(), r.y() + r.height() * crop.y(), r.width() * crop.width(),
          r.height() * crop.height()};
}

// The whole video's rectangle around its crop's part.
QRectF widenedToVideo(const QRectF &part, const QRectF &crop) {
  const double w = part.width() / crop.width(), h = part.height() / crop.height();
  return {part.x() - crop.x() * w, part.y() - crop.y() * h, w, h};
}

// A transition aims at the layout it goes to; the springs do the blending.
RecordingCameraLayout layoutAt(const RecordingCameraLayoutTimeline &timeline, double t) {
  const auto state = timeline.state(t);
  return state.kind == RecordingCameraLayoutTimeline::State::Kind::settled ? state.layout() : state.to;
}

}  // namespace

QRectF RecordingStudioMotionTimeline::contained(const QRectF &r, const QRectF &k, const QRectF &c) {
  const double rw = k.width() / (r.width() * c.width());
  const double rh = k.height() / (r.height() * c.height());
  const double s = rw >= 1 ? std::max(rw, rh) : std::max(rh, 1.0);
  const double w = r.width() * s, h = r.height() * s;
  double x = r.x(), y = r.y();
  x = std::max(x, k.right() - (c.x() + c.width()) * w);
  x = std::min(x, k.left() - c.x() * w);
  y = std::max(y, k.bottom() - (c.y() + c.height()) * h);
  y = std::min(y, k.top() - c.y() * h);
  return {x, y, w, h};
}

QPointF RecordingStudioMotionTimeline::focusCenter(const RecordingCameraLayoutFrame &frame) {
  const QRectF screen = frame.screenRect;
  const QPointF centre = screen.center();
  if (frame.cameraOpacity <= 0.001) return centre;
  const double inset = frame.cameraRect.width() * 0.2 * frame.cameraCutout;
  const QRectF blocker = frame.cameraRect.adjusted(inset, 0, -inset, 0);
  const QRectF overlap = screen.intersected(blocker);
  if (!(overlap.width() > 0 && overlap.height() > 0)) return centre;

  std::vector<QPointF> candidates{centre};
  auto strip = [&](const QRectF &r) {
    if (r.width() > 0 && r.height() > 0) candidates.push_back(r.center());
  };
  strip(QRectF(QPointF(screen.left(), screen.top()), QPointF(overlap.left(), screen.bottom())));
  strip(QRectF(QPointF(overlap.right(), screen.top()), QPointF(screen.right(), screen.bottom())));
  strip(QRectF(QPointF(screen.left(), screen.top()), QPointF(screen.right(), overlap.top())));
  strip(QRectF(QPointF(screen.left(), overlap.bottom()), QPointF(screen.right(), screen.bottom())));
  std::erase_if(candidates, [&](const QPointF &p) {
    return p.x() >= overlap.left() && p.x() <= overlap.right() && p.y() >= overlap.top() && p.y() <= overlap.bottom();
  });
  if (candidates.empty()) return centre;

  auto clearance = [&](const QPointF &p) {
    double before = p.x() - screen.left(), after = screen.right() - p.x();
    double above = p.y() - screen.top(), below = screen.bottom() - p.y();
    if (overlap.top() < p.y() && p.y() < overlap.bottom()) {
      if (overlap.left() > p.x()) after = std::min(after, overlap.left() - p.x());
      if (overlap.right() < p.x()) before = std::min(before, p.x() - overlap.right());
    }
    if (overlap.left() < p.x() && p.x() < overlap.right()) {
      if (overlap.top() > p.y()) below = std::min(below, overlap.top() - p.y());
      if (overlap.bottom() < p.y()) above = std::min(above, p.y() - overlap.bottom());
    }
    return std::min({before, after, above, below});
  };
  auto distance = [&](const QPointF &p) { return std::hypot(p.x() - centre.x(), p.y() - centre.y()); };
  QPointF best = candidates.front();
  double bestClearance = clearance(best);
  for (std::size_t i = 1; i < candidates.size(); ++i) {
    const double c = clearance(candidates[i]);
    if (c > bestClearance + 1e-9 || (std::abs(c - bestClearance) <= 1e-9 && distance(candidates[i]) < distance(best))) {
      best = candidates[i];
      bestClearance = c;
    }
  }
  return best;
}

RecordingStudioMotionTimeline RecordingStudioMotionTimeline::build(const Inputs &inputs) {
  static const RecordingClipTimeline noClips;
  static const RecordingCameraLayoutTimeline noLayouts;
  static const RecordingStudioStyle defaultStyle;
  const RecordingClipTimeline &clips = inputs.clipTimeline ? *inputs.clipTimeline : noClips;
  const RecordingCameraLayoutTimeline &layouts = inputs.layoutTimeline ? *inputs.layoutTimeline : noLayouts;
  const RecordingStudioStyle &style = inputs.style ? *inputs.style : defaultStyle;
  const double duration = clips.duration();
  if (!std::isfinite(duration) || !(duration > 0) || !(inputs.canvasSize.width() > 0) ||
      !(inputs.canvasSize.height() > 0))
    return none();

  const RecordingStudioLayout base =
      RecordingStudioCanvas::make(inputs.canvasSize, style, inputs.usesUniformPadding, inputs.contentAspect,
                                  inputs.contentMode, inputs.contentCropRect);
  const QRectF crop = base.contentCropRect;
  const RecordingCameraLayoutResolver resolver = RecordingCameraLayoutResolver::make(
      base, inputs.showsCamera, inputs.cameraAspect.value_or(0), style.padding, style.camera.roundness,
      style.camera.shrinksDuringZoom, style.camera.zoomShrinkAmount);

  ViewportTimeline::Inputs viewportInputs;
  viewportInputs.cues = inputs.cues;
  viewportInputs.capture = inputs.capture;
  viewportInputs.clipTimeline = &clips;
  viewportInputs.sourceBounds = crop;
  viewportInputs.smoothsMotion = false;
  viewportInputs.visibleFractionAtTime = [&](double t, double m) {
    const RecordingStudioLayout applied = base.applying(resolver.frame(layoutAt(layouts, t), m > 1 ? 1 : 0));
    return QSizeF(applied.cardRect.width() / applied.contentFillSize.width(),
                  applied.cardRect.height() / applied.contentFillSize.height());
  };
  const ViewportTimeline viewport = ViewportTimeline::build(viewportInputs);

  MotionLayoutSpring layoutSpring;
  const RecordingCameraLayoutFrame initialFrame = resolver.frame(layouts.initial, 0);
  layoutSpring.reset(initialFrame);
  MotionRectSpring drawSpring;
  {
    const RecordingStudioLayout a = base.applying(initialFrame);
    const QSizeF fill = a.contentFillSize;
    const QPointF centre = a.cardRect.center();
    drawSpring.reset(QRectF(centre.x() - crop.center().x() * fill.width() + crop.x() * fill.width(),
                            centre.y() - crop.center().y() * fill.height() + crop.y() * fill.height(),
                            fill.width() * crop.width(), fill.height() * crop.height()));
  }

  RecordingStudioMotionTimeline timeline;
  timeline.m_base = base;
  timeline.m_duration = duration;
  const int count = ViewportTimeline::sampleCount(duration);
  std::vector<Sample> samples;
  samples.reserve(std::size_t(count));
  for (int i = 0; i < count; ++i) {
    const double t = std::min(duration, i / ViewportTimeline::kSampleRate);
    const ViewportTarget target = viewport.target(t).value_or(ViewportTarget{1, crop.center(), 0});
    const bool zoomed = target.magnification > kZoomedAbove;
    const RecordingCameraLayout layout = layoutAt(layouts, t);
    const RecordingCameraLayoutFrame aimed = resolver.frame(layout, zoomed ? 1 : 0);
    const RecordingStudioLayout l = base.applying(aimed);
    const QRectF card = l.cardRect;
    const QSizeF zoomedSize = l.contentFillSize * target.magnification;
    const QPointF point = target.point;
    QPointF origin(card.center().x() - point.x() * zoomedSize.width(),
                   card.center().y() - point.y() * zoomedSize.height());

    if (zoomed) {
      const QPointF focus = focusCenter(aimed);
      const QRectF trial = contained(QRectF(QPointF(focus.x() - point.x() * zoomedSize.width(),
                                                    focus.y() - point.y() * zoomedSize.height()),
                                            zoomedSize),
                                     card, crop);
      const QRectF trialCrop = cropPart(trial, crop);
      auto axis = [&](double trialMin, double trialMax, double cardMin, double cardMax, double trialOrigin,
                      double focusAt, double p, double cropMin, double cropSize, double cardSize, double size) {
        if (std::abs(trialMin - cardMin) <= 1e-4 || std::abs(trialMax - cardMax) <= 1e-4) return trialOrigin;
        const double onCard = cardMin + (p - cropMin) / cropSize * cardSize;
        return focusAt + (onCard - focusAt) * target.boundsBias - p * size;
      };
      origin.setX(axis(trialCrop.left(), trialCrop.right(), card.left(), card.right(), trial.x(), focus.x(),
                       point.x(), crop.x(), crop.width(), card.width(), zoomedSize.width()));
      origin.setY(axis(trialCrop.top(), trialCrop.bottom(), card.top(), card.bottom(), trial.y(), focus.y(),
                       point.y(), crop.y(), crop.height(), card.height(), zoomedSize.height()));
    } else if (inputs.showsCamera && layout.kind == RecordingCameraLayout::Kind::split &&
               layout.screenFit == RecordingCameraLayout::ScreenFit::fill) {
      const bool horizontal = inputs.canvasSize.width() >= inputs.canvasSize.height();
      const double cardLength = horizontal ? card.width() : card.height();
      const double length = horizontal ? zoomedSize.width() : zoomedSize.height();
      const double f = cardLength / length;
      const double lo = horizontal ? crop.left() : crop.top();
      const double hi = horizontal ? crop.right() : crop.bottom();
      const double half = 0.5 * f;
      const bool trailing = layout.side == RecordingCameraLayout::Side::trailing;
      const double first = trailing ? lo + half : hi - half;
      const double second = trailing ? hi - half : lo + half;
      double c = horizontal ? point.x() : point.y();
      if (std::abs(c - first) <= 0.375 * f) c = first;
      else if (std::abs(c - second) <= 0.375 * f) c = second;
      if (horizontal) origin.setX(card.center().x() - c * length);
      else origin.setY(card.center().y() - c * length);
    }

    const QRectF drawTarget = cropPart(contained(QRectF(origin, zoomedSize), aimed.screenRect, crop), crop);
    if (viewport.snaps(t)) {
      layoutSpring.reset(aimed);
      drawSpring.reset(drawTarget);
    } else if (i > 0) {
      layoutSpring.step(aimed);
      drawSpring.step(drawTarget);
    }
    const RecordingCameraLayoutFrame frame = layoutSpring.frame();
    const QRectF draw = contained(widenedToVideo(drawSpring.rect(), crop), frame.screenRect, crop);
    samples.push_back({frame, draw, layoutSpring.settledOn(aimed), zoomed});
  }
  timeline.m_samples = std::make_shared<const std::vector<Sample>>(std::move(samples));
  return timeline;
}

const std::vector<RecordingStudioMotionTimeline::Sample> &RecordingStudioMotionTimeline::samples() const {
  static const std::vector<Sample> none;
  return m_samples ? *m_samples : none;
}

std::optional<RecordingStudioMotionTimeline::Sample> RecordingStudioMotionTimeline::sample(double editorTime) const {
  const std::vector<Sample> &all = samples();
  if (all.empty()) return std::nullopt;
  const double p = std::min(m_duration, std::max(0.0, std::isnan(editorTime) ? 0.0 : editorTime)) *
                   ViewportTimeline::kSampleRate;
  const auto i = std::size_t(p);
  if (i + 1 >= all.size()) return all.back();
  const double f = p - double(i);
  const Sample &a = all[i];
  const Sample &b = all[i + 1];
  auto mix = [f](double x, double y) { return x + (y - x) * f; };
  Sample result;
  result.frame.screenRect = motionLerp(a.frame.screenRect, b.frame.screenRect, f);
  result.frame.cameraRect = motionLerp(a.frame.cameraRect, b.frame.cameraRect, f);
  result.frame.screenOpacity = mix(a.frame.screenOpacity, b.frame.screenOpacity);
  result.frame.cameraCornerRadius = mix(a.frame.cameraCornerRadius, b.frame.cameraCornerRadius);
  result.frame.cameraOpacity = mix(a.frame.cameraOpacity, b.frame.cameraOpacity);
  result.frame.cameraCutout = mix(a.frame.cameraCutout, b.frame.cameraCutout);
  result.drawRect = motionLerp(a.drawRect, b.drawRect, f);
  result.isLayoutSettled = a.isLayoutSettled && b.isLayoutSettled;
  result.isZoomed = a.isZoomed;
  return result;
}

std::optional<RecordingCameraLayoutFrame> RecordingStudioMotionTimeline::layoutFrame(double editorTime,
                                                                                     QSizeF canvasSize) const {
  if (!m_base) return std::nullopt;
  const auto at = sample(editorTime);
  if (!at) return std::nullopt;
  const double sx = canvasSize.width() / m_base->canvasSize.width();
  const double sy = canvasSize.height() / m_base->canvasSize.height();
  auto scaled = [&](const QRectF &r) { return QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy); };
  RecordingCameraLayoutFrame frame = at->frame;
  frame.screenRect = scaled(frame.screenRect);
  frame.cameraRect = scaled(frame.cameraRect);
  frame.cameraCornerRadius *= std::min(sx, sy);
  return frame;
}
