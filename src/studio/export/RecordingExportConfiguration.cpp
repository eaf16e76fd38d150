#include "RecordingExportConfiguration.h"

#include "studio/export/StudioDefaultPointer.h"
#include "studio/look/RecordingStudioCanvas.h"
#include "studio/look/RecordingStudioMotionTimelineBuild.h"
#include "studio/motion/ZoomCue.h"

#include <algorithm>
#include <cmath>

namespace RecordingExportConfiguration {

namespace {

constexpr double kDefaultCameraAspect = 16.0 / 9.0;
const QString kMediaFolder = QStringLiteral("media");

// Click effects are the Studio's own only where the recorder kept the pointer
// out of the movie and said so: an older manifest without the key may have
// them in its pictures already.
bool canShowPressEffects(const std::optional<CaptureManifest> &manifest) {
  return manifest && manifest->pointerSynthesized.value_or(false) && manifest->pressEffectsBaked.has_value() &&
         !*manifest->pressEffectsBaked;
}

bool pointerSynthesized(const std::optional<CaptureManifest> &manifest) {
  return manifest && manifest->pointerSynthesized.value_or(false);
}

bool isOriginal(const Edit &edit) { return edit.exportAspect == ExportAspectPreset::original; }

// The recording's own aspect, when the whole of it is fitted into the canvas.
std::optional<double> fitContentAspect(const Project &project, const Edit &edit) {
  if (!(isOriginal(edit) || edit.exportAspectMode == ExportAspectContentMode::fit)) return std::nullopt;
  if (!(project.videoSize.height() > 0)) return std::nullopt;
  return project.videoSize.width() / project.videoSize.height();
}

QSizeF canvasSize(const Project &project, const Edit &edit) {
  if (!isOriginal(edit)) return ExportAspect::canvasSize(edit.exportAspect, project.videoSize);
  return RecordingStudioCanvas::originalCanvasSize(project.videoSize, edit.style, edit.videoCropRect);
}

QSizeF sizeInPoints(const Project &project) {
  const double scale = project.manifest ? std::max(1.0, project.manifest->pixelScale) : 1.0;
  return QSizeF(project.videoSize.width() / scale, project.videoSize.height() / scale);
}

std::optional<VideoCompressionSettings> storedSettings(const RecordingEditDocument &document) {
  if (!document.exportSettings) return std::nullopt;
  auto stored = VideoCompressionSettings::fromJson(*document.exportSettings);
  if (!stored) return std::nullopt;
  return std::move(stored).value();
}

}  // namespace

RecordingStudioExporter::Configuration Pending::finished() && {
  if (motion) configuration.motionTimeline = motion->timeline();
  return std::move(configuration);
}

Pending make(const Project &project, Edit edit) {
  Pending pending;
  pending.motion = std::move(edit.motion);
  RecordingStudioExporter::Configuration &configuration = pending.configuration;
  // The canvas and its motion were laid out with the style as the edit has it.
  configuration.canvasSize = canvasSize(project, edit);
  configuration.fitContentAspect = fitContentAspect(project, edit);

  configuration.screenURL = project.screenURL;
  RecordingStudioStyle style = std::move(edit.style);
  // A bubble without a camera movie shows nothing.
  style.camera.isVisible = style.camera.isVisible && project.hasCamera;
  if (project.session && style.camera.isVisible && edit.cameraLayoutTimeline.usesCamera())
    configuration.cameraURL = project.session->cameraURL();
  configuration.cameraOffset = project.manifest ? project.manifest->cameraLeadIn.value_or(0) : 0;
  configuration.cameraAspect = project.cameraAspect.value_or(kDefaultCameraAspect);
  configuration.cameraLayoutTimeline = std::move(edit.cameraLayoutTimeline);
  configuration.viewportTimeline = edit.zoomEnabled ? std::move(edit.viewportTimeline) : ViewportTimeline::identity();
  if (pointerSynthesized(project.manifest) && !style.hidesCursor && edit.pointerTimeline &&
      !edit.pointerTimeline->frames().empty())
    configuration.pointerTimeline = std::move(edit.pointerTimeline);
  configuration.showsPressEffects = canShowPressEffects(project.manifest) && edit.showsClickEffects;
  configuration.style = std::move(style);
  if (edit.showsKeystrokes && !edit.keystrokeTimeline.events().empty())
    configuration.keystrokeTimeline = std::move(edit.keystrokeTimeline);
  configuration.keystrokePlacement = edit.keystrokePlacement;
  if (edit.showsSpeedBadge && !edit.speedBadgeTimeline.spans().empty())
    configuration.speedBadgeTimeline = std::move(edit.speedBadgeTimeline);
  configuration.speedBadgePlacement = edit.speedBadgePlacement;
  const bool showsCues = edit.showsSubtitles && !edit.subtitleTimeline.cues().empty();
  if (showsCues) configuration.subtitleTimeline = std::move(edit.subtitleTimeline);
  configuration.subtitleStyle = edit.subtitleStyle;
  if (showsCues && edit.hasTranscriptWords) configuration.karaokeTimeline = std::move(edit.karaokeTimeline);
  configuration.videoCropRect = RecordingVideoCropGeometry::sanitized(edit.videoCropRect);
  configuration.clipTimeline = std::move(edit.clipTimeline);
  configuration.exportSettings = edit.exportSettings;
  configuration.audioReplacementURL = std::move(edit.replacementAudioURL);
  configuration.audioVolume = edit.audioVolume;
  configuration.reframe = std::move(edit.reframe);
  configuration.usesUniformPadding = isOriginal(edit);
  configuration.textOverlays = std::move(edit.textOverlays);
  configuration.redactions = std::move(edit.redactions);
  configuration.imageOverlays = std::move(edit.imageOverlays);
  configuration.audioClips = std::move(edit.audioClips);
  if (project.session) configuration.mediaDirectory = QUrl::fromLocalFile(project.session->filePath(kMediaFolder));
  return pending;
}

Edit editOf(const std::optional<RecordingEditDocument> &document, const Project &project,
            const PointerCaptureFile &capture) {
  Edit edit;
  const double duration = project.sourceDuration;
  std::vector<ZoomCue> cues;
  std::vector<RecordingCameraLayoutCue> layoutCues;
  if (document) {
    edit.style = project.session ? document->appliedStyle(project.session->path()) : document->appliedStyle();
    edit.clipTimeline = document->appliedClipTimeline(duration);
    edit.zoomEnabled = document->zoomEnabled;
    cues = document->appliedZoomCues();
    layoutCues = document->cameraLayoutCues.value_or(std::vector<RecordingCameraLayoutCue>{});
    std::stable_sort(layoutCues.begin(), layoutCues.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
    edit.exportSettings = storedSettings(*document).value_or(VideoCompressionSettings{});
    edit.showsKeystrokes = document->showsKeystrokes.value_or(true);
    edit.keystrokePlacement = document->appliedKeystrokePlacement();
    edit.showsSpeedBadge = document->showsSpeedBadge.value_or(false);
    edit.speedBadgePlacement = document->appliedSpeedBadgePlacement();
    edit.showsSubtitles = document->showsSubtitles.value_or(true);
    edit.subtitleStyle = document->appliedSubtitleBarStyle();
    edit.exportAspect =
        enumFromName<ExportAspectPreset>(enumName(document->appliedExportAspect())).value_or(ExportAspectPreset::original);
    edit.exportAspectMode = document->appliedExportAspectFits() ? ExportAspectContentMode::fit : ExportAspectContentMode::fill;
    if (document->videoCropRect) edit.videoCropRect = RecordingVideoCropGeometry::sanitized(*document->videoCropRect);
    // The narration the user chose is the sound of the final video too.
    if (project.session)
      if (const auto narration = document->appliedReplacementAudioPath(project.session->path()))
        edit.replacementAudioURL = QUrl::fromLocalFile(*narration);
    edit.audioVolume = document->appliedAudioVolume();
    edit.textOverlays = document->appliedTextOverlays();
    edit.redactions = document->redactions.value_or(std::vector<RecordingRedaction>{});
    edit.imageOverlays = document->imageOverlays.value_or(std::vector<RecordingImageOverlay>{});
    edit.audioClips = document->audioClips.value_or(std::vector<RecordingAudioClip>{});
    for (RecordingAudioClip &clip : edit.audioClips) clip.start = std::isfinite(clip.start) ? std::max(0.0, clip.start) : 0.0;
  } else {
    edit.clipTimeline = RecordingClipTimeline::legacyTrim(std::nullopt, std::nullopt, duration);
    cues = ZoomCueSynthesizer::cues(capture, duration);
  }
  const std::optional<bool> storedClickEffects = document ? document->showsClickEffects : std::nullopt;
  edit.showsClickEffects = storedClickEffects.value_or(project.manifest ? project.manifest->pressEffectsEnabled.value_or(true) : true);

  if (edit.zoomEnabled && duration > 0) {
    ViewportTimeline::Inputs inputs;
    inputs.cues = cues;
    inputs.capture = &capture;
    inputs.clipTimeline = &edit.clipTimeline;
    edit.viewportTimeline = ViewportTimeline::build(inputs);
  }
  edit.cameraLayoutTimeline = RecordingCameraLayoutTimeline::build(
      edit.style.camera.layout, RecordingCameraLayoutTimeline::blocks(layoutCues, edit.clipTimeline));

  // Also what a reframe follows where the movie shows the real pointer.
  if (!capture.travel.isEmpty() || !capture.presses.isEmpty()) {
    PointerTimeline::Inputs inputs;
    inputs.capture = &capture;
    inputs.duration = duration;
    inputs.recordingSizeInPoints = sizeInPoints(project);
    inputs.fallbackArtwork = StudioDefaultPointer::artwork();
    inputs.clipTimeline = &edit.clipTimeline;
    edit.pointerTimeline = PointerTimeline::build(inputs);
  }
  edit.keystrokeTimeline =
      KeystrokeCaptionTimeline(std::vector<RecordingKeystrokeEvent>(capture.keystrokes.begin(), capture.keystrokes.end()));
  edit.speedBadgeTimeline = SpeedBadgeTimeline(edit.clipTimeline);
  const std::vector<RecordingSubtitleCue> subtitleCues = document ? document->appliedSubtitleCues() : std::vector<RecordingSubtitleCue>{};
  const std::vector<RecordingTranscriptWord> words =
      document ? document->subtitleWords.value_or(std::vector<RecordingTranscriptWord>{}) : std::vector<RecordingTranscriptWord>{};
  edit.subtitleTimeline = SubtitleTimeline(subtitleCues);
  edit.karaokeTimeline = KaraokeTimeline(subtitleCues, words);
  edit.hasTranscriptWords = !words.empty();

  if (!isOriginal(edit) && edit.exportAspectMode == ExportAspectContentMode::fill) {
    ReframeTrack::Focus focus;
    if (const std::optional<PointerTimeline> &pointer = edit.pointerTimeline)
      focus = [&pointer](double t) -> std::optional<QPointF> {
        const auto frame = pointer->frame(t);
        return frame ? std::optional(frame->location) : std::nullopt;
      };
    edit.reframe = ReframeTrack::build(edit.exportAspect, project.videoSize,
                                       edit.zoomEnabled ? edit.viewportTimeline : ViewportTimeline::identity(),
                                       edit.clipTimeline.duration(), focus);
  }

  if (duration > 0) {
    const std::optional<double> fitAspect = fitContentAspect(project, edit);
    RecordingStudioMotionTimeline::Inputs motion;
    motion.canvasSize = canvasSize(project, edit);
    motion.style = &edit.style;
    motion.usesUniformPadding = isOriginal(edit);
    motion.contentAspect = edit.reframe ? std::optional(edit.reframe->sourceAspect) : fitAspect;
    motion.contentMode = !edit.reframe && fitAspect ? RecordingStudioCanvas::ContentMode::fit
                                                    : RecordingStudioCanvas::ContentMode::fill;
    motion.contentCropRect = edit.videoCropRect;
    motion.showsCamera = project.hasCamera && edit.style.camera.isVisible;
    motion.cameraAspect = project.cameraAspect.value_or(kDefaultCameraAspect);
    motion.layoutTimeline = &edit.cameraLayoutTimeline;
    if (edit.zoomEnabled) motion.cues = cues;
    motion.capture = &capture;
    motion.clipTimeline = &edit.clipTimeline;
    // Builds nothing yet: the timeline is built where the configuration is finished.
    edit.motion = std::make_shared<const RecordingStudioMotionTimelineBuild>(motion);
  }
  return edit;
}

}  // namespace RecordingExportConfiguration
