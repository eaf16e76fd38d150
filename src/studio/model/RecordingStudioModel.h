#pragma once

#include "annotation/CropRectEditor.h"
#include "recording/StudioProjectRegistry.h"
#include "platform/BoundedImageCache.h"
#include "recording/CaptureManifest.h"
#include "recording/PointerCaptureFile.h"
#include "recording/RecordingSession.h"
#include "studio/exportsettings/ExportAspectPreset.h"
#include "studio/export/RecordingAudioExporter.h"
#include "studio/export/RecordingExportConfiguration.h"
#include "studio/export/RecordingReplacementAudio.h"
#include "studio/exportsettings/RecordingStudioExporter.h"
#include "studio/exportsettings/ReframeTrack.h"
#include "studio/exportsettings/VideoCompressionSettings.h"
#include "studio/lanes/RecordingAudioClip.h"
#include "studio/lanes/RecordingCameraLayoutTimeline.h"
#include "studio/lanes/RecordingClipTimeline.h"
#include "studio/lanes/RecordingImageOverlay.h"
#include "studio/lanes/RecordingRedaction.h"
#include "studio/document/RecordingEditDocument.h"
#include "studio/look/RecordingStudioCanvas.h"
#include "studio/look/RecordingStudioMotionTimeline.h"
#include "studio/document/RecordingStudioStyle.h"
#include "studio/model/RecordingMediaInspector.h"
#include "studio/model/RecordingStudioExportState.h"
#include "studio/model/RecordingStudioServices.h"
#include "studio/model/StudioLane.h"
#include "studio/model/StudioLaneTraits.h"
#include "studio/model/StudioNewestBuild.h"
#include "studio/model/StudioTask.h"
#include "Engine/UndoStack.h"
#include "studio/motion/PointerTimeline.h"
#include "studio/motion/RecordingOverlayEffects.h"
#include "studio/motion/RecordingTextOverlay.h"
#include "studio/transcription/RecordingTranscriptWord.h"
#include "studio/transcription/RecordingTranscriptionService.h"
#include "studio/transcription/SubtitleTimeline.h"
#include "studio/motion/ViewportTimeline.h"
#include "studio/motion/ZoomCue.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class EditedMoviePlayer;
class RecordingAudioClipPlaybackInput;
class RecordingOverlayImageStore;
class RecordingRedactionPreviewSource;
class RecordingStudioMotionTimelineBuild;
class QThreadPool;
class RecordingStudioLookModel;
class RecordingTimelineThumbnailStore;
class StudioCameraBeautyPreviewSource;

// A zoom cue placed on the edited timeline.
struct RecordingZoomTimelineBlock {
  ZoomCue cue;
  double editorStart = 0;
  double editorEnd = 0;
  bool operator==(const RecordingZoomTimelineBlock &) const = default;
};

// An opened sound file of the audio lane.
struct RecordingAudioFileTrack {
  QString path;
  double duration = 0;
  bool operator==(const RecordingAudioFileTrack &) const = default;
};

// The one model of a Studio window: everything the window shows and edits
// for one recording project. It opens the project folder, plays the edit,
// edits the clips and the six lanes with undo, writes a draft a quarter of a
// second after every change and the edit document on save, and runs the
// exports and the transcription.
//
// Times: source time is seconds into "screen.mov", editor time seconds into
// the edited result; lane items keep source times (audio clips start at
// editor times), the playhead and the timeline use editor times.
//
// Observation: each property has a change signal. A write of a value equal to
// the current one is stored silently; a property's follow-up work (a draft
// save, a rebuild) runs after every write, equal or not.
//
// GUI thread only. Asynchronous work holds the model through its context and
// checks isTornDown() and its own task before it applies a result.
class RecordingStudioModel final : public QObject,
                                   public StudioProjectEditor,
                                   private StudioLaneOwner<ZoomCue>,
                                   private StudioLaneOwner<RecordingCameraLayoutCue>,
                                   private StudioLaneOwner<RecordingTextOverlay>,
                                   private StudioLaneOwner<RecordingRedaction>,
                                   private StudioLaneOwner<RecordingImageOverlay>,
                                   private StudioLaneOwner<RecordingAudioClip> {
  Q_OBJECT
public:
  using ZoomLane = StudioLane<ZoomLaneTraits>;
  using LayoutLane = StudioLane<LayoutLaneTraits>;
  using TextLane = StudioLane<TextLaneTraits>;
  using RedactionLane = StudioLane<RedactionLaneTraits>;
  using ImageLane = StudioLane<ImageLaneTraits>;
  using AudioLane = StudioLane<AudioLaneTraits>;

  RecordingStudioModel(const QUrl &url, const RecordingStudioServices &services, QObject *parent = nullptr);
  // Releases storage only: tearing down is teardown()'s.
  ~RecordingStudioModel() override;

  // Fixed parts.
  [[nodiscard]] QUrl sessionURL() const override { return m_sessionURL; }
  [[nodiscard]] EditedMoviePlayer &player() const { return *m_player; }
  // Whether the player plays the edit as it stands: false while an edit's
  // item opens on the loading pool (playerItemChanged() once it plays).
  [[nodiscard]] bool isPlayerCurrent() const;
  [[nodiscard]] const RecordingRedactionPreviewSource &redactionPreview() const { return *m_redactionPreview; }
  [[nodiscard]] StudioCameraBeautyPreviewSource &cameraBeautyPreview() const { return *m_cameraBeautyPreview; }
  [[nodiscard]] RecordingOverlayImageStore &overlayImages() const { return *m_overlayImages; }
  [[nodiscard]] RecordingTimelineThumbnailStore &timelineThumbnails() const { return *m_timelineThumbnails; }
  [[nodiscard]] Engine::UndoStack &editUndoManager() { return m_undo; }
  // What the look views read and write: the style and the saved style applied.
  [[nodiscard]] RecordingStudioLookModel &lookModel() const { return *m_lookModel; }

  // --- Lifecycle -----------------------------------------------------------
  // Opens the project: asynchronous, once; failures go to loadError().
  void load();
  [[nodiscard]] bool isLoaded() const override { return m_isLoaded; }
  [[nodiscard]] bool isLoading() const { return m_isLoading; }
  [[nodiscard]] const std::optional<QString> &loadError() const { return m_loadError; }
  void clearLoadError();
  // What the opening left out of the edit, or kept aside, in a few sentences
  // for the window to show; it opened anyway. None when all was read.
  [[nodiscard]] const std::optional<QString> &documentNotice() const { return m_documentNotice; }
  void clearDocumentNotice();
  [[nodiscard]] bool isTornDown() const { return m_isTornDown; }
  // Writes a pending draft, leaves the registry, cancels every task and
  // releases players, caches and leases; a second call does nothing.
  void teardown();

  // --- Project --------------------------------------------------------------
  [[nodiscard]] const std::optional<RecordingSession> &session() const { return m_session; }
  [[nodiscard]] const std::optional<CaptureManifest> &manifest() const { return m_manifest; }
  [[nodiscard]] const PointerCaptureFile &pointerCapture() const { return m_pointerCapture; }
  [[nodiscard]] double sourceDuration() const { return m_sourceDuration; }
  [[nodiscard]] double duration() const { return m_duration; }
  [[nodiscard]] QSizeF videoSize() const { return m_videoSize; }
  [[nodiscard]] bool hasCameraVideo() const { return m_hasCameraVideo; }
  [[nodiscard]] bool hasRecordedAudio() const { return m_hasRecordedAudio; }
  [[nodiscard]] double cameraOffset() const { return m_cameraOffset; }
  [[nodiscard]] double cameraVideoAspect() const { return m_cameraVideoAspect; }
  [[nodiscard]] QUrl screenURL() const;
  [[nodiscard]] double sourceVideoAspect() const;
  [[nodiscard]] QString projectDisplayName() const override;

  // --- Edit document and saving ---------------------------------------------
  [[nodiscard]] bool hasUnsavedChanges() const override { return m_hasUnsavedChanges; }
  [[nodiscard]] bool saveFlash() const { return m_saveFlash; }
  [[nodiscard]] bool hasNeverBeenSaved() const;
  // The document of the current state.
  [[nodiscard]] RecordingEditDocument currentDocument() const;
  // Marks the project changed and writes the draft 0.25 s after the last change.
  void scheduleProjectSave();
  void cancelPendingDraftSave() override;
  // Writes the draft now, or removes it when the edit equals the saved document.
  [[nodiscard]] Result<void> writeDraftNow() override;
  // Returns once every project file handed to the worker (a draft after a
  // change, the times of opening and saving) is written or has failed.
  void waitUntilProjectFilesWritten();
  // Writes "edit.json"; a failure shows the shared alert and gives false.
  bool saveProject();
  // Returns to the saved document; asynchronous.
  void discardChanges();
  // Tears the model down and moves the project folder to the Trash; its
  // shelf cards and history item go once that worked; a failure is an alert.
  void deleteProject();

  // --- Look and overlay switches ---------------------------------------------
  [[nodiscard]] const RecordingStudioStyle &style() const;
  void setStyle(const RecordingStudioStyle &style);
  [[nodiscard]] const std::optional<AnnotationBackgroundStyle> &previewBackground() const { return m_previewBackground; }
  void previewBackground(const AnnotationBackgroundStyle &background, bool isHovering);
  [[nodiscard]] std::optional<QUuid> appliedStylePresetID() const;
  void setAppliedStylePresetID(const std::optional<QUuid> &id);
  [[nodiscard]] bool showsClickEffects() const { return m_showsClickEffects; }
  void setShowsClickEffects(bool value);
  [[nodiscard]] bool showsKeystrokes() const { return m_showsKeystrokes; }
  void setShowsKeystrokes(bool value);
  [[nodiscard]] RecordingKeystrokePlacement keystrokePlacement() const { return m_keystrokePlacement; }
  void setKeystrokePlacement(RecordingKeystrokePlacement value);
  [[nodiscard]] bool showsSpeedBadge() const { return m_showsSpeedBadge; }
  void setShowsSpeedBadge(bool value);
  [[nodiscard]] RecordingKeystrokePlacement speedBadgePlacement() const { return m_speedBadgePlacement; }
  void setSpeedBadgePlacement(RecordingKeystrokePlacement value);
  [[nodiscard]] bool canShowPressEffects() const;

  // --- Playback ------------------------------------------------------------
  [[nodiscard]] bool isPlaying() const { return m_isPlaying; }
  [[nodiscard]] double currentTime() const { return m_currentTime; }
  [[nodiscard]] std::optional<double> hoverPreviewTime() const { return m_hoverPreviewTime; }
  void setHoverPreviewTime(std::optional<double> time);
  [[nodiscard]] std::optional<double> timelineHoverTime() const { return m_timelineHoverTime; }
  void setTimelineHoverTime(std::optional<double> time);
  [[nodiscard]] double audioVolume() const { return m_audioVolume; }
  void setAudioVolume(double volume);
  [[nodiscard]] double displayTime() const;
  void play();
  void pause();
  void seek(double editorTime);
  [[nodiscard]] const QMap<QString, RecordingAudioFileTrack> &audioTracksByFile() const { return m_audioTracksByFile; }

  // --- Selection and undo ------------------------------------------------------
  void undo();
  void redo();
  [[nodiscard]] int undoRevision() const { return m_undoRevision; }
  void clearTimelineSelection();
  // The six lanes: their items, selections and edits. A view opens an edit of
  // a lane with beginEdit() and ends it with commitEdit(), one undo step.
  [[nodiscard]] ZoomLane &zoomLane() { return m_zoomLane; }
  [[nodiscard]] const ZoomLane &zoomLane() const { return m_zoomLane; }
  [[nodiscard]] LayoutLane &layoutLane() { return m_layoutLane; }
  [[nodiscard]] const LayoutLane &layoutLane() const { return m_layoutLane; }
  [[nodiscard]] TextLane &textLane() { return m_textLane; }
  [[nodiscard]] const TextLane &textLane() const { return m_textLane; }
  [[nodiscard]] RedactionLane &redactionLane() { return m_redactionLane; }
  [[nodiscard]] const RedactionLane &redactionLane() const { return m_redactionLane; }
  [[nodiscard]] ImageLane &imageLane() { return m_imageLane; }
  [[nodiscard]] const ImageLane &imageLane() const { return m_imageLane; }
  [[nodiscard]] AudioLane &audioLane() { return m_audioLane; }
  [[nodiscard]] const AudioLane &audioLane() const { return m_audioLane; }
  // The first invariant of the lanes or clips the edit breaks, by name; none
  // when it keeps them all. Checked after every edit where assertions are on.
  [[nodiscard]] std::optional<QString> consistencyFault() const;
  // Selects an item of one lane and nothing on the others.
  void selectZoomCue(const QUuid &id);
  void selectLayoutCue(const QUuid &id);
  void selectText(const QUuid &id);
  void selectRedaction(const QUuid &id);
  void selectImage(const QUuid &id);
  void selectAudioClip(const QUuid &id);
  [[nodiscard]] std::optional<ZoomCue> selectedCue() const;
  [[nodiscard]] std::optional<RecordingCameraLayoutCue> selectedLayoutCue() const;
  [[nodiscard]] std::optional<RecordingTextOverlay> selectedText() const;
  [[nodiscard]] std::optional<RecordingRedaction> selectedRedaction() const;
  [[nodiscard]] std::optional<RecordingImageOverlay> selectedImage() const;
  [[nodiscard]] std::optional<RecordingAudioClip> selectedAudioClip() const;

  // Live changes without undo: the item with the same id, clamped.
  void setText(const RecordingTextOverlay &text);
  void setRedaction(const RecordingRedaction &redaction);
  void setImage(const RecordingImageOverlay &image);
  void setAudioClip(const RecordingAudioClip &clip);
  // A live change that joins a burst closer than 0.6 s into one undo step.
  void editText(const RecordingTextOverlay &text, const QString &actionName);
  void editRedaction(const RecordingRedaction &redaction, const QString &actionName);
  void editImage(const RecordingImageOverlay &image, const QString &actionName);
  void editAudioClip(const RecordingAudioClip &clip, const QString &actionName);
  void removeZoomCue(const QUuid &id);
  void removeLayoutCue(const QUuid &id);
  void removeText(const QUuid &id);
  void removeRedaction(const QUuid &id);
  void removeImage(const QUuid &id);
  void removeAudioClip(const QUuid &id);

  // --- Clips ------------------------------------------------------------------
  [[nodiscard]] const RecordingClipTimeline &clipTimeline() const { return m_clipTimeline; }
  [[nodiscard]] const SpeedBadgeTimeline &speedBadgeTimeline() const { return m_speedBadgeTimeline; }
  [[nodiscard]] std::optional<QUuid> selectedClipID() const { return m_selectedClipID; }
  void setSelectedClipID(const std::optional<QUuid> &id);
  [[nodiscard]] std::optional<RecordingClipSegment> selectedClip() const;
  [[nodiscard]] bool canDeleteSelectedClip() const;
  void selectClip(const QUuid &id);
  void splitClip(double editorTime);
  void trimClip(const RecordingClipSegment &segment);
  void setClipSpeed(double speed, const QUuid &clipID);
  void deleteSelectedClip();
  void resetClips();

  // --- Zoom -------------------------------------------------------------------
  [[nodiscard]] bool zoomEnabled() const { return m_zoomEnabled; }
  void setZoomEnabled(bool enabled);
  [[nodiscard]] const std::vector<ZoomCue> &zoomCues() const { return m_zoomLane.items(); }
  [[nodiscard]] const ViewportTimeline &viewportTimeline() const { return m_viewportTimeline; }
  // Whether viewportTimeline() answers the edit as it stands: false while a
  // clip edit's zooms build on the loading pool (viewportTimelineChanged() once in).
  [[nodiscard]] bool isViewportTimelineCurrent() const;
  // The zooms' and the pointer's timelines both answer the edit as it stands
  // (a clip edit builds the pointer's on the loading pool too).
  [[nodiscard]] bool areClipTimelinesCurrent() const;
  [[nodiscard]] const std::vector<double> &recordedPressTimes() const { return m_recordedPressTimes; }
  [[nodiscard]] std::vector<RecordingZoomTimelineBlock> zoomTimelineBlocks() const;
  void addZoomCue(double editorTime);
  void addZoomCue(double fromEditorTime, double toEditorTime);
  void resynthesizeZoomCues();
  void updateZoomCue(const ZoomCue &cue);
  void moveZoomCue(const ZoomCue &cue);

  // --- Camera layouts ---------------------------------------------------------
  [[nodiscard]] const std::vector<RecordingCameraLayoutCue> &cameraLayoutCues() const { return m_layoutLane.items(); }
  [[nodiscard]] const RecordingCameraLayoutTimeline &cameraLayoutTimeline() const { return m_cameraLayoutTimeline; }
  [[nodiscard]] std::optional<RecordingCameraLayoutCue> layoutCue(double editorTime) const;
  void addLayoutCue(double editorTime, const std::optional<RecordingCameraLayout> &layout = std::nullopt);
  void addLayoutCue(double fromEditorTime, double toEditorTime);
  void resizeLayoutCue(const RecordingCameraLayoutCue &cue);
  void moveLayoutCue(const RecordingCameraLayoutCue &cue);
  void editLayout(double editorTime, const QString &actionName, const std::function<void(RecordingCameraLayout &)> &change);
  [[nodiscard]] bool isPreparingCameraMatte() const { return m_cameraMatteTask.isSet(); }

  // --- Text, redaction and image lanes -------------------------------------------
  [[nodiscard]] const std::vector<RecordingTextOverlay> &textOverlays() const { return m_textLane.items(); }
  [[nodiscard]] std::vector<RecordingTextOverlay> texts(double editorTime) const;
  void addText(double editorTime);
  void addText(double fromEditorTime, double toEditorTime);
  [[nodiscard]] const std::vector<RecordingRedaction> &redactions() const { return m_redactionLane.items(); }
  [[nodiscard]] std::vector<RecordingRedaction> redactions(double editorTime) const;
  void addRedaction(double editorTime, RecordingRedaction::Style style);
  [[nodiscard]] const std::vector<RecordingImageOverlay> &imageOverlays() const { return m_imageLane.items(); }
  [[nodiscard]] std::vector<RecordingImageOverlay> images(double editorTime) const;
  [[nodiscard]] int overlayImageRevision() const { return m_overlayImageRevision; }
  [[nodiscard]] const std::optional<QString> &mediaImportError() const { return m_mediaImportError; }
  void clearMediaImportError();
  // Copies pictures and sound files into the project and adds them at a time.
  void importMedia(const QList<QUrl> &urls, double editorTime);
  // Opens the pictures and sound files the lanes name, in the background.
  void loadOverlayMedia();

  // --- Audio lane ---------------------------------------------------------------
  [[nodiscard]] const std::vector<RecordingAudioClip> &audioClips() const { return m_audioLane.items(); }
  [[nodiscard]] const QHash<QString, std::vector<float>> &audioPeaks() const { return m_audioPeaks; }

  // --- Subtitles and transcription ------------------------------------------------
  [[nodiscard]] bool showsSubtitles() const { return m_showsSubtitles; }
  void setShowsSubtitles(bool value);
  [[nodiscard]] const SubtitleBarStyle &subtitleStyle() const { return m_subtitleStyle; }
  void setSubtitleStyle(const SubtitleBarStyle &style);
  [[nodiscard]] const std::vector<RecordingSubtitleCue> &subtitleCues() const { return m_subtitleCues; }
  [[nodiscard]] const SubtitleTimeline &subtitleTimeline() const { return m_subtitleTimeline; }
  [[nodiscard]] const std::vector<RecordingTranscriptWord> &transcriptWords() const { return m_transcriptWords; }
  [[nodiscard]] const KaraokeTimeline &karaokeTimeline() const { return m_karaokeTimeline; }
  [[nodiscard]] std::optional<int> activeTranscriptWordIndex() const { return m_activeTranscriptWordIndex; }
  [[nodiscard]] const RecordingTranscriptionState &transcriptionState() const { return m_transcriptionState; }
  void transcribe();
  void removeTranscription();
  void removeFillerWords();
  void trimNarrationSilences();
  void cutTranscriptWords(int first, int last);
  void seekToTranscriptWord(int index);
  [[nodiscard]] bool transcriptWordSurvives(int index) const;
  [[nodiscard]] bool isFillerWord(int index) const;
  void seekToSubtitle(const RecordingSubtitleCue &cue);
  void updateSubtitleText(const QUuid &id, const QString &text);
  [[nodiscard]] std::optional<RecordingSubtitleCue> activeSubtitleCue() const;
  [[nodiscard]] std::optional<QString> subtitleText(double editorTime) const;
  [[nodiscard]] std::optional<KaraokeTimeline::Line> subtitleKaraokeLine(double editorTime) const;
  // The index of the last word started at a source time, held 0.25 s past its end.
  [[nodiscard]] static std::optional<int> transcriptWordIndex(double sourceTime,
                                                              const std::vector<RecordingTranscriptWord> &words);

  // --- Replacement narration and audio-only export -----------------------------------
  [[nodiscard]] const std::optional<RecordingReplacementAudio> &replacementAudio() const { return m_replacementAudio; }
  [[nodiscard]] const std::optional<QString> &replacementAudioError() const { return m_replacementAudioError; }
  [[nodiscard]] std::optional<double> replacementAudioDrift() const;
  void replaceAudio(const QUrl &file);
  void removeReplacementAudio();
  [[nodiscard]] RecordingAudioFormat audioExportFormat() const { return m_audioExportFormat; }
  void setAudioExportFormat(RecordingAudioFormat format);
  [[nodiscard]] const RecordingStudioExportState &audioExportState() const { return m_audioExportState; }
  void exportAudio();
  void cancelAudioExport();

  // --- Crop -------------------------------------------------------------------
  [[nodiscard]] QRectF videoCropRect() const { return m_videoCropRect; }
  [[nodiscard]] bool isCroppingVideo() const { return m_isCroppingVideo; }
  [[nodiscard]] QRectF workingVideoCropRect() const { return m_workingVideoCropRect; }
  [[nodiscard]] CropAspectRatio videoCropAspect() const { return m_videoCropAspect; }
  [[nodiscard]] QSize videoCropPixelSize() const;
  void beginVideoCrop();
  void cancelVideoCrop();
  void resetVideoCrop();
  void setVideoCropAspect(CropAspectRatio aspect);
  void moveVideoCrop(const QRectF &from, QSizeF byNormalized);
  // `centred`: resize about the centre (Alt, or Ctrl and Shift, held).
  void updateVideoCrop(CropHandle handle, QPointF toNormalized, bool centred);
  void applyVideoCrop();
  // The rectangle standardised and inside the unit square; the full frame when nothing usable is left.
  [[nodiscard]] static QRectF normalizedCropRect(const QRectF &rect);

  // --- Preview geometry ---------------------------------------------------------
  [[nodiscard]] ExportAspectPreset exportAspect() const { return m_exportAspect; }
  void setExportAspect(ExportAspectPreset preset);
  [[nodiscard]] ExportAspectContentMode exportAspectMode() const { return m_exportAspectMode; }
  void setExportAspectMode(ExportAspectContentMode mode);
  [[nodiscard]] const std::optional<ReframeTrack> &previewReframe() const { return m_previewReframe; }
  // The motion timeline of the newest edit whose build has finished. An edit
  // that moves the motion asks for a build on the loading pool (one at a
  // time, the newest edit next); motionTimelineChanged() comes with the edit
  // and again when its timeline arrives.
  [[nodiscard]] const RecordingStudioMotionTimeline &motionTimeline() const;
  // Whether motionTimeline() answers the edit as it stands.
  [[nodiscard]] bool isMotionTimelineCurrent() const;
  [[nodiscard]] const PointerTimeline &pointerTimeline() const { return m_pointerTimeline; }
  [[nodiscard]] const KeystrokeCaptionTimeline &keystrokeTimeline() const { return m_keystrokeTimeline; }
  [[nodiscard]] QSizeF previewCanvasSize() const;
  [[nodiscard]] QSizeF basePreviewCanvasSize() const;
  [[nodiscard]] RecordingStudioCanvas::ContentMode previewContentMode() const;
  [[nodiscard]] ViewportFrame previewViewportFrame(double editorTime) const;
  [[nodiscard]] std::optional<PointerFrame> pointerFrame(double editorTime) const;
  [[nodiscard]] std::optional<QPointF> pointerLocation(double editorTime) const;
  [[nodiscard]] std::optional<KeystrokeCaptionFrame> keystrokeCaption(double editorTime) const;
  [[nodiscard]] std::optional<ReframeTrack> makeReframeTrack();

  // --- Video export -------------------------------------------------------------
  [[nodiscard]] const VideoCompressionSettings &exportSettings() const { return m_exportSettings; }
  void setExportSettings(const VideoCompressionSettings &settings);
  [[nodiscard]] const RecordingStudioExportState &exportState() const { return m_exportState; }
  void exportWith(const VideoCompressionSettings &settings);
  void exportMovie();
  void cancelExport();
  // The export configuration of the edit as it stands, with its motion
  // timeline: waited for, or built here when no worker has started it.
  [[nodiscard]] RecordingStudioExporter::Configuration makeExportConfiguration();
  // The configuration of the edit as it stands whose motion timeline may still be building.
  using PendingExportConfiguration = RecordingExportConfiguration::Pending;
  // Never waits: for work that goes on off the GUI thread.
  [[nodiscard]] PendingExportConfiguration makePendingExportConfiguration();
  [[nodiscard]] QString exportSuggestedFileName() const;
  [[nodiscard]] QString audioExportSuggestedFileName() const;

Q_SIGNALS:
  void sessionChanged();
  void manifestChanged();
  void pointerCaptureChanged();
  void sourceDurationChanged();
  void durationChanged();
  void videoSizeChanged();
  void hasCameraVideoChanged();
  void hasRecordedAudioChanged();
  void cameraOffsetChanged();
  void cameraVideoAspectChanged();
  void isLoadedChanged();
  // The player took the item of the edit as it stands.
  void playerItemChanged();
  void loadErrorChanged();
  void documentNoticeChanged();
  void hasUnsavedChangesChanged();
  void saveFlashChanged();
  void styleChanged();
  void previewBackgroundChanged();
  void appliedStylePresetIDChanged();
  void showsClickEffectsChanged();
  void showsKeystrokesChanged();
  void keystrokePlacementChanged();
  void showsSpeedBadgeChanged();
  void speedBadgePlacementChanged();
  void isPlayingChanged();
  void currentTimeChanged();
  void hoverPreviewTimeChanged();
  void timelineHoverTimeChanged();
  void audioVolumeChanged();
  void audioTracksByFileChanged();
  void undoRevisionChanged();
  void selectedCueIDChanged();
  void selectedLayoutCueIDChanged();
  void selectedTextIDChanged();
  void selectedRedactionIDChanged();
  void selectedImageIDChanged();
  void selectedAudioClipIDChanged();
  void selectedClipIDChanged();
  void editSnapshotsChanged();
  void clipTimelineChanged();
  void speedBadgeTimelineChanged();
  void zoomEnabledChanged();
  void zoomCuesChanged();
  void viewportTimelineChanged();
  void recordedPressTimesChanged();
  void cameraLayoutCuesChanged();
  void cameraLayoutTimelineChanged();
  void textOverlaysChanged();
  void redactionsChanged();
  void imageOverlaysChanged();
  void overlayImageRevisionChanged();
  void mediaImportErrorChanged();
  void audioClipsChanged();
  void audioPeaksChanged();
  void showsSubtitlesChanged();
  void subtitleStyleChanged();
  void subtitleCuesChanged();
  void subtitleTimelineChanged();
  void transcriptWordsChanged();
  void karaokeTimelineChanged();
  void activeTranscriptWordIndexChanged();
  void transcriptionStateChanged();
  void replacementAudioChanged();
  void replacementAudioErrorChanged();
  void audioExportFormatChanged();
  void audioExportStateChanged();
  void videoCropRectChanged();
  void isCroppingVideoChanged();
  void workingVideoCropRectChanged();
  void videoCropAspectChanged();
  void exportAspectChanged();
  void exportAspectModeChanged();
  void previewReframeChanged();
  void motionTimelineChanged();
  void pointerTimelineChanged();
  void keystrokeTimelineChanged();
  void exportSettingsChanged();
  void exportStateChanged();

private:
  // Stores a value: equal values silently, others with the signal. True when it changed.
  template <typename T>
  bool assign(T &field, const T &value, void (RecordingStudioModel::*signal)()) {
    if (field == value) {
      field = value;
      return false;
    }
    field = value;
    Q_EMIT(this->*signal)();
    return true;
  }
  // Stores a value of a type without equality: always with the signal.
  template <typename T>
  void assignAlways(T &field, T value, void (RecordingStudioModel::*signal)()) {
    field = std::move(value);
    Q_EMIT(this->*signal)();
  }

  // Lifecycle and loading.
  void runLoad();
  void inspectScreenMovie();
  bool stopLoad();
  void failOpen(const Failure &failure);
  void continueLoadAfterMedia(const RecordingMediaInfo &info);
  void continueLoadAfterCapture();
  void continueLoadAfterCamera();
  void continueLoadAfterDocuments();
  void finishLoad();
  void completeLoad();
  void finishOpening();
  void setIsLoaded(bool value);
  void setLoadError(const std::optional<QString> &message);
  void setHasUnsavedChanges(bool value);
  [[nodiscard]] RecordingStudioStyle plainStyle() const;
  [[nodiscard]] QString mediaFolder() const;
  [[nodiscard]] double sourceTimeAt(double editorTime) const;

  // Edit document.
  void applyDocumentSettings(const RecordingEditDocument &document);
  void applyDocumentTimeline(const RecordingEditDocument &document, std::function<void()> done);
  void finishDocumentTimeline();
  void setIsApplyingDocument(bool value);
  // The draft's write (or removal) for the current state, unless none is due.
  [[nodiscard]] std::function<Result<void>()> draftStore();
  void stampProject(std::function<void(RecordingProjectMetadata &)> stamp, QString failure);
  void flashSaveConfirmation();
  // A finished export keeps the edit it was made from as the saved one.
  void saveExportedDocument(const RecordingEditDocument &exported);
  void writeClipTimeline(const RecordingClipTimeline &timeline);
  [[nodiscard]] RecordingClipTimeline documentClipTimeline(const RecordingEditDocument &document) const;

  // Playback.
  using PlaybackClipInputs = QHash<QUuid, std::shared_ptr<RecordingAudioClipPlaybackInput>>;
  // What the player is to play: its program and the audio clips to open for
  // it; and those opened (RecordingStudioModelPlayback.cpp).
  struct PlayerItemPlan;
  struct OpenedPlayerItem;
  [[nodiscard]] PlayerItemPlan playerItemPlan() const;
  // File and decoder work only: runs on the loading pool.
  [[nodiscard]] static OpenedPlayerItem openPlayerItem(PlayerItemPlan plan);
  enum class PlayerFailure { shown, ignored };
  // Asks for an item of the edit as it stands, opened on the loading pool
  // while the item on show plays on; of a burst of edits only the newest is opened.
  void rebuildScreenPlayerItem(PlayerFailure failure);
  // Opens the wanted item unless one is opening or the player has it.
  void startPlayerWorker();
  // Opens the first item on the loading pool and runs `then` once it plays,
  // unless the opening was given up.
  void openFirstPlayerItem(std::function<void()> then);
  // Plays `opened` from `preserving` (the skim, when there is one, on show) and keeps on playing if it was.
  void startPlayerItem(std::shared_ptr<EditedMoviePlayer::Opened> opened, const PlaybackClipInputs &inputs,
                       double preserving);
  void installObservers();
  void movePlayers(double editorTime);
  void updatePlaybackVolume();
  void scheduleAudioPlaybackRebuild();
  void playbackTick();
  void playbackEnded();
  void setIsPlaying(bool value);
  void setCurrentTime(double time);
  [[nodiscard]] double clampedPlayhead(double time) const;
  void applyRedactionFilter();

  // Undo and lanes.
  void registerUndo(const QString &actionName, std::function<void(RecordingStudioModel &)> operation);
  void bumpUndoRevision();
  // The lane ports: undo goes through registerUndo, a return through the lane's apply.
  void applyLane(std::vector<ZoomCue> items, const QString &actionName) override;
  void applyLane(std::vector<RecordingCameraLayoutCue> items, const QString &actionName) override;
  void applyLane(std::vector<RecordingTextOverlay> items, const QString &actionName) override;
  void applyLane(std::vector<RecordingRedaction> items, const QString &actionName) override;
  void applyLane(std::vector<RecordingImageOverlay> items, const QString &actionName) override;
  void applyLane(std::vector<RecordingAudioClip> items, const QString &actionName) override;
  void registerLaneUndo(const QString &actionName, std::function<void()> undo) override;
  void connectLanes();
  template <typename Traits>
  // `id` by value: a caller's may lie in the item the removal frees.
  void removeFromLane(StudioLane<Traits> &lane, QUuid id, const QString &actionName);
  // The follow-up work of a change of the redactions or the audio clips.
  void redactionsStored(bool hadAny);
  void audioClipsStored(const std::vector<RecordingAudioClip> &previous);
  void scheduleRedactionRefresh();
  // Runs `end` 0.6 s after the last change of a burst.
  void startCoalescing(StudioTask &task, std::function<void()> end);
  [[nodiscard]] RecordingClipTimeline::Range clampedSourceRange(double start, double end, double minimum) const;
  [[nodiscard]] std::optional<RecordingClipTimeline::Range> sourceRange(double startingAt, double length,
                                                                        double minimum) const;
  [[nodiscard]] std::optional<RecordingClipTimeline::Range> draggedSourceRange(double fromEditorTime,
                                                                               double toEditorTime, double minimum) const;
  void insertText(const RecordingTextOverlay &text);

  // Clips.
  void applyClipTimeline(const RecordingClipTimeline &timeline, const std::optional<QUuid> &selectedID,
                         double playheadTime, const QString &actionName, std::optional<double> hoverTime);

  // Zoom and layouts.
  // The zoom cues' viewport inputs, pointing into the model.
  [[nodiscard]] ViewportTimeline::Inputs viewportInputs() const;
  // Builds the zooms' viewport here, superseding any build on the pool.
  void rebuildViewportTimeline();
  // Asks for it on the loading pool (the newest edit's only); the timeline
  // stands as it was until it arrives.
  void requestViewportTimeline();
  void startViewportWorker();
  // Runs, once, what waits for the clip timelines of the edit as it stands.
  void runClipTimelineWaiters();
  void insertZoomCue(double start, double end);
  [[nodiscard]] std::optional<RecordingClipTimeline::Range> freeSpan(double from, double preferredEnd,
                                                                     const std::vector<std::pair<double, double>> &lane) const;
  [[nodiscard]] std::pair<double, double> neighborBounds(int index, const std::vector<std::pair<double, double>> &lane) const;
  [[nodiscard]] ZoomCue sanitized(ZoomCue cue) const;
  void insertLayoutCue(double start, double end, const std::optional<RecordingCameraLayout> &layout);
  void rebuildCameraLayoutTimeline(bool rebuildsZoom);
  void updateCameraMatteCache();
  void updateCameraBeautyPreview();
  void scheduleCameraBeautyRefresh();

  // Media.
  struct MediaImportBatch;
  void importNext(std::shared_ptr<MediaImportBatch> batch);
  void importImage(std::shared_ptr<MediaImportBatch> batch, const QUrl &source);
  void importAudio(std::shared_ptr<MediaImportBatch> batch, const QUrl &source);
  void measureImportedSound(std::shared_ptr<MediaImportBatch> batch, const QUrl &source, const QString &name);
  void loadOverlaySounds(const StudioTask &task, QStringList names, bool opened);
  void setMediaImportError(const std::optional<QString> &message);
  // Any thread.
  [[nodiscard]] static std::optional<QString> copyIntoProject(const QUrl &source, const QString &folder);
  void loadPeaks(const QString &fileName, const QString &path);
  void setOverlayImageRevision(int value);

  // Captions.
  void applyTranscription(const RecordingTranscript &transcript);
  void updateActiveTranscriptWord();
  void cutSourceRanges(const std::vector<RecordingClipTimeline::Range> &ranges, const QString &actionName);
  void applySubtitleCues(const std::vector<RecordingSubtitleCue> &cues, const QString &actionName);
  // Lines and words together as one undo step (a new transcription, its removal).
  void applyTranscript(const std::vector<RecordingSubtitleCue> &cues, const std::vector<RecordingTranscriptWord> &words,
                       const QString &actionName);
  void endSubtitleEdit(const QString &actionName);
  void setSubtitleCuesAndTimelines(const std::vector<RecordingSubtitleCue> &cues);
  [[nodiscard]] static std::vector<RecordingSubtitleCue> rebuildingCueTexts(
      const std::vector<RecordingSubtitleCue> &cues, const std::vector<RecordingTranscriptWord> &words,
      const std::vector<RecordingClipTimeline::Range> &cutRanges, const RecordingClipTimeline &surviving);
  void seekToSourceItem(double start, double end);
  void setTranscriptionState(const RecordingTranscriptionState &state);

  // Narration.
  void clearReplacementAudio();
  void applyReplacementAudioToPlayback();
  void removeStoredReplacementAudio();
  void setReplacementAudio(const std::optional<RecordingReplacementAudio> &audio);
  void setReplacementAudioError(const std::optional<QString> &message);
  void setAudioExportState(const RecordingStudioExportState &state);

  // Crop.
  void commitVideoCrop(const QRectF &rect, const QString &actionName);
  void setVideoCropRect(const QRectF &rect);
  void setWorkingVideoCropRect(const QRectF &rect);
  void setIsCroppingVideo(bool value);
  [[nodiscard]] std::optional<double> cropAspectRatioValue(CropAspectRatio aspect) const;

  // Geometry.
  void rebuildPointerTimeline();
  void rebuildPreviewReframe();
  // Asks for the motion timeline of the edit as it stands.
  void rebuildMotionTimeline();
  [[nodiscard]] RecordingStudioMotionTimeline::Inputs motionInputs(const std::optional<ReframeTrack> &reframe,
                                                                   const RecordingStudioStyle &look) const;
  // A build numbered in the order the edits asked for them.
  struct MotionBuild {
    std::shared_ptr<const RecordingStudioMotionTimelineBuild> build;
    quint64 serial = 0;
  };
  // The build for the edit as it stands: the wanted or the shown one when it
  // matches, else a new one not yet started; no build without a recording.
  [[nodiscard]] MotionBuild motionBuild(const std::optional<ReframeTrack> &reframe);
  // Builds the wanted timeline on the loading pool unless a build runs or it is built.
  void startMotionWorker();
  // A finished build becomes the shown one unless a newer one is shown already.
  void motionBuildArrived(const MotionBuild &arrived);
  // Builds the motion timeline of the opening edit on the loading pool, keeps
  // it as the wanted and shown one and then runs `then`, unless the opening was given up.
  void buildMotionTimelineAhead(std::function<void()> then);
  [[nodiscard]] std::optional<PointerTimeline> reframeFocusPointer();
  [[nodiscard]] QSizeF recordingPointSize() const;
  [[nodiscard]] PointerTimeline buildPointerTimeline() const;
  // The pointer's inputs, pointing into the model.
  [[nodiscard]] PointerTimeline::Inputs pointerInputs() const;
  [[nodiscard]] bool usesSynthesizedPointer() const;
  // As the viewport's: the clip edit's pointer timeline built on the loading pool.
  void requestPointerTimeline();
  void startPointerWorker();

  // Look.
  void styleAssigned(const RecordingStudioStyle &previous);

  // Export.
  void setExportState(const RecordingStudioExportState &state);
  [[nodiscard]] std::optional<QUrl> freshDeliverableURL() const;
  void finishExportSave(const QUrl &savedURL, const QUrl &sessionURL);

  const RecordingStudioServices m_services;
  const QUrl m_sessionURL;
  EditedMoviePlayer *m_player;
  std::shared_ptr<RecordingRedactionPreviewSource> m_redactionPreview;
  std::shared_ptr<StudioCameraBeautyPreviewSource> m_cameraBeautyPreview;
  std::shared_ptr<RecordingOverlayImageStore> m_overlayImages;
  RecordingTimelineThumbnailStore *m_timelineThumbnails;
  RecordingStudioLookModel *m_lookModel;
  Engine::UndoStack m_undo;

  // Project, load and lifecycle.
  std::optional<RecordingSession> m_session;
  std::optional<CaptureManifest> m_manifest;
  PointerCaptureFile m_pointerCapture;
  double m_sourceDuration = 0;
  double m_duration = 0;
  QSizeF m_videoSize{1920, 1080};
  bool m_hasCameraVideo = false;
  bool m_hasRecordedAudio = false;
  double m_cameraOffset = 0;
  double m_cameraVideoAspect = 16.0 / 9.0;
  bool m_isLoaded = false;
  std::optional<QString> m_loadError;
  std::optional<QString> m_documentNotice;
  bool m_isLoading = false;
  bool m_isTornDown = false;
  StudioTask m_loadTask;
  // The screen movie was read: the player can be given an item.
  bool m_screenMovieOpened = false;
  std::optional<BoundedImageCache::Lease> m_wallpaperCacheLease;
  std::optional<RecordingEditDocument> m_documentToOpen;
  // Read with the documents: a draft that differs from the saved edit.
  bool m_openedUnsavedDraft = false;

  // Look and switches.
  std::optional<AnnotationBackgroundStyle> m_previewBackground;
  bool m_showsClickEffects = true;
  bool m_showsKeystrokes = true;
  RecordingKeystrokePlacement m_keystrokePlacement = RecordingKeystrokePlacement::bottomCenter;
  bool m_showsSpeedBadge = false;
  RecordingKeystrokePlacement m_speedBadgePlacement = RecordingKeystrokePlacement::topRight;

  // Subtitles and transcription.
  bool m_showsSubtitles = true;
  SubtitleBarStyle m_subtitleStyle;
  std::vector<RecordingSubtitleCue> m_subtitleCues;
  SubtitleTimeline m_subtitleTimeline;
  std::vector<RecordingTranscriptWord> m_transcriptWords;
  KaraokeTimeline m_karaokeTimeline;
  std::optional<int> m_activeTranscriptWordIndex;
  RecordingTranscriptionState m_transcriptionState;
  StudioTask m_transcriptionTask;
  // The lines before a burst of typing in them; one undo step when it ends.
  std::optional<std::vector<RecordingSubtitleCue>> m_subtitleEditSnapshot;
  StudioTask m_subtitleCoalesceTask;

  // Preview geometry.
  ExportAspectPreset m_exportAspect = ExportAspectPreset::original;
  ExportAspectContentMode m_exportAspectMode = ExportAspectContentMode::fill;
  std::optional<ReframeTrack> m_previewReframe;
  // Building a motion timeline walks the whole recording: the preview, the
  // compositors and an export made from one edit share one build.
  // The build for the edit as it stands, and the newest that has arrived.
  MotionBuild m_motionWanted;
  MotionBuild m_motionShown;
  quint64 m_motionSerial = 0;
  bool m_motionWorking = false;
  std::optional<PointerTimeline> m_reframeFocusTimeline;
  bool m_reframeFocusResolved = false;
  PointerTimeline m_pointerTimeline;
  KeystrokeCaptionTimeline m_keystrokeTimeline;

  // Crop.
  QRectF m_videoCropRect{0, 0, 1, 1};
  bool m_isCroppingVideo = false;
  QRectF m_workingVideoCropRect{0, 0, 1, 1};
  CropAspectRatio m_videoCropAspect = CropAspectRatio::freeform;

  // The lanes, each with its items, selection and open edit.
  ZoomLane m_zoomLane;
  LayoutLane m_layoutLane;
  TextLane m_textLane;
  RedactionLane m_redactionLane;
  ImageLane m_imageLane;
  AudioLane m_audioLane;

  // Clips and zoom.
  RecordingClipTimeline m_clipTimeline;
  SpeedBadgeTimeline m_speedBadgeTimeline;
  std::optional<QUuid> m_selectedClipID;
  bool m_zoomEnabled = true;
  ViewportTimeline m_viewportTimeline;
  // The viewport's and the pointer's timelines, built on the pool for the newest edit.
  StudioNewestBuild m_viewportBuild;
  StudioNewestBuild m_pointerBuild;
  std::vector<std::function<void()>> m_clipTimelineWaiters;
  std::vector<double> m_recordedPressTimes;

  // Camera layouts.
  RecordingCameraLayoutTimeline m_cameraLayoutTimeline;
  StudioTask m_cameraMatteTask;
  StudioTask m_cameraBeautyRefreshTask;

  // Overlay lanes.
  StudioTask m_redactionRefreshTask;
  int m_overlayImageRevision = 0;
  std::optional<QString> m_mediaImportError;
  StudioTask m_mediaLoadTask;
  QHash<QString, std::vector<float>> m_audioPeaks;

  // Undo and coalesced edits.
  int m_undoRevision = 0;
  StudioTask m_textCoalesceTask;
  StudioTask m_redactionCoalesceTask;
  StudioTask m_imageCoalesceTask;
  StudioTask m_audioCoalesceTask;

  // Playback.
  bool m_isPlaying = false;
  double m_currentTime = 0;
  std::optional<double> m_hoverPreviewTime;
  std::optional<double> m_timelineHoverTime;
  double m_audioVolume = 1;
  class QTimer *m_timeObserver = nullptr;
  bool m_observersInstalled = false;
  QMap<QString, RecordingAudioFileTrack> m_audioTracksByFile;
  QHash<QUuid, std::shared_ptr<RecordingAudioClipPlaybackInput>> m_playbackClipInputs;
  // Player items, opened on the pool for the newest edit.
  StudioNewestBuild m_playerBuild;
  PlayerFailure m_playerFailure = PlayerFailure::ignored;
  StudioTask m_audioPlaybackRebuildTask;

  // Export runs and narration.
  VideoCompressionSettings m_exportSettings;
  RecordingStudioExportState m_exportState;
  StudioTask m_exportTask;
  std::optional<RecordingReplacementAudio> m_replacementAudio;
  std::optional<QString> m_replacementAudioError;
  StudioTask m_replacementAudioTask;
  RecordingAudioFormat m_audioExportFormat = RecordingAudioFormat::m4a;
  RecordingStudioExportState m_audioExportState;
  StudioTask m_audioExportTask;

  // Edit document and saving.
  std::optional<RecordingEditDocument> m_lastSavedDocument;
  bool m_isApplyingDocument = false;
  bool m_hasUnsavedChanges = false;
  StudioTask m_projectSaveTask;
  bool m_saveFlash = false;
  // Set by discarding a project without a saved edit: no draft is written
  // until the next change.
  bool m_draftDiscarded = false;
  // A draft that could not be written has been logged once.
  bool m_reportedDraftFailure = false;
  // One thread: the project's files are written in the order handed over,
  // off the GUI thread. Declared last, so that it is joined first.
  std::unique_ptr<QThreadPool> m_projectFiles;
};
