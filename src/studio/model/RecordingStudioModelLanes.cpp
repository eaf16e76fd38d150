// Lane editing: undo, apply, live and coalesced edits, removal; the text,
// redaction and image lanes.
#include "RecordingStudioModel.h"

#include "media/EditedMoviePlayer.h"
#include "studio/lanes/RecordingRedactionRenderer.h"
#include "studio/model/RecordingRedactionPictureFilter.h"
#include "studio/model/StudioScheduler.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kCoalesceDelay = 0.6;
constexpr double kPreviewRefreshDelay = 0.016;
constexpr double kShortestOverlay = 0.1;

QString studioTr(const char *text) { return QCoreApplication::translate("Studio", text); }

template <typename Item>
std::vector<Item> withoutItem(const std::vector<Item> &lane, const QUuid &id) {
  std::vector<Item> kept;
  for (const Item &item : lane)
    if (item.id != id) kept.push_back(item);
  return kept;
}

template <typename Item>
int indexOfItem(const std::vector<Item> &lane, const QUuid &id) {
  for (std::size_t i = 0; i < lane.size(); ++i)
    if (lane[i].id == id) return int(i);
  return -1;
}

template <typename Item>
void keepSelectionInLane(const std::vector<Item> &lane, const std::optional<QUuid> &selected,
                         const std::function<void()> &clear) {
  if (selected && indexOfItem(lane, *selected) < 0) clear();
}

double limited(double value, double lower, double upper) { return std::min(upper, std::max(lower, value)); }

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

// --- Undo -------------------------------------------------------------------------

void RecordingStudioModel::bumpUndoRevision() {
  ++m_undoRevision;
  Q_EMIT undoRevisionChanged();
}

void RecordingStudioModel::registerUndo(const QString &actionName, std::function<void(RecordingStudioModel &)> operation) {
  m_undo.registerUndo([this, operation = std::move(operation)] { operation(*this); });
  m_undo.setActionName(actionName);
  bumpUndoRevision();
}

void RecordingStudioModel::undo() {
  // Typing in a subtitle that has not settled yet is the step to undo.
  if (m_subtitleEditSnapshot) {
    m_subtitleCoalesceTask.cancel();
    endSubtitleEdit(QCoreApplication::translate("Studio", "Edit Subtitle"));
  }
  if (!m_undo.canUndo()) return;
  pause();
  m_undo.undo();
  bumpUndoRevision();
}

void RecordingStudioModel::redo() {
  if (!m_undo.canRedo()) return;
  pause();
  m_undo.redo();
  bumpUndoRevision();
}

// --- Lane stores ---------------------------------------------------------------------

void RecordingStudioModel::setZoomCues(const std::vector<ZoomCue> &cues) {
  assign(m_zoomCues, cues, &RecordingStudioModel::zoomCuesChanged);
}
void RecordingStudioModel::setCameraLayoutCues(const std::vector<RecordingCameraLayoutCue> &cues) {
  assign(m_cameraLayoutCues, cues, &RecordingStudioModel::cameraLayoutCuesChanged);
}
void RecordingStudioModel::setTextOverlays(const std::vector<RecordingTextOverlay> &texts) {
  assign(m_textOverlays, texts, &RecordingStudioModel::textOverlaysChanged);
}
void RecordingStudioModel::setImageOverlays(const std::vector<RecordingImageOverlay> &images) {
  assign(m_imageOverlays, images, &RecordingStudioModel::imageOverlaysChanged);
}
void RecordingStudioModel::setRedactionsField(const std::vector<RecordingRedaction> &redactions) {
  assign(m_redactions, redactions, &RecordingStudioModel::redactionsChanged);
}
void RecordingStudioModel::setAudioClipsField(const std::vector<RecordingAudioClip> &clips) {
  assign(m_audioClips, clips, &RecordingStudioModel::audioClipsChanged);
}

// --- Apply operations ------------------------------------------------------------------

void RecordingStudioModel::applyZoomCues(std::vector<ZoomCue> cues, const QString &actionName) {
  std::stable_sort(cues.begin(), cues.end(), [](const ZoomCue &a, const ZoomCue &b) { return a.start < b.start; });
  if (cues == m_zoomCues) return;
  const std::vector<ZoomCue> previous = m_zoomCues;
  registerUndo(actionName, [previous, actionName](RecordingStudioModel &model) { model.applyZoomCues(previous, actionName); });
  setZoomCues(cues);
  rebuildViewportTimeline();
  scheduleProjectSave();
}

void RecordingStudioModel::applyLayoutCues(std::vector<RecordingCameraLayoutCue> cues, const QString &actionName) {
  std::stable_sort(cues.begin(), cues.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
  if (cues == m_cameraLayoutCues) return;
  const std::vector<RecordingCameraLayoutCue> previous = m_cameraLayoutCues;
  registerUndo(actionName,
               [previous, actionName](RecordingStudioModel &model) { model.applyLayoutCues(previous, actionName); });
  setCameraLayoutCues(cues);
  rebuildCameraLayoutTimeline(true);
  scheduleProjectSave();
}

void RecordingStudioModel::applyTexts(std::vector<RecordingTextOverlay> texts, const QString &actionName) {
  if (texts == m_textOverlays) return;
  const std::vector<RecordingTextOverlay> previous = m_textOverlays;
  registerUndo(actionName, [previous, actionName](RecordingStudioModel &model) { model.applyTexts(previous, actionName); });
  setTextOverlays(texts);
  scheduleProjectSave();
  keepSelectionInLane(m_textOverlays, m_selectedTextID, [this] { setSelectedTextID(std::nullopt); });
}

void RecordingStudioModel::applyRedactions(std::vector<RecordingRedaction> redactions, const QString &actionName) {
  if (redactions == m_redactions) return;
  const std::vector<RecordingRedaction> previous = m_redactions;
  registerUndo(actionName,
               [previous, actionName](RecordingStudioModel &model) { model.applyRedactions(previous, actionName); });
  replaceRedactions(redactions);
  keepSelectionInLane(m_redactions, m_selectedRedactionID, [this] { setSelectedRedactionID(std::nullopt); });
}

void RecordingStudioModel::applyImages(std::vector<RecordingImageOverlay> images, const QString &actionName) {
  if (images == m_imageOverlays) return;
  const std::vector<RecordingImageOverlay> previous = m_imageOverlays;
  registerUndo(actionName, [previous, actionName](RecordingStudioModel &model) { model.applyImages(previous, actionName); });
  setImageOverlays(images);
  scheduleProjectSave();
  keepSelectionInLane(m_imageOverlays, m_selectedImageID, [this] { setSelectedImageID(std::nullopt); });
}

void RecordingStudioModel::applyAudioClips(std::vector<RecordingAudioClip> clips, const QString &actionName) {
  if (clips == m_audioClips) return;
  const std::vector<RecordingAudioClip> previous = m_audioClips;
  registerUndo(actionName,
               [previous, actionName](RecordingStudioModel &model) { model.applyAudioClips(previous, actionName); });
  replaceAudioClips(clips);
  keepSelectionInLane(m_audioClips, m_selectedAudioClipID, [this] { setSelectedAudioClipID(std::nullopt); });
}

// --- End of an edit --------------------------------------------------------------------

void RecordingStudioModel::endZoomCueEdit(const QString &actionName) {
  if (!m_zoomEditSnapshot) return;
  const std::vector<ZoomCue> snapshot = *m_zoomEditSnapshot;
  setZoomEditSnapshot(std::nullopt);
  if (snapshot == m_zoomCues) return;
  registerUndo(actionName, [snapshot, actionName](RecordingStudioModel &model) { model.applyZoomCues(snapshot, actionName); });
}

void RecordingStudioModel::endLayoutCueEdit(const QString &actionName) {
  if (!m_layoutEditSnapshot) return;
  const std::vector<RecordingCameraLayoutCue> snapshot = *m_layoutEditSnapshot;
  setLayoutEditSnapshot(std::nullopt);
  if (snapshot == m_cameraLayoutCues) return;
  registerUndo(actionName,
               [snapshot, actionName](RecordingStudioModel &model) { model.applyLayoutCues(snapshot, actionName); });
}

void RecordingStudioModel::endTextEdit(const QString &actionName) {
  if (!m_textEditSnapshot) return;
  const std::vector<RecordingTextOverlay> snapshot = *m_textEditSnapshot;
  setTextEditSnapshot(std::nullopt);
  if (snapshot == m_textOverlays) return;
  registerUndo(actionName, [snapshot, actionName](RecordingStudioModel &model) { model.applyTexts(snapshot, actionName); });
}

void RecordingStudioModel::endRedactionEdit(const QString &actionName) {
  if (!m_redactionEditSnapshot) return;
  const std::vector<RecordingRedaction> snapshot = *m_redactionEditSnapshot;
  setRedactionEditSnapshot(std::nullopt);
  if (snapshot == m_redactions) return;
  registerUndo(actionName,
               [snapshot, actionName](RecordingStudioModel &model) { model.applyRedactions(snapshot, actionName); });
}

void RecordingStudioModel::endImageEdit(const QString &actionName) {
  if (!m_imageEditSnapshot) return;
  const std::vector<RecordingImageOverlay> snapshot = *m_imageEditSnapshot;
  setImageEditSnapshot(std::nullopt);
  if (snapshot == m_imageOverlays) return;
  registerUndo(actionName, [snapshot, actionName](RecordingStudioModel &model) { model.applyImages(snapshot, actionName); });
}

void RecordingStudioModel::endAudioClipEdit(const QString &actionName) {
  if (!m_audioEditSnapshot) return;
  const std::vector<RecordingAudioClip> snapshot = *m_audioEditSnapshot;
  setAudioEditSnapshot(std::nullopt);
  if (snapshot == m_audioClips) return;
  registerUndo(actionName,
               [snapshot, actionName](RecordingStudioModel &model) { model.applyAudioClips(snapshot, actionName); });
}

// --- Live changes ------------------------------------------------------------------------

void RecordingStudioModel::setText(const RecordingTextOverlay &text) {
  const int index = indexOfItem(m_textOverlays, text.id);
  if (index < 0) return;
  RecordingTextOverlay clamped = text;
  const auto range = clampedSourceRange(text.start, text.end, kShortestOverlay);
  clamped.start = range.lower;
  clamped.end = range.upper;
  clamped.fontSize = limited(finiteOr(text.fontSize, 0.08), 0.02, 0.3);
  clamped.center = QPointF(limited(finiteOr(text.center.x(), 0.5), 0, 1), limited(finiteOr(text.center.y(), 0.5), 0, 1));
  std::vector<RecordingTextOverlay> lane = m_textOverlays;
  lane[std::size_t(index)] = clamped;
  setTextOverlays(lane);
  scheduleProjectSave();
}

void RecordingStudioModel::setRedaction(const RecordingRedaction &redaction) {
  const int index = indexOfItem(m_redactions, redaction.id);
  if (index < 0) return;
  RecordingRedaction clamped = redaction;
  const auto range = clampedSourceRange(redaction.start, redaction.end, kShortestOverlay);
  clamped.start = range.lower;
  clamped.end = range.upper;
  clamped.rect = RecordingRedaction::clamped(redaction.rect);
  clamped.amount = limited(finiteOr(redaction.amount, 0.6), 0, 1);
  std::vector<RecordingRedaction> lane = m_redactions;
  lane[std::size_t(index)] = clamped;
  replaceRedactions(lane);
}

void RecordingStudioModel::setImage(const RecordingImageOverlay &image) {
  const int index = indexOfItem(m_imageOverlays, image.id);
  if (index < 0) return;
  RecordingImageOverlay clamped = image;
  const auto range = clampedSourceRange(image.start, image.end, kShortestOverlay);
  clamped.start = range.lower;
  clamped.end = range.upper;
  clamped.width = limited(finiteOr(image.width, 0.4), 0.02, 1.5);
  clamped.center = QPointF(limited(finiteOr(image.center.x(), 0.5), 0, 1), limited(finiteOr(image.center.y(), 0.5), 0, 1));
  clamped.opacity = limited(finiteOr(image.opacity, 1), 0, 1);
  std::vector<RecordingImageOverlay> lane = m_imageOverlays;
  lane[std::size_t(index)] = clamped;
  setImageOverlays(lane);
  scheduleProjectSave();
}

void RecordingStudioModel::setAudioClip(const RecordingAudioClip &clip) {
  const int index = indexOfItem(m_audioClips, clip.id);
  if (index < 0) return;
  RecordingAudioClip clamped = clip;
  const double fileDuration = std::max(0.0, finiteOr(clip.fileDuration, 0));
  clamped.trimStart = limited(finiteOr(clip.trimStart, 0), 0, std::max(fileDuration - 0.1, 0.0));
  clamped.trimEnd = std::min(std::max(finiteOr(clip.trimEnd, fileDuration), clamped.trimStart + 0.1), fileDuration);
  clamped.start = std::max(0.0, finiteOr(clip.start, 0));
  clamped.volume = limited(finiteOr(clip.volume, 1), 0, 1);
  std::vector<RecordingAudioClip> lane = m_audioClips;
  lane[std::size_t(index)] = clamped;
  replaceAudioClips(lane);
}

void RecordingStudioModel::startCoalescing(StudioTask &task, const QString &actionName,
                                           void (RecordingStudioModel::*end)(const QString &)) {
  task.cancel();
  task = StudioTask::make();
  m_services.scheduler.schedule(kCoalesceDelay, this, task, [this, actionName, end] { (this->*end)(actionName); });
}

void RecordingStudioModel::editText(const RecordingTextOverlay &text, const QString &actionName) {
  if (!m_textEditSnapshot) setTextEditSnapshot(m_textOverlays);
  setText(text);
  startCoalescing(m_textCoalesceTask, actionName, &RecordingStudioModel::endTextEdit);
}

void RecordingStudioModel::editRedaction(const RecordingRedaction &redaction, const QString &actionName) {
  if (!m_redactionEditSnapshot) setRedactionEditSnapshot(m_redactions);
  setRedaction(redaction);
  startCoalescing(m_redactionCoalesceTask, actionName, &RecordingStudioModel::endRedactionEdit);
}

void RecordingStudioModel::editImage(const RecordingImageOverlay &image, const QString &actionName) {
  if (!m_imageEditSnapshot) setImageEditSnapshot(m_imageOverlays);
  setImage(image);
  startCoalescing(m_imageCoalesceTask, actionName, &RecordingStudioModel::endImageEdit);
}

void RecordingStudioModel::editAudioClip(const RecordingAudioClip &clip, const QString &actionName) {
  if (!m_audioEditSnapshot) setAudioEditSnapshot(m_audioClips);
  setAudioClip(clip);
  startCoalescing(m_audioCoalesceTask, actionName, &RecordingStudioModel::endAudioClipEdit);
}

// --- Removal -----------------------------------------------------------------------------

void RecordingStudioModel::removeZoomCue(const QUuid &id) {
  applyZoomCues(withoutItem(m_zoomCues, id), studioTr("Remove Zoom"));
  if (m_selectedCueID == id) setSelectedCueID(std::nullopt);
}
void RecordingStudioModel::removeLayoutCue(const QUuid &id) {
  applyLayoutCues(withoutItem(m_cameraLayoutCues, id), studioTr("Remove Layout"));
  if (m_selectedLayoutCueID == id) setSelectedLayoutCueID(std::nullopt);
}
void RecordingStudioModel::removeText(const QUuid &id) {
  applyTexts(withoutItem(m_textOverlays, id), studioTr("Remove Text"));
  if (m_selectedTextID == id) setSelectedTextID(std::nullopt);
}
void RecordingStudioModel::removeRedaction(const QUuid &id) {
  applyRedactions(withoutItem(m_redactions, id), studioTr("Remove Pixelate"));
  if (m_selectedRedactionID == id) setSelectedRedactionID(std::nullopt);
}
void RecordingStudioModel::removeImage(const QUuid &id) {
  applyImages(withoutItem(m_imageOverlays, id), studioTr("Remove Image"));
  if (m_selectedImageID == id) setSelectedImageID(std::nullopt);
}
void RecordingStudioModel::removeAudioClip(const QUuid &id) {
  applyAudioClips(withoutItem(m_audioClips, id), studioTr("Remove Audio"));
  if (m_selectedAudioClipID == id) setSelectedAudioClipID(std::nullopt);
}

// --- Source ranges of new items --------------------------------------------------------------

RecordingClipTimeline::Range RecordingStudioModel::clampedSourceRange(double start, double end, double minimum) const {
  const double D = m_sourceDuration;
  const double s = finiteOr(start, 0);
  const double e = finiteOr(end, s + minimum);
  const double lower = std::min(std::max(s, 0.0), std::max(D - minimum, 0.0));
  const double upper = std::max(std::min(std::max(e, lower + minimum), D), lower);
  return {lower, upper};
}

std::optional<RecordingClipTimeline::Range> RecordingStudioModel::sourceRange(double startingAt, double length,
                                                                              double minimum) const {
  const double D = m_sourceDuration;
  if (!std::isfinite(D) || D < minimum) return std::nullopt;
  const double at = std::min(m_duration, std::max(finiteOr(startingAt, 0), 0.0));
  const double source = std::max(sourceTimeAt(at), 0.0);
  const double start = std::min(D - minimum, source);
  return RecordingClipTimeline::Range{start, std::min(start + length, D)};
}

std::optional<RecordingClipTimeline::Range> RecordingStudioModel::draggedSourceRange(double fromEditorTime,
                                                                                     double toEditorTime,
                                                                                     double minimum) const {
  const double D = m_sourceDuration;
  if (!std::isfinite(D) || minimum > D) return std::nullopt;
  const double s0 = sourceTimeAt(std::min(fromEditorTime, toEditorTime));
  const double s1 = sourceTimeAt(std::max(fromEditorTime, toEditorTime));
  return clampedSourceRange(s0, s1, minimum);
}

// --- Text lane ----------------------------------------------------------------------------

std::vector<RecordingTextOverlay> RecordingStudioModel::texts(double editorTime) const {
  std::vector<RecordingTextOverlay> shown;
  const auto location = m_clipTimeline.location(editorTime);
  if (m_textOverlays.empty() || !location) return shown;
  for (const RecordingTextOverlay &text : m_textOverlays)
    if (text.start <= location->sourceTime && location->sourceTime < text.end) shown.push_back(text);
  return shown;
}

void RecordingStudioModel::insertText(const RecordingTextOverlay &text) {
  std::vector<RecordingTextOverlay> lane = m_textOverlays;
  lane.push_back(text);
  applyTexts(lane, studioTr("Add Text"));
  selectText(text.id);
}

void RecordingStudioModel::addText(double editorTime) {
  const auto range = sourceRange(editorTime, 3, kShortestOverlay);
  if (!range) return;
  insertText(RecordingTextOverlay::created(range->lower, range->upper));
}

void RecordingStudioModel::addText(double fromEditorTime, double toEditorTime) {
  const auto range = draggedSourceRange(fromEditorTime, toEditorTime, kShortestOverlay);
  if (!range) return;
  insertText(RecordingTextOverlay::created(range->lower, range->upper));
}

// --- Redaction lane --------------------------------------------------------------------------

std::vector<RecordingRedaction> RecordingStudioModel::redactions(double editorTime) const {
  std::vector<RecordingRedaction> shown;
  const auto location = m_clipTimeline.location(editorTime);
  if (m_redactions.empty() || !location) return shown;
  for (const RecordingRedaction &redaction : m_redactions)
    if (redaction.start <= location->sourceTime && location->sourceTime < redaction.end) shown.push_back(redaction);
  return shown;
}

void RecordingStudioModel::addRedaction(double editorTime, RecordingRedaction::Style style) {
  const auto range = sourceRange(editorTime, 3, kShortestOverlay);
  if (!range) return;
  RecordingRedaction redaction;
  redaction.id = QUuid::createUuid();
  redaction.start = range->lower;
  redaction.end = range->upper;
  redaction.rect = QRectF(0.35, 0.4, 0.3, 0.2);
  redaction.style = style;
  redaction.amount = 0.6;
  redaction.cornerRadius = 12;
  redaction.fadeIn = 0;
  redaction.fadeOut = 0;
  std::vector<RecordingRedaction> lane = m_redactions;
  lane.push_back(redaction);
  applyRedactions(lane, style == RecordingRedaction::Style::blur ? studioTr("Add Blur") : studioTr("Add Pixelate"));
  selectRedaction(redaction.id);
}

void RecordingStudioModel::replaceRedactions(const std::vector<RecordingRedaction> &redactions) {
  const bool hadAny = !m_redactions.empty();
  setRedactionsField(redactions);
  m_redactionPreview->update(redactions, m_clipTimeline);
  if (m_player->hasItem()) {
    if (redactions.empty()) m_player->setScreenFilter(nullptr);
    else if (!hadAny) applyRedactionFilter();
  }
  scheduleRedactionRefresh();
  scheduleProjectSave();
}

void RecordingStudioModel::scheduleRedactionRefresh() {
  if (m_isPlaying || m_redactionRefreshTask.isSet()) return;
  m_redactionRefreshTask = StudioTask::make();
  m_services.scheduler.schedule(kPreviewRefreshDelay, this, m_redactionRefreshTask, [this] {
    m_redactionRefreshTask = {};
    if (m_isPlaying || !m_player->hasItem()) return;
    if (!m_redactions.empty()) applyRedactionFilter();
    movePlayers(displayTime());
  });
}

// --- Image lane -------------------------------------------------------------------------------

std::vector<RecordingImageOverlay> RecordingStudioModel::images(double editorTime) const {
  std::vector<RecordingImageOverlay> shown;
  const auto location = m_clipTimeline.location(editorTime);
  if (m_imageOverlays.empty() || !location) return shown;
  for (const RecordingImageOverlay &image : m_imageOverlays)
    if (image.start <= location->sourceTime && location->sourceTime < image.end) shown.push_back(image);
  return shown;
}

// --- Audio lane -------------------------------------------------------------------------------

void RecordingStudioModel::replaceAudioClips(const std::vector<RecordingAudioClip> &clips) {
  const std::vector<RecordingAudioClip> previous = m_audioClips;
  setAudioClipsField(clips);
  scheduleProjectSave();
  const bool samePlaces = previous.size() == clips.size() &&
                          std::equal(previous.begin(), previous.end(), clips.begin(), [](const auto &a, const auto &b) {
                            return a.id == b.id && a.start == b.start && a.trimStart == b.trimStart &&
                                   a.trimEnd == b.trimEnd && a.fileName == b.fileName;
                          });
  if (samePlaces) updatePlaybackVolume();
  else scheduleAudioPlaybackRebuild();
}
