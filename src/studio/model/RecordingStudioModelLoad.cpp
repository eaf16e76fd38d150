// Opening a recording project.
#include "RecordingStudioModel.h"

#include "annotation/render/AnnotationBackgroundRenderer.h"
#include "platform/FutureContinuation.h"
#include "recording/PointerStreamSanitizer.h"
#include "studio/export/RecordingExportPreferences.h"
#include "studio/export/StudioDefaultPointer.h"
#include "studio/lanes/RecordingTimelineThumbnailStore.h"
#include "studio/look/RecordingStudioLookModel.h"
#include "studio/look/RecordingStudioStylePresetStore.h"
#include "studio/model/RecordingMediaInspector.h"
#include "studio/model/StudioCameraMatteCache.h"
#include "studio/model/StudioModelLog.h"
#include "studio/model/StudioLoadingRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// What the opening reads from the project folder before it looks at the movies.
struct ProjectFiles {
  std::optional<CaptureManifest> manifest;
  PointerCaptureFile capture;
  RecordingEditDocumentFiles::Opened documents;
  // The draft holds edits the saved document does not.
  bool hasUnsavedDraft = false;
};

// Runs on the loading pool: touches nothing but the files.
ProjectFiles readProjectFiles(const RecordingSession &session) {
  ProjectFiles files;
  files.manifest = CaptureManifest::read(session.filePath(RecordingSession::kManifest));
  files.capture = PointerCaptureFile::read(session.filePath(RecordingSession::kInputCapture)).value_or(PointerCaptureFile{});
  files.documents = RecordingEditDocumentFiles::open(session.path());
  const auto draft = RecordingEditDocumentFiles::read(session.filePath(RecordingSession::kDraftDocument));
  files.hasUnsavedDraft = draft && (!files.documents.saved || !(*files.documents.saved == *draft));
  return files;
}

// The input capture as the Studio reads it: sanitised for the recording's size in points.
struct PreparedCapture {
  PointerCaptureFile capture;
  std::vector<double> pressTimes;
  KeystrokeCaptionTimeline keystrokes;
};

// Runs on the loading pool.
PreparedCapture prepareCapture(const PointerCaptureFile &recorded, const PointerSanitizeOptions &options) {
  PreparedCapture prepared;
  prepared.capture = PointerStreamSanitizer::sanitize(recorded, options).sanitizedCapture;
  for (const PointerPressEvent &press : std::as_const(prepared.capture.presses))
    if (press.phase == PointerPressEvent::PressPhase::down) prepared.pressTimes.push_back(press.time);
  prepared.keystrokes = KeystrokeCaptionTimeline(
      std::vector<RecordingKeystrokeEvent>(prepared.capture.keystrokes.begin(), prepared.capture.keystrokes.end()));
  // The pointer timeline's inputs take the default arrow, drawn and encoded
  // once in the process: here rather than in the window's turn that asks for it.
  (void)StudioDefaultPointer::artwork();
  return prepared;
}

}  // namespace

void RecordingStudioModel::load() {
  if (m_isLoaded || m_isLoading || m_isTornDown) return;
  m_isLoading = true;
  m_loadTask = StudioTask::make();
  runLoad();
}

bool RecordingStudioModel::stopLoad() {
  if (!m_isTornDown && !m_loadTask.isCancelled()) return false;
  m_isLoading = false;
  return true;
}

void RecordingStudioModel::failOpen(const Failure &failure) {
  if (!m_isTornDown && !m_loadTask.isCancelled())
    setLoadError(QCoreApplication::translate("Studio", "Could not open the recording: ") + failure.message);
  m_isLoading = false;
}

void RecordingStudioModel::runLoad() {
  // A new lease replaces (and so ends) the lease of an earlier load.
  m_wallpaperCacheLease.reset();
  m_wallpaperCacheLease.emplace(AnnotationBackgroundRenderer::wallpaperCache().makeLease());
  m_documentToOpen.reset();
  m_lastSavedDocument.reset();
  m_openedUnsavedDraft = false;
  if (!m_session) {
    inspectScreenMovie();
    return;
  }
  // The project's files are read (and unreadable ones moved aside) on the
  // loading pool; a large edit or input capture does not hold the window.
  const StudioTask task = m_loadTask;
  FutureContinuation::whenReady(runLoading(m_services.loading, readProjectFiles, *m_session), this,
                                [this, task](const ProjectFiles &files) {
                                  if (!(task == m_loadTask) || stopLoad()) return;
                                  assign(m_manifest, files.manifest, &RecordingStudioModel::manifestChanged);
                                  assign(m_pointerCapture, files.capture, &RecordingStudioModel::pointerCaptureChanged);
                                  // Told in the window, not only in the log: an edit or a save would
                                  // write the document again without what was left out.
                                  if (const QString notice = files.documents.notice(); !notice.isEmpty()) {
                                    logWarning(lcStudioModel, notice);
                                    assign(m_documentNotice, std::optional<QString>(notice),
                                           &RecordingStudioModel::documentNoticeChanged);
                                  }
                                  m_lastSavedDocument = files.documents.saved;
                                  m_documentToOpen = files.documents.current;
                                  m_openedUnsavedDraft = files.hasUnsavedDraft;
                                  inspectScreenMovie();
                                });
}

void RecordingStudioModel::inspectScreenMovie() {
  const StudioTask task = m_loadTask;
  FutureContinuation::whenReady(m_services.media.inspect(screenURL().toLocalFile()), this,
                                [this, task](const Result<RecordingMediaInfo> &info) {
                                  if (!(task == m_loadTask)) return;
                                  if (!info) {
                                    failOpen(info.error());
                                    return;
                                  }
                                  if (stopLoad()) return;
                                  continueLoadAfterMedia(*info);
                                });
}

void RecordingStudioModel::continueLoadAfterMedia(const RecordingMediaInfo &info) {
  m_screenMovieOpened = true;
  assign(m_sourceDuration, info.duration, &RecordingStudioModel::sourceDurationChanged);
  assign(m_duration, info.duration, &RecordingStudioModel::durationChanged);
  if (info.videoSize && info.videoSize->width() > 0 && info.videoSize->height() > 0)
    assign(m_videoSize, *info.videoSize, &RecordingStudioModel::videoSizeChanged);
  assign(m_hasRecordedAudio, info.hasAudio, &RecordingStudioModel::hasRecordedAudioChanged);
  if (!m_session) {
    continueLoadAfterCapture();
    return;
  }
  // Sanitising a long input capture takes a while: it runs on the loading
  // pool, and only its results are assigned here.
  const double scale = m_manifest ? std::max(1.0, m_manifest->pixelScale) : 1.0;
  PointerSanitizeOptions options;
  options.recordingSize = QSizeF(m_videoSize.width() / scale, m_videoSize.height() / scale);
  options.minimumTravel = 1;
  options.maxSampleGap = 0.25;
  const StudioTask task = m_loadTask;
  FutureContinuation::whenReadyTaking(runLoading(m_services.loading, prepareCapture, m_pointerCapture, options),
                                      this, [this, task](PreparedCapture prepared) {
                                        if (!(task == m_loadTask) || stopLoad()) return;
                                        assign(m_pointerCapture, prepared.capture, &RecordingStudioModel::pointerCaptureChanged);
                                        assign(m_recordedPressTimes, prepared.pressTimes,
                                               &RecordingStudioModel::recordedPressTimesChanged);
                                        assignAlways(m_keystrokeTimeline, std::move(prepared.keystrokes),
                                                     &RecordingStudioModel::keystrokeTimelineChanged);
                                        continueLoadAfterCapture();
                                      });
}

void RecordingStudioModel::continueLoadAfterCapture() {
  if (m_session && m_session->hasCamera()) {
    assign(m_hasCameraVideo, true, &RecordingStudioModel::hasCameraVideoChanged);
    assign(m_cameraOffset, m_manifest ? m_manifest->cameraLeadIn.value_or(0.0) : 0.0,
           &RecordingStudioModel::cameraOffsetChanged);
    const StudioTask task = m_loadTask;
    FutureContinuation::whenReady(m_services.media.cameraAspect(m_session->cameraURL().toLocalFile()), this,
                                  [this, task](const std::optional<double> &aspect) {
                                    if (!(task == m_loadTask) || stopLoad()) return;
                                    if (aspect) assign(m_cameraVideoAspect, *aspect, &RecordingStudioModel::cameraVideoAspectChanged);
                                    m_services.cameraMatte.prewarm();
                                    updateCameraBeautyPreview();
                                    continueLoadAfterCamera();
                                  });
    return;
  }
  RecordingStudioStyle look = style();
  look.camera.isVisible = false;
  setStyle(look);
  continueLoadAfterCamera();
}

void RecordingStudioModel::continueLoadAfterCamera() {
  setShowsClickEffects(m_manifest ? m_manifest->pressEffectsEnabled.value_or(true) : true);
  setExportSettings(RecordingExportPreferences::lastSettings(m_services.defaults));
  if (m_documentToOpen) {
    applyDocumentSettings(*m_documentToOpen);
    writeClipTimeline(documentClipTimeline(*m_documentToOpen));
  } else {
    if (!m_session) {
      setStyle(plainStyle());
      setZoomEnabled(false);
    } else {
      m_zoomLane.store(ZoomCueSynthesizer::cues(m_pointerCapture, m_sourceDuration));
      if (const auto preset = m_services.presetStore.activePreset()) {
        setStyle(preset->style);
        setAppliedStylePresetID(preset->id);
      }
    }
    writeClipTimeline(RecordingClipTimeline::legacyTrim(std::nullopt, std::nullopt, m_sourceDuration));
  }
  assign(m_duration, m_clipTimeline.duration(), &RecordingStudioModel::durationChanged);
  setSelectedClipID(std::nullopt);
  continueLoadAfterDocuments();
}

void RecordingStudioModel::continueLoadAfterDocuments() {
  std::optional<QString> narrationPath;
  if (m_session && m_documentToOpen) narrationPath = m_documentToOpen->appliedReplacementAudioPath(m_session->path());
  if (!narrationPath) {
    finishLoad();
    return;
  }
  const QString fileName = QFileInfo(*narrationPath).fileName();
  const QString displayName = m_documentToOpen->replacementAudioDisplayName.value_or(fileName);
  const StudioTask task = m_loadTask;
  FutureContinuation::whenReady(m_services.replacementAudio.load(QUrl::fromLocalFile(*narrationPath), displayName), this,
                                [this, task](const std::optional<RecordingReplacementAudio> &audio) {
                                  if (!(task == m_loadTask) || stopLoad()) return;
                                  setReplacementAudio(audio);
                                  finishLoad();
                                });
}

void RecordingStudioModel::finishLoad() {
  // The pointer's and the zooms' timelines walk the whole recording: they are
  // built on the loading pool from copies, and only assigned here.
  struct Built {
    PointerTimeline pointer;
    ViewportTimeline viewport;
  };
  const bool synthesized = usesSynthesizedPointer();
  const bool hasLength = m_sourceDuration > 0;
  auto build = [synthesized, hasLength, pointer = pointerInputs(), viewport = viewportInputs(),
                capture = m_pointerCapture, clips = m_clipTimeline]() mutable {
    pointer.capture = viewport.capture = &capture;
    pointer.clipTimeline = viewport.clipTimeline = &clips;
    Built built;
    if (synthesized) built.pointer = PointerTimeline::build(pointer);
    if (hasLength) built.viewport = ViewportTimeline::build(viewport);
    return built;
  };
  const StudioTask task = m_loadTask;
  FutureContinuation::whenReadyTaking(runLoading(m_services.loading, std::move(build)), this,
                                      [this, task](Built built) {
                                        if (!(task == m_loadTask) || stopLoad()) return;
                                        m_reframeFocusTimeline.reset();
                                        m_reframeFocusResolved = false;
                                        assignAlways(m_pointerTimeline, std::move(built.pointer),
                                                     &RecordingStudioModel::pointerTimelineChanged);
                                        rebuildCameraLayoutTimeline(false);
                                        assignAlways(m_viewportTimeline, std::move(built.viewport),
                                                     &RecordingStudioModel::viewportTimelineChanged);
                                        rebuildPreviewReframe();
                                        buildMotionTimelineAhead([this] { completeLoad(); });
                                      });
}

void RecordingStudioModel::completeLoad() {
  if (!m_screenMovieOpened) {
    finishOpening();
    return;
  }
  // The movies' files and decoders open on the loading pool; the window stays
  // in its loading state until they answer.
  openFirstPlayerItem([this] { finishOpening(); });
}

void RecordingStudioModel::finishOpening() {
  installObservers();
  setIsLoaded(true);
  m_lookModel->setRecording(screenURL(), m_videoSize, m_hasCameraVideo);
  m_lookModel->setBasePreviewCanvasSize(basePreviewCanvasSize());
  updateCameraMatteCache();
  rebuildPreviewReframe();
  m_timelineThumbnails->prepare(screenURL().toLocalFile(), m_sourceDuration);
  if (m_session) {
    if (m_openedUnsavedDraft) {
      setHasUnsavedChanges(true);
    } else {
      // What opened is the saved state, also for a recording never edited:
      // the recording as made, with the defaults. Edits are measured from it.
      setHasUnsavedChanges(false);
      m_lastSavedDocument = currentDocument();
    }
    stampProject(
        [now = QDateTime::currentDateTimeUtc()](RecordingProjectMetadata &metadata) { metadata.lastOpenedAt = now; },
        QStringLiteral("The time of opening could not be written: %1"));
  }
  m_documentToOpen.reset();
  m_services.registry.registerEditor(this);
  m_isLoading = false;
}

RecordingStudioStyle RecordingStudioModel::plainStyle() const {
  RecordingStudioStyle plain;
  plain.background = AnnotationBackgroundStyle::none();
  plain.padding = 0;
  plain.cornerRadius = 0;
  plain.shadow = 0;
  plain.cursorScale = 1.7;
  plain.hidesCursor = false;
  plain.camera.isVisible = false;
  return plain;
}
