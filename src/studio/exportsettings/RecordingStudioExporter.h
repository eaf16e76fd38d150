#pragma once

#include "platform/Result.h"
#include "studio/exportsettings/ReframeTrack.h"
#include "studio/exportsettings/VideoCompressionSettings.h"
#include "studio/lanes/RecordingAudioClip.h"
#include "studio/lanes/RecordingCameraLayoutTimeline.h"
#include "studio/lanes/RecordingClipTimeline.h"
#include "studio/lanes/RecordingImageOverlay.h"
#include "studio/lanes/RecordingRedaction.h"
#include "studio/look/RecordingStudioMotionTimeline.h"
#include "studio/document/RecordingStudioStyle.h"
#include "studio/motion/PointerTimeline.h"
#include "studio/motion/RecordingOverlayEffects.h"
#include "studio/motion/RecordingTextOverlay.h"
#include "studio/transcription/SubtitleTimeline.h"
#include "studio/motion/ViewportTimeline.h"

#include <QFuture>
#include <QRectF>
#include <QSizeF>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Renders an edited recording into a movie. The Studio model holds one and
// starts a run per export; a run shares nothing with another.
class RecordingStudioExporter {
public:
  // The whole edit of one export, frozen when the export starts: a value
  // that owns copies of everything and refers to nothing of the editor.
  struct Configuration {
    QUrl screenURL;
    std::optional<QUrl> cameraURL;
    // Seconds of source time before the camera movie begins.
    double cameraOffset = 0;
    // Width over height of the camera video; none: 16:9.
    std::optional<double> cameraAspect;
    RecordingStudioStyle style;
    RecordingCameraLayoutTimeline cameraLayoutTimeline;
    ViewportTimeline viewportTimeline;
    std::optional<PointerTimeline> pointerTimeline;
    bool showsPressEffects = false;
    std::optional<KeystrokeCaptionTimeline> keystrokeTimeline;
    RecordingKeystrokePlacement keystrokePlacement = RecordingKeystrokePlacement::bottomCenter;
    std::optional<SpeedBadgeTimeline> speedBadgeTimeline;
    RecordingKeystrokePlacement speedBadgePlacement = RecordingKeystrokePlacement::topRight;
    std::optional<SubtitleTimeline> subtitleTimeline;
    SubtitleBarStyle subtitleStyle;
    std::optional<KaraokeTimeline> karaokeTimeline;
    // The canvas before the resolution cap; a side that is not positive means 1920 × 1080.
    QSizeF canvasSize;
    // Unit rectangle of the screen video; the unit square is no crop.
    QRectF videoCropRect{0, 0, 1, 1};
    RecordingClipTimeline clipTimeline;
    VideoCompressionSettings exportSettings;
    // Replaces the recording's own sound.
    std::optional<QUrl> audioReplacementURL;
    // Gain of the recording's sound (or of the replacement): 0 ... 2.
    double audioVolume = 1;
    std::optional<ReframeTrack> reframe;
    std::optional<double> fitContentAspect;
    bool usesUniformPadding = true;
    RecordingStudioMotionTimeline motionTimeline;
    std::vector<RecordingTextOverlay> textOverlays;
    std::vector<RecordingRedaction> redactions;
    std::vector<RecordingImageOverlay> imageOverlays;
    std::vector<RecordingAudioClip> audioClips;
    // The project's "media" folder; none leaves image overlays and added audio out.
    std::optional<QUrl> mediaDirectory;
  };

  // Set once (from any thread) to stop a run; the run's stages read it.
  class CancelFlag {
  public:
    void cancel() { m_cancelled.store(true); }
    [[nodiscard]] bool isCancelled() const { return m_cancelled.load(); }

  private:
    std::atomic<bool> m_cancelled{false};
  };

  // The kinds (Failure::kind) of the exporter's own failures.
  enum class ExportError { writerFailed = 1, noVideoTrack, cancelled, invalidTrimRange };

  // Progress in 0 ... 1; may be called on any thread.
  using Progress = std::function<void(double)>;

  virtual ~RecordingStudioExporter() = default;

  // Renders the edit into a new movie in StudioExportFiles::temporaryFolder()
  // and gives its URL, which the caller then owns. A run stopped through
  // `cancel` ends with ExportError::cancelled and leaves no file.
  [[nodiscard]] virtual QFuture<Result<QUrl>> exportMovie(const Configuration &configuration, Progress progress,
                                                          std::shared_ptr<CancelFlag> cancel) = 0;

  // "Writing the exported video failed.", or the underlying description when
  // there is one; "The recording has no video track."; "Export cancelled.";
  // "Choose a longer trim range.".
  [[nodiscard]] static QString description(ExportError error);
  [[nodiscard]] static Failure failure(ExportError error, const std::optional<QString> &underlying = std::nullopt);
  [[nodiscard]] static bool isCancellation(const Failure &failure);
};
