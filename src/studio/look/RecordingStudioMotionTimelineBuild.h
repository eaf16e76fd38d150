#pragma once

#include "recording/PointerCaptureFile.h"
#include "studio/lanes/RecordingCameraLayoutTimeline.h"
#include "studio/lanes/RecordingClipTimeline.h"
#include "studio/look/RecordingStudioMotionTimeline.h"
#include "studio/document/RecordingStudioStyle.h"
#include "studio/motion/ZoomCue.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

// The motion timeline of one edit, built at most once by whichever thread
// asks first: the model's worker, a preview compositor being made, an export.
// Building walks the whole recording, so it never runs on the GUI thread but
// for an export that cannot start without it.
//
// Thread-safety: every member may be called from any thread; the inputs are
// the build's own copies, so the model that asked may change meanwhile.
class RecordingStudioMotionTimelineBuild {
public:
  explicit RecordingStudioMotionTimelineBuild(const RecordingStudioMotionTimeline::Inputs &inputs);

  // Builds on the first call; a call meanwhile waits for that build.
  [[nodiscard]] const RecordingStudioMotionTimeline &timeline() const;
  [[nodiscard]] bool isBuilt() const { return m_built.load(std::memory_order_acquire); }
  // Whether this build answers exactly these inputs, every one compared by value.
  [[nodiscard]] bool matches(const RecordingStudioMotionTimeline::Inputs &inputs) const;

private:
  QSizeF m_canvasSize;
  RecordingStudioStyle m_style;
  bool m_usesUniformPadding = false;
  std::optional<double> m_contentAspect;
  RecordingStudioCanvas::ContentMode m_contentMode = RecordingStudioCanvas::ContentMode::fill;
  QRectF m_contentCropRect;
  bool m_showsCamera = false;
  std::optional<double> m_cameraAspect;
  RecordingCameraLayoutTimeline m_layoutTimeline;
  std::vector<ZoomCue> m_cues;
  PointerCaptureFile m_capture;
  RecordingClipTimeline m_clipTimeline;

  mutable std::once_flag m_once;
  mutable std::atomic<bool> m_built{false};
  mutable RecordingStudioMotionTimeline m_timeline;
};
