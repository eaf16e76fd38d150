#include "RecordingSessionRenderer.h"

#include "media/MovieProbe.h"
#include "recording/CaptureManifest.h"
#include "recording/PointerActivityRecorder.h"
#include "recording/PointerCaptureFile.h"
#include "recording/PointerStreamSanitizer.h"
#include "studio/export/ExportAspectPreset.h"
#include "studio/export/StudioDefaultPointer.h"
#include "studio/lanes/StudioMediaFiles.h"
#include "studio/look/RecordingStudioCanvas.h"
#include "studio/motion/ZoomCue.h"
#include "studio/render/StudioCameraMatteCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace RecordingSessionRenderer {

namespace {

const QString kMediaFolder = QStringLiteral("media");
// The camera's person mattes, when they were made; the export reads them beside the camera movie.
const QString kCameraMatteMovie = QString::fromLatin1(render::StudioCameraMatteCache::kMatteName);

std::optional<RecordingEditDocument> currentDocument(const RecordingSession &session) {
  if (auto draft = RecordingEditDocumentFiles::read(session.filePath(RecordingSession::kDraftDocument))) return draft;
  return RecordingEditDocumentFiles::read(session.filePath(RecordingSession::kEditDocument));
}

// A file's identity for freshness: its size and its modification time; absent files count as absent.
QJsonValue fileStamp(const QString &path) {
  const QFileInfo info(path);
  if (!info.exists()) return QJsonValue();
  return QJsonObject{{QStringLiteral("size"), double(info.size())},
                     {QStringLiteral("modified"), double(info.lastModified().toMSecsSinceEpoch())}};
}

PointerCaptureFile sanitizedCapture(const RecordingSession &session, QSizeF sizeInPoints) {
  PointerCaptureFile capture =
      PointerCaptureFile::read(session.filePath(RecordingSession::kInputCapture)).value_or(PointerCaptureFile{});
  PointerSanitizeOptions options;
  options.recordingSize = sizeInPoints;
  return PointerStreamSanitizer::sanitize(capture, options).sanitizedCapture;
}

ExportAspectPreset presetOf(RecordingExportAspect aspect) {
  return enumFromName<ExportAspectPreset>(enumName(aspect)).value_or(ExportAspectPreset::original);
}

}  // namespace

QString description(RenderError error) {
  switch (error) {
    case RenderError::missingCameraTrack:
      return QCoreApplication::translate("StudioExport", "The camera recording does not contain a readable video track.");
  }
  return {};
}

std::optional<QJsonObject> Plan::documentJson() const {
  return document ? std::optional(document->toJson()) : std::nullopt;
}

Plan plan(const RecordingSession &session) {
  Plan plan;
  plan.document = currentDocument(session);
  const auto manifest = CaptureManifest::read(session.filePath(RecordingSession::kManifest));
  const bool pointerSynthesized = manifest && manifest->pointerSynthesized.value_or(false);
  plan.rendersAtAll = session.hasCamera() || pointerSynthesized || plan.document.has_value();
  QJsonObject inputs;
  for (const QString &name : {RecordingSession::kScreenMovie, RecordingSession::kCameraMovie, kCameraMatteMovie,
                              RecordingSession::kManifest, RecordingSession::kInputCapture})
    inputs.insert(name, fileStamp(session.filePath(name)));
  if (plan.document) {
    const QString media = session.filePath(kMediaFolder);
    if (const auto narration = plan.document->appliedReplacementAudioPath(session.path()))
      inputs.insert(QStringLiteral("narration"), fileStamp(*narration));
    QJsonObject mediaFiles;
    const auto addMedia = [&](const QString &name) {
      if (const auto path = StudioMediaFiles::resolve(media, name)) mediaFiles.insert(name, fileStamp(*path));
    };
    for (const auto &overlay : plan.document->imageOverlays.value_or(std::vector<RecordingImageOverlay>{})) addMedia(overlay.fileName);
    for (const auto &clip : plan.document->audioClips.value_or(std::vector<RecordingAudioClip>{})) addMedia(clip.fileName);
    if (!mediaFiles.isEmpty()) inputs.insert(kMediaFolder, mediaFiles);
    const RecordingStudioStyle style = plan.document->appliedStyle(session.path());
    if (const auto *wallpaper = std::get_if<AnnotationCustomWallpaper>(&style.background.fill))
      inputs.insert(QStringLiteral("wallpaper"), fileStamp(wallpaper->url.toLocalFile()));
  }
  plan.inputs = inputs;
  return plan;
}

std::optional<QUrl> deliverableWithoutRender(const RecordingSession &session, const Plan &plan) {
  if (!plan.rendersAtAll) return session.screenURL();
  return session.freshFinalURL(plan.documentJson(), plan.inputs);
}

Result<RecordingStudioExporter::Configuration> makeConfiguration(const RecordingSession &session,
                                                                 const std::optional<RecordingEditDocument> &document) {
  using Configuration = RecordingStudioExporter::Configuration;
  const auto manifest = CaptureManifest::read(session.filePath(RecordingSession::kManifest));
  const bool pointerSynthesized = manifest && manifest->pointerSynthesized.value_or(false);

  const auto screen = MovieProbe::probe(session.filePath(RecordingSession::kScreenMovie));
  const double duration = screen ? screen->durationSeconds.value_or(0) : 0;
  if (!std::isfinite(duration) || !(duration > 0))
    return RecordingStudioExporter::failure(RecordingStudioExporter::ExportError::noVideoTrack);

  std::optional<double> cameraAspect;
  const bool hasCamera = session.hasCamera();
  if (hasCamera) {
    const auto camera = MovieProbe::probe(session.filePath(RecordingSession::kCameraMovie));
    if (!camera || !camera->hasVideo()) return Failure(RenderError::missingCameraTrack, description(RenderError::missingCameraTrack));
    const QSize size = *camera->displaySize;
    if (size.width() > 0 && size.height() > 0) cameraAspect = double(size.width()) / size.height();
  }

  QSizeF outputSize;
  if (manifest && manifest->pixelWidth >= 1 && manifest->pixelHeight >= 1) {
    outputSize = QSizeF(double(manifest->pixelWidth), double(manifest->pixelHeight));
  } else {
    if (!screen->hasVideo()) return RecordingStudioExporter::failure(RecordingStudioExporter::ExportError::noVideoTrack);
    outputSize = QSizeF(screen->displaySize->width(), screen->displaySize->height());
  }
  const double scale = std::max(1.0, manifest ? manifest->pixelScale : 1.0);
  const QSizeF sizeInPoints(outputSize.width() / scale, outputSize.height() / scale);
  const PointerCaptureFile capture = sanitizedCapture(session, sizeInPoints);

  Configuration configuration;
  RecordingStudioStyle style = document ? document->appliedStyle(session.path()) : RecordingStudioStyle();
  style.camera.isVisible = hasCamera && (document ? style.camera.isVisible : true);

  RecordingClipTimeline clipTimeline;
  std::vector<ZoomCue> cues;
  bool zooms = true;
  if (document) {
    clipTimeline = document->appliedClipTimeline(duration);
    cues = document->appliedZoomCues();
    zooms = document->zoomEnabled;
  } else {
    clipTimeline = RecordingClipTimeline::legacyTrim(std::nullopt, std::nullopt, duration);
    cues = ZoomCueSynthesizer::cues(capture, duration);
  }
  ViewportTimeline viewport = ViewportTimeline::identity();
  if (zooms) {
    ViewportTimeline::Inputs inputs;
    inputs.cues = cues;
    inputs.capture = &capture;
    inputs.clipTimeline = &clipTimeline;
    viewport = ViewportTimeline::build(inputs);
  }
  const auto layoutCues =
      document ? document->cameraLayoutCues.value_or(std::vector<RecordingCameraLayoutCue>{}) : std::vector<RecordingCameraLayoutCue>{};
  const RecordingCameraLayoutTimeline layoutTimeline =
      RecordingCameraLayoutTimeline::build(style.camera.layout, RecordingCameraLayoutTimeline::blocks(layoutCues, clipTimeline));

  bool pressEffects = false;
  if (pointerSynthesized && !(manifest->pressEffectsBaked.value_or(false)))
    pressEffects = document && document->showsClickEffects ? *document->showsClickEffects
                                                           : manifest->pressEffectsEnabled.value_or(true);

  std::optional<PointerTimeline> pointer;
  if (!capture.travel.isEmpty() || !capture.presses.isEmpty()) {
    PointerTimeline::Inputs inputs;
    inputs.capture = &capture;
    inputs.duration = duration;
    inputs.recordingSizeInPoints = sizeInPoints;
    inputs.fallbackArtwork = StudioDefaultPointer::artwork();
    inputs.clipTimeline = &clipTimeline;
    pointer = PointerTimeline::build(inputs);
  }

  const bool showsKeystrokes = document ? document->showsKeystrokes.value_or(true) : true;
  if (showsKeystrokes && !capture.keystrokes.isEmpty())
    configuration.keystrokeTimeline = KeystrokeCaptionTimeline({capture.keystrokes.begin(), capture.keystrokes.end()});
  configuration.keystrokePlacement = document ? document->appliedKeystrokePlacement() : RecordingKeystrokePlacement::bottomCenter;
  if (document && document->showsSpeedBadge.value_or(false)) configuration.speedBadgeTimeline = SpeedBadgeTimeline(clipTimeline);
  configuration.speedBadgePlacement = document ? document->appliedSpeedBadgePlacement() : RecordingKeystrokePlacement::topRight;

  const bool subtitles = document ? document->showsSubtitles.value_or(true) : true;
  const auto subtitleCues = document ? document->appliedSubtitleCues() : std::vector<RecordingSubtitleCue>{};
  const auto words = document ? document->subtitleWords.value_or(std::vector<RecordingTranscriptWord>{})
                              : std::vector<RecordingTranscriptWord>{};
  if (subtitles && !subtitleCues.empty()) configuration.subtitleTimeline = SubtitleTimeline(subtitleCues);
  if (subtitles && !subtitleCues.empty() && !words.empty()) configuration.karaokeTimeline = KaraokeTimeline(subtitleCues, words);
  configuration.subtitleStyle = document ? document->appliedSubtitleBarStyle() : SubtitleBarStyle{};

  const ExportAspectPreset preset = document ? presetOf(document->appliedExportAspect()) : ExportAspectPreset::original;
  const bool fits = document && document->appliedExportAspectFits();
  std::optional<ReframeTrack> reframe;
  if (!fits) {
    ReframeTrack::Focus focus;
    if (pointer)
      focus = [&pointer](double t) -> std::optional<QPointF> {
        const auto frame = pointer->frame(t);
        return frame ? std::optional(frame->location) : std::nullopt;
      };
    else
      focus = [](double) -> std::optional<QPointF> { return std::nullopt; };
    reframe = ReframeTrack::build(preset, outputSize, viewport, clipTimeline.duration(), focus);
  }
  std::optional<double> fitContentAspect;
  if (outputSize.height() > 0 && (preset == ExportAspectPreset::original || fits))
    fitContentAspect = outputSize.width() / outputSize.height();
  const QRectF crop = document && document->videoCropRect ? RecordingVideoCropGeometry::sanitized(*document->videoCropRect)
                                                          : QRectF(0, 0, 1, 1);
  const bool original = preset == ExportAspectPreset::original;
  const QSizeF canvas = original ? RecordingStudioCanvas::originalCanvasSize(outputSize, style, crop)
                                 : ExportAspect::canvasSize(preset, outputSize);

  RecordingStudioMotionTimeline::Inputs motion;
  motion.canvasSize = canvas;
  motion.style = &style;
  motion.usesUniformPadding = original;
  motion.contentAspect = reframe ? std::optional(reframe->sourceAspect) : fitContentAspect;
  motion.contentMode = !reframe && fitContentAspect ? RecordingStudioCanvas::ContentMode::fit
                                                    : RecordingStudioCanvas::ContentMode::fill;
  motion.contentCropRect = crop;
  motion.showsCamera = style.camera.isVisible;
  motion.cameraAspect = cameraAspect.value_or(16.0 / 9.0);
  motion.layoutTimeline = &layoutTimeline;
  if (zooms) motion.cues = cues;
  motion.capture = &capture;
  motion.clipTimeline = &clipTimeline;

  configuration.screenURL = session.screenURL();
  if (style.camera.isVisible && layoutTimeline.usesCamera()) configuration.cameraURL = session.cameraURL();
  configuration.cameraOffset = manifest ? manifest->cameraLeadIn.value_or(0) : 0;
  configuration.cameraAspect = cameraAspect;
  configuration.style = style;
  configuration.cameraLayoutTimeline = layoutTimeline;
  configuration.viewportTimeline = viewport;
  if (pointerSynthesized && !style.hidesCursor) configuration.pointerTimeline = pointer;
  configuration.showsPressEffects = pressEffects;
  configuration.canvasSize = canvas;
  configuration.videoCropRect = crop;
  configuration.clipTimeline = clipTimeline;
  if (document && document->exportSettings)
    configuration.exportSettings = VideoCompressionSettings::fromJson(*document->exportSettings).valueOr(VideoCompressionSettings{});
  // The narration that replaces the recorded sound is part of the final video.
  if (document)
    if (const auto narration = document->appliedReplacementAudioPath(session.path()))
      configuration.audioReplacementURL = QUrl::fromLocalFile(*narration);
  configuration.audioVolume = document ? document->appliedAudioVolume() : 1.0;
  configuration.reframe = reframe;
  configuration.fitContentAspect = fitContentAspect;
  configuration.usesUniformPadding = original;
  configuration.motionTimeline = RecordingStudioMotionTimeline::build(motion);
  if (document) {
    configuration.textOverlays = document->appliedTextOverlays();
    configuration.redactions = document->redactions.value_or(std::vector<RecordingRedaction>{});
    configuration.imageOverlays = document->imageOverlays.value_or(std::vector<RecordingImageOverlay>{});
    configuration.audioClips = document->audioClips.value_or(std::vector<RecordingAudioClip>{});
  }
  configuration.mediaDirectory = QUrl::fromLocalFile(session.filePath(kMediaFolder));
  return configuration;
}

Result<QUrl> ensureDeliverable(const RecordingSession &session, RecordingStudioExporter &exporter,
                               const RecordingStudioExporter::Progress &progress,
                               const std::shared_ptr<RecordingStudioExporter::CancelFlag> &cancel) {
  const Plan current = plan(session);
  if (const auto ready = deliverableWithoutRender(session, current)) return *ready;
  auto configuration = makeConfiguration(session, current.document);
  if (!configuration) return configuration.error();
  const Result<QUrl> rendered = exporter.exportMovie(*configuration, progress, cancel).result();
  if (!rendered) return rendered;
  auto installed = session.installFinalVideo(*rendered, current.documentJson(), current.inputs);
  if (!installed) {
    QFile::remove(rendered->toLocalFile());
    return installed.error();
  }
  return installed;
}

}  // namespace RecordingSessionRenderer
