// The edit document: snapshot and application, draft save, save, discard and delete.
#include "RecordingStudioModel.h"

#include "platform/FutureContinuation.h"
#include "recording/RecordingProjectStore.h"
#include "studio/export/RecordingExportPreferences.h"
#include "studio/export/StudioFinalVideo.h"
#include "studio/lanes/RecordingRedactionRenderer.h"
#include "studio/lanes/StudioMediaFiles.h"
#include "studio/look/RecordingStudioCanvas.h"
#include "studio/model/StudioConsistency.h"
#include "studio/model/StudioFailureAlerts.h"
#include "studio/model/StudioModelLog.h"
#include "studio/model/StudioProjectHousekeeping.h"
#include "studio/model/StudioScheduler.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThreadPool>

#include <algorithm>

namespace {

constexpr double kDraftDelay = 0.25;
constexpr double kSaveFlashSeconds = 1.4;

template <typename Item>
std::optional<std::vector<Item>> unlessEmpty(const std::vector<Item> &items) {
  if (items.empty()) return std::nullopt;
  return items;
}

void removeOutdatedFinalVideos(const RecordingSession &session, const RecordingEditDocument &document,
                               const EditDocumentNormalizer &documents) {
  if (!session.existingFinalURL()) return;
  if (!StudioFinalVideo::freshFinalURL(session, documents, document.toJson())) StudioFinalVideo::removeFinalVideos(session);
}

}  // namespace

RecordingEditDocument RecordingStudioModel::currentDocument() const {
  RecordingEditDocument document;
  document.formatVersion = RecordingEditDocument::kCurrentFormatVersion;
  document.style = style();
  document.zoomEnabled = m_zoomEnabled;
  for (const ZoomCue &cue : m_zoomLane.items())
    if (!cue.isImplicit) document.zoomCues.push_back(cue);
  document.cameraLayoutCues = unlessEmpty(m_layoutLane.items());
  document.textOverlays = unlessEmpty(m_textLane.items());
  document.redactions = unlessEmpty(m_redactionLane.items());
  document.imageOverlays = unlessEmpty(m_imageLane.items());
  document.audioClips = unlessEmpty(m_audioLane.items());
  document.clips = m_clipTimeline.segments;
  if (m_clipTimeline.segments.size() == 1) {
    document.trimStart = m_clipTimeline.segments.front().sourceStart;
    document.trimEnd = m_clipTimeline.segments.front().sourceEnd;
  }
  document.exportSettings = m_exportSettings.toJson();
  document.showsClickEffects = m_showsClickEffects;
  document.showsKeystrokes = m_showsKeystrokes;
  document.keystrokePlacement = m_keystrokePlacement;
  if (m_showsSpeedBadge) document.showsSpeedBadge = true;
  if (m_speedBadgePlacement != RecordingKeystrokePlacement::topRight) document.speedBadgePlacement = m_speedBadgePlacement;
  document.showsSubtitles = m_showsSubtitles;
  document.subtitleCues = unlessEmpty(m_subtitleCues);
  document.subtitleWords = unlessEmpty(m_transcriptWords);
  document.subtitleVerticalPosition = m_subtitleStyle.verticalPosition;
  document.subtitleFontScale = m_subtitleStyle.fontScale;
  document.subtitleWordHighlight = m_subtitleStyle.highlightsSpokenWord;
  document.exportAspect = enumName(m_exportAspect);
  document.exportAspectMode = enumName(m_exportAspectMode);
  if (RecordingVideoCropGeometry::isCropped(m_videoCropRect)) document.videoCropRect = m_videoCropRect;
  if (m_replacementAudio) {
    document.replacementAudioFileName = QFileInfo(m_replacementAudio->url.toLocalFile()).fileName();
    document.replacementAudioDisplayName = m_replacementAudio->displayName;
  }
  document.audioExportFormat = enumName(m_audioExportFormat);
  document.audioVolume = m_audioVolume;
  return document;
}

RecordingClipTimeline RecordingStudioModel::documentClipTimeline(const RecordingEditDocument &document) const {
  return document.appliedClipTimeline(m_sourceDuration);
}

void RecordingStudioModel::setIsApplyingDocument(bool value) { m_isApplyingDocument = value; }

void RecordingStudioModel::applyDocumentSettings(const RecordingEditDocument &document) {
  setIsApplyingDocument(true);
  setStyle(m_session ? document.appliedStyle(m_session->path()) : document.appliedStyle());
  setZoomEnabled(document.zoomEnabled);
  // Both cue lanes keep their order whatever order the document wrote.
  m_zoomLane.store(ZoomLane::ordered(document.appliedZoomCues()));
  m_layoutLane.store(LayoutLane::ordered(document.cameraLayoutCues.value_or(std::vector<RecordingCameraLayoutCue>{})));
  m_textLane.store(document.appliedTextOverlays());
  m_redactionLane.store(document.redactions.value_or(std::vector<RecordingRedaction>{}));
  m_imageLane.store(document.imageOverlays.value_or(std::vector<RecordingImageOverlay>{}));
  std::vector<RecordingAudioClip> clips = document.audioClips.value_or(std::vector<RecordingAudioClip>{});
  for (RecordingAudioClip &clip : clips) clip.start = std::isfinite(clip.start) ? std::max(0.0, clip.start) : 0.0;
  m_audioLane.store(clips);
  loadOverlayMedia();
  m_redactionPreview->update(m_redactionLane.items(), m_clipTimeline);

  std::optional<VideoCompressionSettings> settings;
  if (document.exportSettings)
    if (auto stored = VideoCompressionSettings::fromJson(*document.exportSettings)) settings = std::move(stored).value();
  if (settings) {
    setExportSettings(*settings);
  } else {
    VideoCompressionSettings defaults = RecordingExportPreferences::lastSettings(m_services.defaults);
    setExportSettings(defaults);
    defaults.frameRate.reset();
    assignAlways(m_exportSettings, defaults, &RecordingStudioModel::exportSettingsChanged);
    defaults.motionBlurEnabled.reset();
    assignAlways(m_exportSettings, defaults, &RecordingStudioModel::exportSettingsChanged);
  }

  if (document.showsClickEffects) setShowsClickEffects(*document.showsClickEffects);
  setShowsKeystrokes(document.showsKeystrokes.value_or(true));
  setKeystrokePlacement(document.appliedKeystrokePlacement());
  setShowsSpeedBadge(document.showsSpeedBadge.value_or(false));
  setSpeedBadgePlacement(document.appliedSpeedBadgePlacement());
  setShowsSubtitles(document.showsSubtitles.value_or(true));

  assign(m_subtitleCues, document.appliedSubtitleCues(), &RecordingStudioModel::subtitleCuesChanged);
  assign(m_subtitleTimeline, SubtitleTimeline(m_subtitleCues), &RecordingStudioModel::subtitleTimelineChanged);
  assign(m_transcriptWords, document.subtitleWords.value_or(std::vector<RecordingTranscriptWord>{}),
         &RecordingStudioModel::transcriptWordsChanged);
  assignAlways(m_karaokeTimeline, KaraokeTimeline(m_subtitleCues, m_transcriptWords),
               &RecordingStudioModel::karaokeTimelineChanged);
  setSubtitleStyle(document.appliedSubtitleBarStyle());

  setExportAspect(document.exportAspect ? enumFromName<ExportAspectPreset>(*document.exportAspect).value_or(ExportAspectPreset::original)
                                        : ExportAspectPreset::original);
  setExportAspectMode(document.appliedExportAspectFits() ? ExportAspectContentMode::fit : ExportAspectContentMode::fill);
  setVideoCropRect(document.videoCropRect ? normalizedCropRect(*document.videoCropRect) : QRectF(0, 0, 1, 1));
  setAudioExportFormat(document.appliedAudioExportIsWave() ? RecordingAudioFormat::wav : RecordingAudioFormat::m4a);
  setAudioVolume(document.appliedAudioVolume());
  setIsApplyingDocument(false);
}

void RecordingStudioModel::applyDocumentTimeline(const RecordingEditDocument &document, std::function<void()> done) {
  if (m_isTornDown || !m_session) return;
  setIsApplyingDocument(true);
  writeClipTimeline(documentClipTimeline(document));
  assign(m_duration, m_clipTimeline.duration(), &RecordingStudioModel::durationChanged);
  setSelectedClipID(std::nullopt);
  if (!document.replacementAudioFileName) {
    assignAlways(m_replacementAudio, std::optional<RecordingReplacementAudio>(), &RecordingStudioModel::replacementAudioChanged);
  } else if (const auto path = StudioMediaFiles::resolve(m_session->path(), *document.replacementAudioFileName)) {
    const QUrl url = QUrl::fromLocalFile(*path);
    const bool current = m_replacementAudio && QFileInfo(m_replacementAudio->url.toLocalFile()).absoluteFilePath() ==
                                                    QFileInfo(*path).absoluteFilePath();
    if (!current && QFileInfo(*path).isFile()) {
      const QString displayName = document.replacementAudioDisplayName.value_or(*document.replacementAudioFileName);
      FutureContinuation::whenReady(m_services.replacementAudio.load(url, displayName), this,
                                    [this, done](const std::optional<RecordingReplacementAudio> &audio) {
                                      if (m_isTornDown) {
                                        setIsApplyingDocument(false);
                                        return;
                                      }
                                      setReplacementAudio(audio);
                                      finishDocumentTimeline();
                                      if (done) done();
                                    });
      return;
    }
  }
  finishDocumentTimeline();
  if (done) done();
}

void RecordingStudioModel::finishDocumentTimeline() {
  setIsApplyingDocument(false);
  rebuildScreenPlayerItem(PlayerFailure::ignored);
  rebuildPointerTimeline();
  rebuildViewportTimeline();
  rebuildPreviewReframe();
  m_undo.removeAllActions();
  bumpUndoRevision();
}

void RecordingStudioModel::writeClipTimeline(const RecordingClipTimeline &timeline) {
  const bool changed = !(m_clipTimeline.segments == timeline.segments);
  assign(m_clipTimeline, timeline, &RecordingStudioModel::clipTimelineChanged);
  if (changed)
    assign(m_speedBadgeTimeline, SpeedBadgeTimeline(m_clipTimeline), &RecordingStudioModel::speedBadgeTimelineChanged);
}

// --- Draft save, save, discard and delete ----------------------------------------

void RecordingStudioModel::scheduleProjectSave() {
  if (!m_isLoaded || m_isApplyingDocument) return;
  // Every edit of a loaded project comes through here.
  if constexpr (StudioConsistency::kChecks) StudioConsistency::require(consistencyFault(), "the Studio edit");
  if (!m_session) return;
  // A finished or failed sound export no longer matches the edit: it may run again.
  if (m_audioExportState.kind == RecordingStudioExportState::Kind::finished ||
      m_audioExportState.kind == RecordingStudioExportState::Kind::failed)
    setAudioExportState(RecordingStudioExportState::idle());
  m_draftDiscarded = false;
  setHasUnsavedChanges(true);
  m_projectSaveTask.cancel();
  m_projectSaveTask = StudioTask::make();
  // The draft is written on the worker: an edit never waits for the disk.
  m_services.scheduler.schedule(kDraftDelay, this, m_projectSaveTask, [this] {
    if (auto store = draftStore()) m_projectFiles->start([store = std::move(store)] { (void)store(); });
  });
}

void RecordingStudioModel::cancelPendingDraftSave() {
  m_projectSaveTask.cancel();
  m_projectSaveTask = {};
  // What follows writes or removes the same files: a draft under way lands first.
  waitUntilProjectFilesWritten();
}

void RecordingStudioModel::waitUntilProjectFilesWritten() { m_projectFiles->waitForDone(); }

std::function<Result<void>()> RecordingStudioModel::draftStore() {
  if (!m_isLoaded || !m_session) return {};
  // Discarded changes of a project without a readable saved edit stay discarded.
  if (m_draftDiscarded) return {};
  const RecordingEditDocument document = currentDocument();
  const bool isSaved = m_lastSavedDocument && *m_lastSavedDocument == document;
  setHasUnsavedChanges(!isSaved);
  return [session = *m_session, document, isSaved, name = projectDisplayName(),
          &documents = m_services.editDocuments] {
    Result<void> result = Result<void>::success();
    if (isSaved) {
      session.removeDraftDocument();
    } else {
      result = RecordingEditDocumentFiles::writeDraft(session.path(), document);
      if (!result)
        logWarning(lcStudioModel,
                   QStringLiteral("The draft of “%1” could not be written: %2").arg(name, result.errorMessage()));
    }
    removeOutdatedFinalVideos(session, document, documents);
    return result;
  };
}

Result<void> RecordingStudioModel::writeDraftNow() {
  const auto store = draftStore();
  if (!store) return Result<void>::success();
  waitUntilProjectFilesWritten();
  return store();
}

void RecordingStudioModel::stampProject(std::function<void(RecordingProjectMetadata &)> stamp, QString failure) {
  if (!m_session) return;
  m_projectFiles->start([session = *m_session, stamp = std::move(stamp), failure = std::move(failure)] {
    if (const auto stamped = session.updateProjectMetadata(stamp); !stamped)
      logWarning(lcStudioModel, failure.arg(stamped.errorMessage()));
  });
}

bool RecordingStudioModel::saveProject() {
  if (!m_isLoaded || !m_session) return false;
  cancelPendingDraftSave();
  const RecordingEditDocument document = currentDocument();
  if (auto saved = RecordingEditDocumentFiles::save(m_session->path(), document); !saved) {
    m_services.alerts.present(QCoreApplication::translate("Studio", "The recording project could not be saved"),
                              saved.error(),
                              QCoreApplication::translate("Studio", "Your editor will stay open. Try saving again after "
                                                                    "resolving the problem."));
    return false;
  }
  m_session->removeDraftDocument();
  m_lastSavedDocument = document;
  m_draftDiscarded = false;
  setHasUnsavedChanges(false);
  // The edit is saved either way; only the project's time of saving could be missing.
  stampProject([now = QDateTime::currentDateTimeUtc()](RecordingProjectMetadata &metadata) { metadata.savedAt = now; },
               QStringLiteral("The time of saving could not be written: %1"));
  removeOutdatedFinalVideos(*m_session, document, m_services.editDocuments);
  // Files of the media folder stay: undo can bring back an item that no edit
  // names now, and a look may name a picture kept there.
  m_services.projectStore.reload();
  flashSaveConfirmation();
  return true;
}

void RecordingStudioModel::saveExportedDocument(const RecordingEditDocument &exported) {
  if (!m_isLoaded || !m_session) return;
  // Edits made while the movie was written are not in it: they stay unsaved.
  if (!(currentDocument() == exported)) return;
  cancelPendingDraftSave();
  if (auto saved = RecordingEditDocumentFiles::save(m_session->path(), exported); !saved) {
    // The movie is out; the edit stays a draft, as before the export.
    logWarning(lcStudioModel, QStringLiteral("The exported edit of “%1” could not be saved: %2")
                                  .arg(projectDisplayName(), saved.errorMessage()));
    (void)writeDraftNow();
    return;
  }
  m_session->removeDraftDocument();
  m_lastSavedDocument = exported;
  m_draftDiscarded = false;
  setHasUnsavedChanges(false);
  stampProject([now = QDateTime::currentDateTimeUtc()](RecordingProjectMetadata &metadata) { metadata.savedAt = now; },
               QStringLiteral("The time of saving could not be written: %1"));
  m_services.projectStore.reload();
}

void RecordingStudioModel::flashSaveConfirmation() {
  assign(m_saveFlash, true, &RecordingStudioModel::saveFlashChanged);
  m_services.scheduler.schedule(kSaveFlashSeconds, this, StudioTask::make(),
                                [this] { assign(m_saveFlash, false, &RecordingStudioModel::saveFlashChanged); });
}

bool RecordingStudioModel::hasNeverBeenSaved() const {
  return m_session && !QFileInfo::exists(m_session->filePath(RecordingSession::kEditDocument));
}

void RecordingStudioModel::discardChanges() {
  if (!m_isLoaded || !m_session) return;
  cancelPendingDraftSave();
  m_session->removeDraftDocument();
  if (!m_lastSavedDocument) {
    // Nothing to return to: the draft stays gone, also when the window closes.
    m_draftDiscarded = true;
    return;
  }
  const RecordingEditDocument saved = *m_lastSavedDocument;
  applyDocumentSettings(saved);
  applyDocumentTimeline(saved, [this] {
    cancelPendingDraftSave();
    (void)writeDraftNow();
  });
}

void RecordingStudioModel::deleteProject() {
  if (!m_session) return;
  const RecordingSession session = *m_session;
  teardown();
  if (auto trashed = m_services.housekeeping.trashProject(session); !trashed) {
    m_services.alerts.present(QCoreApplication::translate("Studio", "The recording project could not be moved to the Trash"),
                              trashed.error(), std::nullopt);
    return;
  }
  m_services.housekeeping.dismissShelfCards(session.directoryURL);
  m_services.housekeeping.removeHistoryItem(session);
  m_services.projectStore.reload();
}
