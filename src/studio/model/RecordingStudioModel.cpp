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
      m_timeObserver(new QTimer(this)), m_projectFiles(std::make_unique<QThreadPool>()) {
  m_projectFiles->setMaxThreadCount(1);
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
  pause();
  m_timeObserver->stop();
  m_observersInstalled = false;
  m_player->close();
  m_screenMovieOpened = false;
  m_playbackClipInputs.clear();
  setReplacementAudio(std::nullopt);
  m_undo.removeAllActions();
  setZoomEditSnapshot(std::nullopt);
  setLayoutEditSnapshot(std::nullopt);
  setTextEditSnapshot(std::nullopt);
  setRedactionEditSnapshot(std::nullopt);
  m_redactionRefreshTask.cancel();
  m_redactionRefreshTask = {};
  m_cameraBeautyRefreshTask.cancel();
  m_cameraBeautyRefreshTask = {};
  for (StudioTask *task : {&m_textCoalesceTask, &m_redactionCoalesceTask, &m_imageCoalesceTask, &m_audioCoalesceTask,
                           &m_audioPlaybackRebuildTask, &m_mediaLoadTask})
    task->cancel();
  setImageEditSnapshot(std::nullopt);
  setAudioEditSnapshot(std::nullopt);
  m_lastSavedDocument.reset();
  m_documentToOpen.reset();
  assignAlways(m_pointerCapture, PointerCaptureFile{}, &RecordingStudioModel::pointerCaptureChanged);
  assignAlways(m_pointerTimeline, PointerTimeline::empty(), &RecordingStudioModel::pointerTimelineChanged);
  assignAlways(m_keystrokeTimeline, KeystrokeCaptionTimeline{}, &RecordingStudioModel::keystrokeTimelineChanged);
  assignAlways(m_viewportTimeline, ViewportTimeline::identity(), &RecordingStudioModel::viewportTimelineChanged);
  assignAlways(m_previewReframe, std::optional<ReframeTrack>(), &RecordingStudioModel::previewReframeChanged);
  m_reframeFocusTimeline.reset();
  assignAlways(m_recordedPressTimes, {}, &RecordingStudioModel::recordedPressTimesChanged);
  assignAlways(m_zoomCues, {}, &RecordingStudioModel::zoomCuesChanged);
  assignAlways(m_cameraLayoutCues, {}, &RecordingStudioModel::cameraLayoutCuesChanged);
  assignAlways(m_textOverlays, {}, &RecordingStudioModel::textOverlaysChanged);
  assignAlways(m_redactions, {}, &RecordingStudioModel::redactionsChanged);
  assignAlways(m_imageOverlays, {}, &RecordingStudioModel::imageOverlaysChanged);
  assignAlways(m_audioClips, {}, &RecordingStudioModel::audioClipsChanged);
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

void RecordingStudioModel::setSelectedCueID(const std::optional<QUuid> &id) {
  assign(m_selectedCueID, id, &RecordingStudioModel::selectedCueIDChanged);
}
void RecordingStudioModel::setSelectedLayoutCueID(const std::optional<QUuid> &id) {
  assign(m_selectedLayoutCueID, id, &RecordingStudioModel::selectedLayoutCueIDChanged);
}
void RecordingStudioModel::setSelectedTextID(const std::optional<QUuid> &id) {
  assign(m_selectedTextID, id, &RecordingStudioModel::selectedTextIDChanged);
}
void RecordingStudioModel::setSelectedRedactionID(const std::optional<QUuid> &id) {
  assign(m_selectedRedactionID, id, &RecordingStudioModel::selectedRedactionIDChanged);
}
void RecordingStudioModel::setSelectedImageID(const std::optional<QUuid> &id) {
  assign(m_selectedImageID, id, &RecordingStudioModel::selectedImageIDChanged);
}
void RecordingStudioModel::setSelectedAudioClipID(const std::optional<QUuid> &id) {
  assign(m_selectedAudioClipID, id, &RecordingStudioModel::selectedAudioClipIDChanged);
}
void RecordingStudioModel::setSelectedClipID(const std::optional<QUuid> &id) {
  assign(m_selectedClipID, id, &RecordingStudioModel::selectedClipIDChanged);
}

void RecordingStudioModel::clearTimelineSelection() {
  setSelectedCueID(std::nullopt);
  setSelectedClipID(std::nullopt);
  setSelectedLayoutCueID(std::nullopt);
  setSelectedTextID(std::nullopt);
  setSelectedRedactionID(std::nullopt);
  setSelectedImageID(std::nullopt);
  setSelectedAudioClipID(std::nullopt);
}

namespace {

template <typename Item>
bool laneHolds(const std::vector<Item> &lane, const QUuid &id) {
  return std::any_of(lane.begin(), lane.end(), [&](const Item &item) { return item.id == id; });
}

template <typename Item>
std::optional<Item> laneItem(const std::vector<Item> &lane, const std::optional<QUuid> &id) {
  if (!id) return std::nullopt;
  const auto found = std::find_if(lane.begin(), lane.end(), [&](const Item &item) { return item.id == *id; });
  if (found == lane.end()) return std::nullopt;
  return *found;
}

}  // namespace

void RecordingStudioModel::selectZoomCue(const QUuid &id) {
  if (!laneHolds(m_zoomCues, id)) return;
  clearTimelineSelection();
  setSelectedCueID(id);
}
void RecordingStudioModel::selectLayoutCue(const QUuid &id) {
  if (!laneHolds(m_cameraLayoutCues, id)) return;
  clearTimelineSelection();
  setSelectedLayoutCueID(id);
}
void RecordingStudioModel::selectText(const QUuid &id) {
  if (!laneHolds(m_textOverlays, id)) return;
  clearTimelineSelection();
  setSelectedTextID(id);
}
void RecordingStudioModel::selectRedaction(const QUuid &id) {
  if (!laneHolds(m_redactions, id)) return;
  clearTimelineSelection();
  setSelectedRedactionID(id);
}
void RecordingStudioModel::selectImage(const QUuid &id) {
  if (!laneHolds(m_imageOverlays, id)) return;
  clearTimelineSelection();
  setSelectedImageID(id);
}
void RecordingStudioModel::selectAudioClip(const QUuid &id) {
  if (!laneHolds(m_audioClips, id)) return;
  clearTimelineSelection();
  setSelectedAudioClipID(id);
}

std::optional<ZoomCue> RecordingStudioModel::selectedCue() const { return laneItem(m_zoomCues, m_selectedCueID); }
std::optional<RecordingCameraLayoutCue> RecordingStudioModel::selectedLayoutCue() const {
  return laneItem(m_cameraLayoutCues, m_selectedLayoutCueID);
}
std::optional<RecordingTextOverlay> RecordingStudioModel::selectedText() const {
  return laneItem(m_textOverlays, m_selectedTextID);
}
std::optional<RecordingRedaction> RecordingStudioModel::selectedRedaction() const {
  return laneItem(m_redactions, m_selectedRedactionID);
}
std::optional<RecordingImageOverlay> RecordingStudioModel::selectedImage() const {
  return laneItem(m_imageOverlays, m_selectedImageID);
}
std::optional<RecordingAudioClip> RecordingStudioModel::selectedAudioClip() const {
  return laneItem(m_audioClips, m_selectedAudioClipID);
}

void RecordingStudioModel::setZoomEditSnapshot(const std::optional<std::vector<ZoomCue>> &snapshot) {
  assign(m_zoomEditSnapshot, snapshot, &RecordingStudioModel::editSnapshotsChanged);
}
void RecordingStudioModel::setLayoutEditSnapshot(const std::optional<std::vector<RecordingCameraLayoutCue>> &snapshot) {
  assign(m_layoutEditSnapshot, snapshot, &RecordingStudioModel::editSnapshotsChanged);
}
void RecordingStudioModel::setTextEditSnapshot(const std::optional<std::vector<RecordingTextOverlay>> &snapshot) {
  assign(m_textEditSnapshot, snapshot, &RecordingStudioModel::editSnapshotsChanged);
}
void RecordingStudioModel::setRedactionEditSnapshot(const std::optional<std::vector<RecordingRedaction>> &snapshot) {
  assign(m_redactionEditSnapshot, snapshot, &RecordingStudioModel::editSnapshotsChanged);
}
void RecordingStudioModel::setImageEditSnapshot(const std::optional<std::vector<RecordingImageOverlay>> &snapshot) {
  assign(m_imageEditSnapshot, snapshot, &RecordingStudioModel::editSnapshotsChanged);
}
void RecordingStudioModel::setAudioEditSnapshot(const std::optional<std::vector<RecordingAudioClip>> &snapshot) {
  assign(m_audioEditSnapshot, snapshot, &RecordingStudioModel::editSnapshotsChanged);
}
