// Preview geometry, the pointer, reframing and the canvas motion.
#include "RecordingStudioModel.h"

#include "platform/FutureContinuation.h"
#include "recording/PointerActivityRecorder.h"
#include "studio/export/StudioDefaultPointer.h"
#include "studio/look/RecordingStudioLookModel.h"

#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

struct RecordingStudioModel::MotionTimelineMemo {
  QSizeF canvasSize;
  RecordingStudioStyle style;
  bool usesUniformPadding = false;
  std::optional<double> contentAspect;
  RecordingStudioCanvas::ContentMode contentMode = RecordingStudioCanvas::ContentMode::fill;
  QRectF contentCropRect;
  bool showsCamera = false;
  std::optional<double> cameraAspect;
  RecordingCameraLayoutTimeline layoutTimeline;
  std::vector<ZoomCue> cues;
  PointerCaptureFile capture;
  RecordingClipTimeline clipTimeline;
  RecordingStudioMotionTimeline timeline;

  // A memo holding its own copy of every input, not yet built.
  [[nodiscard]] static std::shared_ptr<MotionTimelineMemo> copying(const RecordingStudioMotionTimeline::Inputs &inputs) {
    return std::make_shared<MotionTimelineMemo>(MotionTimelineMemo{
        inputs.canvasSize, *inputs.style, inputs.usesUniformPadding, inputs.contentAspect, inputs.contentMode,
        inputs.contentCropRect, inputs.showsCamera, inputs.cameraAspect, *inputs.layoutTimeline, inputs.cues,
        *inputs.capture, *inputs.clipTimeline, RecordingStudioMotionTimeline::none()});
  }

  // The inputs, pointing into this memo's copies.
  [[nodiscard]] RecordingStudioMotionTimeline::Inputs inputs() const {
    RecordingStudioMotionTimeline::Inputs inputs;
    inputs.canvasSize = canvasSize;
    inputs.style = &style;
    inputs.usesUniformPadding = usesUniformPadding;
    inputs.contentAspect = contentAspect;
    inputs.contentMode = contentMode;
    inputs.contentCropRect = contentCropRect;
    inputs.showsCamera = showsCamera;
    inputs.cameraAspect = cameraAspect;
    inputs.layoutTimeline = &layoutTimeline;
    inputs.cues = cues;
    inputs.capture = &capture;
    inputs.clipTimeline = &clipTimeline;
    return inputs;
  }

  // Every input is stored and compared by value: a memo answers only for
  // exactly the edit it was built from.
  [[nodiscard]] bool matches(const RecordingStudioMotionTimeline::Inputs &inputs) const {
    return canvasSize == inputs.canvasSize && style == *inputs.style &&
           usesUniformPadding == inputs.usesUniformPadding && contentAspect == inputs.contentAspect &&
           contentMode == inputs.contentMode && contentCropRect == inputs.contentCropRect &&
           showsCamera == inputs.showsCamera && cameraAspect == inputs.cameraAspect &&
           layoutTimeline == *inputs.layoutTimeline && cues == inputs.cues && capture == *inputs.capture &&
           clipTimeline == *inputs.clipTimeline;
  }
};

void RecordingStudioModel::setExportAspect(ExportAspectPreset preset) {
  assign(m_exportAspect, preset, &RecordingStudioModel::exportAspectChanged);
  scheduleProjectSave();
  rebuildPreviewReframe();
}

void RecordingStudioModel::setExportAspectMode(ExportAspectContentMode mode) {
  assign(m_exportAspectMode, mode, &RecordingStudioModel::exportAspectModeChanged);
  scheduleProjectSave();
  rebuildPreviewReframe();
}

QSizeF RecordingStudioModel::basePreviewCanvasSize() const {
  if (m_exportAspect != ExportAspectPreset::original) return ExportAspect::canvasSize(m_exportAspect, m_videoSize);
  return RecordingStudioCanvas::originalCanvasSize(m_videoSize, style(), m_videoCropRect);
}

QSizeF RecordingStudioModel::previewCanvasSize() const {
  if (m_exportAspect == ExportAspectPreset::original && m_isCroppingVideo)
    return RecordingStudioCanvas::originalCanvasSize(m_videoSize, style(), QRectF(0, 0, 1, 1));
  return basePreviewCanvasSize();
}

RecordingStudioCanvas::ContentMode RecordingStudioModel::previewContentMode() const {
  return m_exportAspect == ExportAspectPreset::original || m_exportAspectMode == ExportAspectContentMode::fit
             ? RecordingStudioCanvas::ContentMode::fit
             : RecordingStudioCanvas::ContentMode::fill;
}

ViewportFrame RecordingStudioModel::previewViewportFrame(double editorTime) const {
  if (!m_isCroppingVideo && m_motionTimeline.base()) {
    if (const auto sample = m_motionTimeline.sample(editorTime)) {
      const RecordingStudioLayout layout = m_motionTimeline.base()->applying(sample->frame);
      const QRectF screen = sample->frame.screenRect;
      const QRectF draw = sample->drawRect;
      if (draw.width() > 0 && draw.height() > 0 && layout.contentFillSize.width() > 0)
        return ViewportFrame{draw.width() / layout.contentFillSize.width(),
                             QPointF((screen.center().x() - draw.left()) / draw.width(),
                                     (screen.center().y() - draw.top()) / draw.height())};
    }
  }
  ViewportFrame frame;
  if (m_previewReframe) frame = m_previewReframe->frame(editorTime);
  else if (m_zoomEnabled) frame = m_viewportTimeline.frame(editorTime);
  return RecordingVideoCropGeometry::viewport(frame, m_isCroppingVideo ? QRectF(0, 0, 1, 1) : m_videoCropRect);
}

std::optional<PointerFrame> RecordingStudioModel::pointerFrame(double editorTime) const {
  if (style().hidesCursor) return std::nullopt;
  if (!m_manifest || !m_manifest->pointerSynthesized.value_or(false)) return std::nullopt;
  return m_pointerTimeline.frame(editorTime);
}

std::optional<QPointF> RecordingStudioModel::pointerLocation(double editorTime) const {
  if (!m_manifest || !m_manifest->pointerSynthesized.value_or(false)) return std::nullopt;
  const auto frame = m_pointerTimeline.frame(editorTime);
  if (!frame) return std::nullopt;
  return frame->location;
}

std::optional<KeystrokeCaptionFrame> RecordingStudioModel::keystrokeCaption(double editorTime) const {
  if (!m_showsKeystrokes || m_keystrokeTimeline.events().empty()) return std::nullopt;
  return m_keystrokeTimeline.frame(sourceTimeAt(editorTime));
}

QSizeF RecordingStudioModel::recordingPointSize() const {
  const double scale = m_manifest ? std::max(1.0, m_manifest->pixelScale) : 1.0;
  return QSizeF(m_videoSize.width() / scale, m_videoSize.height() / scale);
}

PointerTimeline RecordingStudioModel::buildPointerTimeline() const {
  PointerTimeline::Inputs inputs;
  inputs.capture = &m_pointerCapture;
  inputs.duration = m_sourceDuration;
  inputs.recordingSizeInPoints = recordingPointSize();
  inputs.fallbackArtwork = StudioDefaultPointer::artwork();
  inputs.hideAfterInactivity = std::nullopt;
  inputs.clipTimeline = &m_clipTimeline;
  return PointerTimeline::build(inputs);
}

void RecordingStudioModel::rebuildPointerTimeline() {
  m_reframeFocusTimeline.reset();
  m_reframeFocusResolved = false;
  if (m_manifest && m_manifest->pointerSynthesized.value_or(false) && m_sourceDuration > 0)
    assignAlways(m_pointerTimeline, buildPointerTimeline(), &RecordingStudioModel::pointerTimelineChanged);
  else
    assignAlways(m_pointerTimeline, PointerTimeline::empty(), &RecordingStudioModel::pointerTimelineChanged);
}

std::optional<PointerTimeline> RecordingStudioModel::reframeFocusPointer() {
  if (m_reframeFocusResolved) return m_reframeFocusTimeline;
  m_reframeFocusResolved = true;
  if (m_manifest && m_manifest->pointerSynthesized.value_or(false)) m_reframeFocusTimeline = m_pointerTimeline;
  else if (!m_pointerCapture.travel.isEmpty() || !m_pointerCapture.presses.isEmpty())
    m_reframeFocusTimeline = buildPointerTimeline();
  return m_reframeFocusTimeline;
}

std::optional<ReframeTrack> RecordingStudioModel::makeReframeTrack() {
  if (m_exportAspect == ExportAspectPreset::original || m_exportAspectMode == ExportAspectContentMode::fit)
    return std::nullopt;
  const auto focus = reframeFocusPointer();
  ReframeTrack::Focus follow;
  if (focus) {
    follow = [focus](double t) -> std::optional<QPointF> {
      const auto frame = focus->frame(t);
      if (!frame) return std::nullopt;
      return frame->location;
    };
  }
  return ReframeTrack::build(m_exportAspect, m_videoSize, m_zoomEnabled ? m_viewportTimeline : ViewportTimeline::identity(),
                             m_duration, follow);
}

RecordingStudioMotionTimeline::Inputs RecordingStudioModel::motionInputs(const std::optional<ReframeTrack> &reframe,
                                                                         const RecordingStudioStyle &look) const {
  std::optional<double> fitAspect;
  if ((m_exportAspect == ExportAspectPreset::original || m_exportAspectMode == ExportAspectContentMode::fit) &&
      m_videoSize.height() > 0)
    fitAspect = m_videoSize.width() / m_videoSize.height();
  RecordingStudioMotionTimeline::Inputs inputs;
  inputs.canvasSize = basePreviewCanvasSize();
  inputs.style = &look;
  inputs.usesUniformPadding = m_exportAspect == ExportAspectPreset::original;
  inputs.contentAspect = reframe ? std::optional<double>(reframe->sourceAspect) : fitAspect;
  inputs.contentMode = !reframe && fitAspect ? RecordingStudioCanvas::ContentMode::fit : RecordingStudioCanvas::ContentMode::fill;
  inputs.contentCropRect = m_videoCropRect;
  inputs.showsCamera = m_hasCameraVideo && look.camera.isVisible;
  inputs.cameraAspect = m_cameraVideoAspect;
  inputs.layoutTimeline = &m_cameraLayoutTimeline;
  if (m_zoomEnabled) inputs.cues = m_zoomCues;
  inputs.capture = &m_pointerCapture;
  inputs.clipTimeline = &m_clipTimeline;
  return inputs;
}

RecordingStudioMotionTimeline RecordingStudioModel::makeMotionTimeline(const std::optional<ReframeTrack> &reframe) const {
  if (!(m_sourceDuration > 0)) return RecordingStudioMotionTimeline::none();
  const RecordingStudioStyle look = style();
  const RecordingStudioMotionTimeline::Inputs inputs = motionInputs(reframe, look);
  if (m_motionMemo && m_motionMemo->matches(inputs)) return m_motionMemo->timeline;
  auto memo = MotionTimelineMemo::copying(inputs);
  memo->timeline = RecordingStudioMotionTimeline::build(inputs);
  m_motionMemo = memo;
  return memo->timeline;
}

void RecordingStudioModel::buildMotionTimelineAhead(std::function<void()> then) {
  if (!(m_sourceDuration > 0)) {
    then();
    return;
  }
  const RecordingStudioStyle look = style();
  const std::shared_ptr<MotionTimelineMemo> memo = MotionTimelineMemo::copying(motionInputs(makeReframeTrack(), look));
  // The worker owns its copies: a window closed meanwhile leaves it nothing to touch.
  const StudioTask task = m_loadTask;
  FutureContinuation::whenReady(
      QtConcurrent::run(&m_services.loading, [memo] { memo->timeline = RecordingStudioMotionTimeline::build(memo->inputs()); }),
      this, [this, task, memo, then = std::move(then)] {
        if (!(task == m_loadTask) || stopLoad()) return;
        m_motionMemo = memo;
        then();
      });
}

void RecordingStudioModel::rebuildPreviewReframe() {
  if (!m_isLoaded) return;
  assignAlways(m_previewReframe, makeReframeTrack(), &RecordingStudioModel::previewReframeChanged);
  assignAlways(m_motionTimeline, makeMotionTimeline(m_previewReframe), &RecordingStudioModel::motionTimelineChanged);
  m_lookModel->setBasePreviewCanvasSize(basePreviewCanvasSize());
}

void RecordingStudioModel::rebuildMotionTimeline() {
  if (!m_isLoaded) return;
  assignAlways(m_motionTimeline, makeMotionTimeline(m_previewReframe), &RecordingStudioModel::motionTimelineChanged);
  m_lookModel->setBasePreviewCanvasSize(basePreviewCanvasSize());
}
