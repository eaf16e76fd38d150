// Preview geometry, the pointer, reframing and the canvas motion.
#include "RecordingStudioModel.h"

#include "platform/FutureContinuation.h"
#include "recording/PointerActivityRecorder.h"
#include "studio/export/StudioDefaultPointer.h"
#include "studio/look/RecordingStudioLookModel.h"
#include "studio/look/RecordingStudioMotionTimelineBuild.h"
#include "studio/model/StudioLoadingRun.h"

#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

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
  const RecordingStudioMotionTimeline &motion = motionTimeline();
  if (!m_isCroppingVideo && motion.base()) {
    if (const auto sample = motion.sample(editorTime)) {
      const RecordingStudioLayout layout = motion.base()->applying(sample->frame);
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

PointerTimeline::Inputs RecordingStudioModel::pointerInputs() const {
  PointerTimeline::Inputs inputs;
  inputs.capture = &m_pointerCapture;
  inputs.duration = m_sourceDuration;
  inputs.recordingSizeInPoints = recordingPointSize();
  inputs.fallbackArtwork = StudioDefaultPointer::artwork();
  inputs.hideAfterInactivity = std::nullopt;
  inputs.clipTimeline = &m_clipTimeline;
  return inputs;
}

PointerTimeline RecordingStudioModel::buildPointerTimeline() const { return PointerTimeline::build(pointerInputs()); }

bool RecordingStudioModel::usesSynthesizedPointer() const {
  return m_manifest && m_manifest->pointerSynthesized.value_or(false) && m_sourceDuration > 0;
}

void RecordingStudioModel::requestPointerTimeline() {
  if (!usesSynthesizedPointer()) {
    rebuildPointerTimeline();
    return;
  }
  m_pointerBuild.request();
  startPointerWorker();
}

void RecordingStudioModel::startPointerWorker() {
  if (m_isTornDown) return;
  const auto started = m_pointerBuild.start();
  if (!started) return;
  const StudioNewestBuild::Serial serial = *started;
  auto build = [inputs = pointerInputs(), capture = m_pointerCapture, clips = m_clipTimeline]() mutable {
    inputs.capture = &capture;
    inputs.clipTimeline = &clips;
    return PointerTimeline::build(inputs);
  };
  FutureContinuation::whenReadyTaking(runLoading(m_services.loading, std::move(build)), this,
                                      [this, serial](PointerTimeline built) {
                                        m_pointerBuild.finished();
                                        if (m_isTornDown) return;
                                        // Only the newest edit's timeline is kept.
                                        if (m_pointerBuild.takeIfNewest(serial)) {
                                          m_reframeFocusTimeline.reset();
                                          m_reframeFocusResolved = false;
                                          assignAlways(m_pointerTimeline, std::move(built),
                                                       &RecordingStudioModel::pointerTimelineChanged);
                                          // A reframe follows the pointer.
                                          if (m_exportAspect != ExportAspectPreset::original &&
                                              m_exportAspectMode != ExportAspectContentMode::fit)
                                            rebuildPreviewReframe();
                                          if (areClipTimelinesCurrent()) runClipTimelineWaiters();
                                        }
                                        startPointerWorker();
                                      });
}

void RecordingStudioModel::rebuildPointerTimeline() {
  // Built here, it is the newest: a build still on the pool is dropped when it arrives.
  m_pointerBuild.settleHere();
  m_reframeFocusTimeline.reset();
  m_reframeFocusResolved = false;
  if (usesSynthesizedPointer())
    assignAlways(m_pointerTimeline, buildPointerTimeline(), &RecordingStudioModel::pointerTimelineChanged);
  else
    assignAlways(m_pointerTimeline, PointerTimeline::empty(), &RecordingStudioModel::pointerTimelineChanged);
  // An export waiting for a clip edit's pointer takes this one, newer still.
  if (areClipTimelinesCurrent()) runClipTimelineWaiters();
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
  if (m_zoomEnabled) inputs.cues = m_zoomLane.items();
  inputs.capture = &m_pointerCapture;
  inputs.clipTimeline = &m_clipTimeline;
  return inputs;
}

RecordingStudioModel::MotionBuild RecordingStudioModel::motionBuild(const std::optional<ReframeTrack> &reframe) {
  if (!(m_sourceDuration > 0)) return {};
  const RecordingStudioStyle look = style();
  const RecordingStudioMotionTimeline::Inputs inputs = motionInputs(reframe, look);
  if (m_motionWanted.build && m_motionWanted.build->matches(inputs)) return m_motionWanted;
  if (m_motionShown.build && m_motionShown.build->matches(inputs)) return m_motionShown;
  return {std::make_shared<const RecordingStudioMotionTimelineBuild>(inputs), ++m_motionSerial};
}

const RecordingStudioMotionTimeline &RecordingStudioModel::motionTimeline() const {
  // The wanted build may have been finished by a compositor or an export before the worker's answer came.
  if (m_motionWanted.build && m_motionWanted.build->isBuilt()) return m_motionWanted.build->timeline();
  if (m_motionShown.build) return m_motionShown.build->timeline();
  static const RecordingStudioMotionTimeline none;
  return none;
}

bool RecordingStudioModel::isMotionTimelineCurrent() const {
  return !m_motionWanted.build || m_motionWanted.build->isBuilt();
}

void RecordingStudioModel::motionBuildArrived(const MotionBuild &arrived) {
  if (arrived.serial <= m_motionShown.serial) return;
  // Unseen when the wanted one, newer still, is built already.
  const bool seen = !(m_motionWanted.build && m_motionWanted.build->isBuilt() && m_motionWanted.serial > arrived.serial);
  m_motionShown = arrived;
  if (seen) Q_EMIT motionTimelineChanged();
}

void RecordingStudioModel::startMotionWorker() {
  if (m_motionWorking || m_isTornDown || !m_motionWanted.build) return;
  if (m_motionWanted.build->isBuilt()) {
    motionBuildArrived(m_motionWanted);
    return;
  }
  m_motionWorking = true;
  const MotionBuild wanted = m_motionWanted;
  FutureContinuation::whenReady(runLoading(m_services.loading, [build = wanted.build] { (void)build->timeline(); }),
                                this, [this, wanted] {
                                  m_motionWorking = false;
                                  if (m_isTornDown) return;
                                  motionBuildArrived(wanted);
                                  // The edits made meanwhile: only the newest is built.
                                  startMotionWorker();
                                });
}

void RecordingStudioModel::buildMotionTimelineAhead(std::function<void()> then) {
  const MotionBuild wanted = motionBuild(makeReframeTrack());
  if (!wanted.build) {
    then();
    return;
  }
  m_motionWanted = wanted;
  // The worker holds the build: a window closed meanwhile leaves it nothing of the model to touch.
  const StudioTask task = m_loadTask;
  FutureContinuation::whenReady(
      runLoading(m_services.loading, [build = wanted.build] { (void)build->timeline(); }), this,
      [this, task, wanted, then = std::move(then)] {
        if (!(task == m_loadTask) || stopLoad()) return;
        motionBuildArrived(wanted);
        then();
      });
}

void RecordingStudioModel::rebuildPreviewReframe() {
  if (!m_isLoaded) return;
  assignAlways(m_previewReframe, makeReframeTrack(), &RecordingStudioModel::previewReframeChanged);
  rebuildMotionTimeline();
}

void RecordingStudioModel::rebuildMotionTimeline() {
  if (!m_isLoaded) return;
  const MotionBuild wanted = motionBuild(m_previewReframe);
  if (wanted.build != m_motionWanted.build) {
    // A wanted build that an export or a compositor finished is the newest to show.
    if (m_motionWanted.build && m_motionWanted.build->isBuilt() && m_motionWanted.serial > m_motionShown.serial)
      m_motionShown = m_motionWanted;
    m_motionWanted = wanted;
  }
  // The edit moved the motion; what shows meanwhile is the newest finished timeline.
  Q_EMIT motionTimelineChanged();
  startMotionWorker();
  m_lookModel->setBasePreviewCanvasSize(basePreviewCanvasSize());
}
