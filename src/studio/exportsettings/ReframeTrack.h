#pragma once

#include "studio/exportsettings/ExportAspectPreset.h"
#include "studio/motion/ViewportTimeline.h"

#include <QPointF>
#include <QSizeF>

#include <functional>
#include <optional>
#include <vector>

// The pointer-following crop of a fill-mode export to a fixed aspect: one
// crop window per 1/120 s of editor time, precomputed so that a frame only
// interpolates. A plain value: safe to copy to any thread.
struct ReframeTrack {
  static constexpr double kSampleRate = 120;

  ExportAspectPreset preset = ExportAspectPreset::wide16x9;
  // Width over height of the source video.
  double sourceAspect = 1;
  // magnification: the zoom (at least 1); anchor: the window's unit centre.
  std::vector<ViewportFrame> frames;
  double duration = 0;

  // Where the crop should keep in view at an editor time, as a unit point; none: follow the zoom.
  using Focus = std::function<std::optional<QPointF>(double editorTime)>;

  // None for `original`, a source side that is not positive or a duration
  // that is not a positive finite number.
  [[nodiscard]] static std::optional<ReframeTrack> build(ExportAspectPreset preset, QSizeF sourceSize,
                                                         const ViewportTimeline &viewportTimeline, double duration,
                                                         const Focus &focus);
  // The window at an editor time (clamped to 0 ... duration), linear between samples.
  [[nodiscard]] ViewportFrame frame(double editorTime) const;

  bool operator==(const ReframeTrack &) const = default;
};
