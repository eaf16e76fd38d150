#pragma once

#include "recording/CaptureManifest.h"
#include "recording/PointerCaptureFile.h"
#include "recording/RecordingSession.h"
#include "studio/exportsettings/ExportAspectPreset.h"
#include "studio/exportsettings/RecordingStudioExporter.h"
#include "studio/document/RecordingEditDocument.h"

#include <QRectF>
#include <QSizeF>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class RecordingStudioMotionTimelineBuild;

// The exporter's configuration of an edited recording, put together in one
// place for the Studio's export and for the final video that the shelf and
// the library hand out, so that a project renders alike on both roads.
// Thread-safety: functions of their arguments alone; any thread.
namespace RecordingExportConfiguration {

// What the project's files and movies say, apart from the edit.
struct Project {
  QUrl screenURL;
  // The project folder; none for a movie opened on its own, which has no
  // camera movie and no media folder.
  std::optional<RecordingSession> session;
  std::optional<CaptureManifest> manifest;
  // Seconds of the screen movie.
  double sourceDuration = 0;
  // The recording's size in pixels.
  QSizeF videoSize;
  // The folder holds "camera.mov".
  bool hasCamera = false;
  // Width over height of the camera movie; none when it could not be measured.
  std::optional<double> cameraAspect;
};

// The edit as the Studio holds it once a document is applied, with the
// timelines built from it; its pieces move into the configuration.
struct Edit {
  RecordingStudioStyle style;
  // Normalised to the screen movie.
  RecordingClipTimeline clipTimeline;
  bool zoomEnabled = true;
  // The zoom cues' viewport over editor time; read only while zoomEnabled.
  ViewportTimeline viewportTimeline;
  RecordingCameraLayoutTimeline cameraLayoutTimeline;
  // The recorded pointer over editor time; drawn only where the recording
  // left the pointer out of the movie.
  std::optional<PointerTimeline> pointerTimeline;
  bool showsClickEffects = true;
  bool showsKeystrokes = true;
  KeystrokeCaptionTimeline keystrokeTimeline;
  RecordingKeystrokePlacement keystrokePlacement = RecordingKeystrokePlacement::bottomCenter;
  bool showsSpeedBadge = false;
  SpeedBadgeTimeline speedBadgeTimeline;
  RecordingKeystrokePlacement speedBadgePlacement = RecordingKeystrokePlacement::topRight;
  bool showsSubtitles = true;
  SubtitleTimeline subtitleTimeline;
  KaraokeTimeline karaokeTimeline;
  // The karaoke timeline has words to light up.
  bool hasTranscriptWords = false;
  SubtitleBarStyle subtitleStyle;
  ExportAspectPreset exportAspect = ExportAspectPreset::original;
  ExportAspectContentMode exportAspectMode = ExportAspectContentMode::fill;
  // Unit rectangle of the screen video.
  QRectF videoCropRect{0, 0, 1, 1};
  VideoCompressionSettings exportSettings;
  std::optional<QUrl> replacementAudioURL;
  double audioVolume = 1;
  // The pointer-following crop of a fixed aspect filled, and the canvas
  // motion made with it; no motion build for a recording without length.
  std::optional<ReframeTrack> reframe;
  std::shared_ptr<const RecordingStudioMotionTimelineBuild> motion;
  std::vector<RecordingTextOverlay> textOverlays;
  std::vector<RecordingRedaction> redactions;
  std::vector<RecordingImageOverlay> imageOverlays;
  std::vector<RecordingAudioClip> audioClips;
};

// A configuration whose motion timeline may still be building.
struct Pending {
  RecordingStudioExporter::Configuration configuration;
  // Null when there is no motion.
  std::shared_ptr<const RecordingStudioMotionTimelineBuild> motion;
  // The configuration with its motion timeline, waited for or built on the calling thread.
  [[nodiscard]] RecordingStudioExporter::Configuration finished() &&;
};

// The configuration of an edit of a project: what is drawn, from which
// movies, on which canvas. Layers with nothing to draw are left out.
[[nodiscard]] Pending make(const Project &project, Edit edit);

// The edit that a project's document describes, applied as the Studio
// applies it on opening, with its timelines built; without a document, the
// edit of a project never opened. `capture` is the project's pointer
// capture, sanitised for its size in points.
[[nodiscard]] Edit editOf(const std::optional<RecordingEditDocument> &document, const Project &project,
                          const PointerCaptureFile &capture);

}  // namespace RecordingExportConfiguration
