#include "RecordingStudioModel.h"

#include "annotation/render/AnnotationBackgroundRenderer.h"
#include "media/EditedMoviePlayer.h"
#include "recording/RecordingProjectStore.h"
#include "studio/lanes/RecordingRedactionRenderer.h"
#include "studio/lanes/RecordingTimelineThumbnailStore.h"
#include "studio/look/RecordingStudioLookModel.h"
#include "studio/model/RecordingAudioClipPlaybackInput.h"
#include "studio/model/StudioCameraBeautyPreviewSource.h"
#include "studio/render/StudioCameraBeautyRenderer.h"
#include "studio/render/StudioFaceDetector.h"
#include "studio/render/StudioRenderOpsModule.h"

#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>

#include <cmath>

namespace {
constexpr int kPlaybackFaceSearchInterval = 3;
}  // namespace

RecordingStudioModel::RecordingStudioModel(const QUrl &url, const RecordingStudioServices &services, QObject *parent)
    : QObject(parent), m_services(services), m_sessionURL(url),
      m_player(new EditedMoviePlayer(services.playback, this)),
      m_redactionPreview(std::make_shared<RecordingRedactionPreviewSource>()),
      m_cameraBeautyPreview(std::make_shared<StudioCameraBeautyPreviewSource>([] {
        // The preview tracks faces apart from any export, as the export does apart from it, and
        // searches for them in every third picture only: the search is most of a picture's cost.
        const render::StudioRenderOps *ops = render::studioRenderOps();
        return std::make_unique<render::StudioCameraBeautyRenderer>(render::makeStudioFaceDetector(ops), ops,
                                                                    kPlaybackFaceSearchInterval);
      })),
      m_overlayImages(std::make_shared<RecordingOverlayImageStore>()),
      m_timelineThumbnails(new RecordingTimelineThumbnailStore(this)),
      m_lookModel(new RecordingStudioLookModel(services.defaults, this)),
      m_zoomLane(*this), m_layoutLane(*this), m_textLane(*this), m_redactionLane(*this), m_imageLane(*this),
      m_audioLane(*this), m_timeObserver(new QTimer(this)), m_projectFiles(std::make_unique<QThreadPool>()) {
  m_projectFiles->setMaxThreadCount(1);
  connectLanes();
  RecordingStudioStyle look;
  look.background = RecordingStudioDefaults::background(services.defaults);
  m_lookModel->setStyle(look);
  connect(m_lookModel, &RecordingStudioLookModel::styleChanged, this, &RecordingStudioModel::styleChanged);
  connect(m_lookModel, &RecordingStudioLookModel::styleAssigned, this, &RecordingStudioModel::styleAssigned);
  connect(m_lookModel, &RecordingStudioLookModel::appliedStylePresetIDChanged, this,
          &RecordingStudioModel::appliedStylePresetIDChanged);
  m_cameraLayoutTimeline.initial = look.camera.layout;
  m_timeObserver->setTimerType(Qt::PreciseTimer);
  m_timeObserver->setInterval(20);
  connect(m_timeObserver, &QTimer::timeout, this, &RecordingStudioModel::playbackTick);
  // The filmstrip waits while the preview plays: its decoding would compete with the preview's.
  connect(this, &RecordingStudioModel::isPlayingChanged, m_timelineThumbnails,
          [this] { m_timelineThumbnails->setHeld(isPlaying()); });
  if (RecordingSession::isSessionDirectory(url)) m_session = RecordingSession{url};
}

RecordingStudioModel::~RecordingStudioModel() = default;

QUrl RecordingStudioModel::screenURL() const { return m_session ? m_session->screenURL() : m_sessionURL; }

double RecordingStudioModel::sourceVideoAspect() const {
  return m_videoSize.height() > 0 ? m_videoSize.width() / m_videoSize.height() : 1;
}

QString RecordingStudioModel::projectDisplayName() const {
  if (m_session) return m_session->displayName();
  return QFileInfo(m_sessionURL.toLocalFile()).completeBaseName();
}

QString RecordingStudioModel::mediaFolder() const {
  return m_session ? m_session->filePath(QStringLiteral("media")) : QString();
}

double RecordingStudioModel::sourceTimeAt(double editorTime) const {
  const auto location = m_clipTimeline.location(editorTime);
  return location ? location->sourceTime : 0;
}

void RecordingStudioModel::setIsLoaded(bool value) {
  m_lookModel->setLoaded(value);
  assign(m_isLoaded, value, &RecordingStudioModel::isLoadedChanged);
}

void RecordingStudioModel::setLoadError(const std::optional<QString> &message) {
  assign(m_loadError, message, &RecordingStudioModel::loadErrorChanged);
}

void RecordingStudioModel::clearLoadError() { setLoadError(std::nullopt); }

void RecordingStudioModel::clearDocumentNotice() {
  assign(m_documentNotice, std::optional<QString>(), &RecordingStudioModel::documentNoticeChanged);
}

void RecordingStudioModel::setHasUnsavedChanges(bool value) {
  assign(m_hasUnsavedChanges, value, &RecordingStudioModel::hasUnsavedChangesChanged);
}

void RecordingStudioModel::teardown() {
  if (m_isTornDown) return;
  m_isTornDown = true;
  if (m_isLoaded) {
    (void)writeDraftNow();
    setIsLoaded(false);
  }
  // The folder may go right after (deleting the project): nothing is written into it later.
  waitUntilProjectFilesWritten();
  m_services.registry.unregisterEditor(this);
  m_loadTask.cancel();
  for (StudioTask *task : {&m_exportTask, &m_audioExportTask, &m_replacementAudioTask, &m_transcriptionTask,
                           &m_projectSaveTask})
    task->cancel();
  m_cameraMatteTask.cancel();
  m_cameraMatteTask = {};
  for (StudioTask *task : {&m_exportTask, &m_audioExportTask, &m_replacementAudioTask, &m_transcriptionTask,
                           &m_projectSaveTask})
    *task = {};
  m_timelineThumbnails->releaseResources();
  // A waiting export, cancelled above, ends its progress.
  runClipTimelineWaiters();
  pause();
  m_timeObserver->stop();
  m_observersInstalled = false;
  m_player->close();
  m_screenMovieOpened = false;
  m_playbackClipInputs.clear();
  setReplacementAudio(std::nullopt);
  m_undo.removeAllActions();
  m_zoomLane.cancelEdit();
  m_layoutLane.cancelEdit();
  m_textLane.cancelEdit();
  m_redactionLane.cancelEdit();
  m_redactionRefreshTask.cancel();
  m_redactionRefreshTask = {};
  m_cameraBeautyRefreshTask.cancel();
  m_cameraBeautyRefreshTask = {};
  for (StudioTask *task : {&m_textCoalesceTask, &m_redactionCoalesceTask, &m_imageCoalesceTask, &m_audioCoalesceTask,
                           &m_audioPlaybackRebuildTask, &m_mediaLoadTask})
    task->cancel();
  m_imageLane.cancelEdit();
  m_audioLane.cancelEdit();
  m_lastSavedDocument.reset();
  m_documentToOpen.reset();
  assignAlways(m_pointerCapture, PointerCaptureFile{}, &RecordingStudioModel::pointerCaptureChanged);
  assignAlways(m_pointerTimeline, PointerTimeline::empty(), &RecordingStudioModel::pointerTimelineChanged);
  assignAlways(m_keystrokeTimeline, KeystrokeCaptionTimeline{}, &RecordingStudioModel::keystrokeTimelineChanged);
  assignAlways(m_viewportTimeline, ViewportTimeline::identity(), &RecordingStudioModel::viewportTimelineChanged);
  assignAlways(m_previewReframe, std::optional<ReframeTrack>(), &RecordingStudioModel::previewReframeChanged);
  m_reframeFocusTimeline.reset();
  assignAlways(m_recordedPressTimes, {}, &RecordingStudioModel::recordedPressTimesChanged);
  m_zoomLane.reset();
  m_layoutLane.reset();
  m_textLane.reset();
  m_redactionLane.reset();
  m_imageLane.reset();
  m_audioLane.reset();
  assignAlways(m_audioTracksByFile, {}, &RecordingStudioModel::audioTracksByFileChanged);
  m_redactionPreview->update({}, {});
  m_overlayImages->removeAll();
  assignAlways(m_subtitleCues, {}, &RecordingStudioModel::subtitleCuesChanged);
  assignAlways(m_transcriptWords, {}, &RecordingStudioModel::transcriptWordsChanged);
  assign(m_subtitleTimeline, SubtitleTimeline{}, &RecordingStudioModel::subtitleTimelineChanged);
  assignAlways(m_karaokeTimeline, KaraokeTimeline{}, &RecordingStudioModel::karaokeTimelineChanged);
  writeClipTimeline(RecordingClipTimeline{});
  // A build still running arrives older than this and is dropped.
  m_motionWanted = {};
  m_motionShown = {nullptr, m_motionSerial};
  m_wallpaperCacheLease.reset();
}

// --- Look and overlay switches ------------------------------------------------

const RecordingStudioStyle &RecordingStudioModel::style() const { return m_lookModel->style(); }

void RecordingStudioModel::setStyle(const RecordingStudioStyle &style) { m_lookModel->setStyle(style); }

std::optional<QUuid> RecordingStudioModel::appliedStylePresetID() const { return m_lookModel->appliedStylePresetID(); }

void RecordingStudioModel::setAppliedStylePresetID(const std::optional<QUuid> &id) {
  m_lookModel->setAppliedStylePresetID(id);
}

void RecordingStudioModel::styleAssigned(const RecordingStudioStyle &previous) {
  // The look model remembers a new background of a loaded project for the next one.
  const RecordingStudioStyle &current = style();
  if (previous.camera.isVisible != current.camera.isVisible) updateCameraMatteCache();
  if (!(previous.camera.beauty == current.camera.beauty)) updateCameraBeautyPreview();
  if (!(previous.camera.layout == current.camera.layout)) {
    rebuildCameraLayoutTimeline(true);
  } else if (previous.camera.isVisible != current.camera.isVisible ||
             previous.camera.roundness != current.camera.roundness ||
             previous.camera.shrinksDuringZoom != current.camera.shrinksDuringZoom ||
             previous.camera.zoomShrinkAmount != current.camera.zoomShrinkAmount ||
             previous.padding != current.padding || previous.cornerRadius != current.cornerRadius) {
    rebuildMotionTimeline();
  }
  scheduleProjectSave();
}

void RecordingStudioModel::previewBackground(const AnnotationBackgroundStyle &background, bool isHovering) {
  if (isHovering) {
    assign(m_previewBackground, std::optional<AnnotationBackgroundStyle>(background),
           &RecordingStudioModel::previewBackgroundChanged);
  } else if (m_previewBackground && *m_previewBackground == background) {
    assign(m_previewBackground, std::optional<AnnotationBackgroundStyle>(), &RecordingStudioModel::previewBackgroundChanged);
  }
}

void RecordingStudioModel::setShowsClickEffects(bool value) {
  assign(m_showsClickEffects, value, &RecordingStudioModel::showsClickEffectsChanged);
  scheduleProjectSave();
}

void RecordingStudioModel::setShowsKeystrokes(bool value) {
  assign(m_showsKeystrokes, value, &RecordingStudioModel::showsKeystrokesChanged);
  scheduleProjectSave();
}

void RecordingStudioModel::setKeystrokePlacement(RecordingKeystrokePlacement value) {
  assign(m_keystrokePlacement, value, &RecordingStudioModel::keystrokePlacementChanged);
  scheduleProjectSave();
}

void RecordingStudioModel::setShowsSpeedBadge(bool value) {
  assign(m_showsSpeedBadge, value, &RecordingStudioModel::showsSpeedBadgeChanged);
  scheduleProjectSave();
}

void RecordingStudioModel::setSpeedBadgePlacement(RecordingKeystrokePlacement value) {
  assign(m_speedBadgePlacement, value, &RecordingStudioModel::speedBadgePlacementChanged);
  scheduleProjectSave();
}

bool RecordingStudioModel::canShowPressEffects() const {
  return m_manifest && m_manifest->pointerSynthesized.value_or(false) && m_manifest->pressEffectsBaked.has_value() &&
         !*m_manifest->pressEffectsBaked;
}

// --- Selection ------------------------------------------------------------------

void RecordingStudioModel::setSelectedClipID(const std::optional<QUuid> &id) {
  assign(m_selectedClipID, id, &RecordingStudioModel::selectedClipIDChanged);
}

void RecordingStudioModel::clearTimelineSelection() {
  m_zoomLane.setSelectedID(std::nullopt);
  setSelectedClipID(std::nullopt);
  m_layoutLane.setSelectedID(std::nullopt);
  m_textLane.setSelectedID(std::nullopt);
  m_redactionLane.setSelectedID(std::nullopt);
  m_imageLane.setSelectedID(std::nullopt);
  m_audioLane.setSelectedID(std::nullopt);
}

namespace {

// Selects `id` on `lane` alone; an id the lane does not hold changes nothing.
template <typename Lane>
void selectOnly(RecordingStudioModel &model, Lane &lane, const QUuid &id) {
  if (!lane.holds(id)) return;
  model.clearTimelineSelection();
  lane.setSelectedID(id);
}

}  // namespace

void RecordingStudioModel::selectZoomCue(const QUuid &id) { selectOnly(*this, m_zoomLane, id); }
void RecordingStudioModel::selectLayoutCue(const QUuid &id) { selectOnly(*this, m_layoutLane, id); }
void RecordingStudioModel::selectText(const QUuid &id) { selectOnly(*this, m_textLane, id); }
void RecordingStudioModel::selectRedaction(const QUuid &id) { selectOnly(*this, m_redactionLane, id); }
void RecordingStudioModel::selectImage(const QUuid &id) { selectOnly(*this, m_imageLane, id); }
void RecordingStudioModel::selectAudioClip(const QUuid &id) { selectOnly(*this, m_audioLane, id); }

std::optional<ZoomCue> RecordingStudioModel::selectedCue() const { return m_zoomLane.selectedItem(); }
std::optional<RecordingCameraLayoutCue> RecordingStudioModel::selectedLayoutCue() const {
  return m_layoutLane.selectedItem();
}
std::optional<RecordingTextOverlay> RecordingStudioModel::selectedText() const { return m_textLane.selectedItem(); }
std::optional<RecordingRedaction> RecordingStudioModel::selectedRedaction() const {
  return m_redactionLane.selectedItem();
}
std::optional<RecordingImageOverlay> RecordingStudioModel::selectedImage() const { return m_imageLane.selectedItem(); }
std::optional<RecordingAudioClip> RecordingStudioModel::selectedAudioClip() const { return m_audioLane.selectedItem(); }
