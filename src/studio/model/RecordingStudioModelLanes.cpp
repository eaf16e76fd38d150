// Lane editing: undo, apply, live and coalesced edits, removal; the text,
// redaction and image lanes.
#include "RecordingStudioModel.h"

#include "media/EditedMoviePlayer.h"
#include "studio/lanes/RecordingRedactionRenderer.h"
#include "studio/model/RecordingRedactionPictureFilter.h"
#include "studio/model/StudioConsistency.h"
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

// --- Lane ports -------------------------------------------------------------------

void RecordingStudioModel::registerLaneUndo(const QString &actionName, std::function<void()> undo) {
  registerUndo(actionName, [undo = std::move(undo)](RecordingStudioModel &) { undo(); });
}

void RecordingStudioModel::connectLanes() {
  const auto forward = [this](StudioLaneSignals &lane, void (RecordingStudioModel::*items)(),
                              void (RecordingStudioModel::*selection)()) {
    connect(&lane, &StudioLaneSignals::itemsChanged, this, items);
    connect(&lane, &StudioLaneSignals::selectionChanged, this, selection);
    connect(&lane, &StudioLaneSignals::editChanged, this, &RecordingStudioModel::editSnapshotsChanged);
  };
  forward(m_zoomLane, &RecordingStudioModel::zoomCuesChanged, &RecordingStudioModel::selectedCueIDChanged);
  forward(m_layoutLane, &RecordingStudioModel::cameraLayoutCuesChanged, &RecordingStudioModel::selectedLayoutCueIDChanged);
  forward(m_textLane, &RecordingStudioModel::textOverlaysChanged, &RecordingStudioModel::selectedTextIDChanged);
  forward(m_redactionLane, &RecordingStudioModel::redactionsChanged, &RecordingStudioModel::selectedRedactionIDChanged);
  forward(m_imageLane, &RecordingStudioModel::imageOverlaysChanged, &RecordingStudioModel::selectedImageIDChanged);
  forward(m_audioLane, &RecordingStudioModel::audioClipsChanged, &RecordingStudioModel::selectedAudioClipIDChanged);
}

std::optional<QString> RecordingStudioModel::consistencyFault() const {
  using StudioConsistency::laneFault;
  for (const std::optional<QString> &fault :
       {laneFault(m_zoomLane), laneFault(m_layoutLane), laneFault(m_textLane), laneFault(m_redactionLane),
        laneFault(m_imageLane), laneFault(m_audioLane),
        StudioConsistency::clipFault(m_clipTimeline, m_sourceDuration, m_duration)})
    if (fault) return fault;
  return std::nullopt;
}

// --- Apply operations ------------------------------------------------------------------

void RecordingStudioModel::applyLane(std::vector<ZoomCue> cues, const QString &actionName) {
  if (!m_zoomLane.replace(std::move(cues), actionName)) return;
  rebuildViewportTimeline();
  scheduleProjectSave();
}

void RecordingStudioModel::applyLane(std::vector<RecordingCameraLayoutCue> cues, const QString &actionName) {
  if (!m_layoutLane.replace(std::move(cues), actionName)) return;
  rebuildCameraLayoutTimeline(true);
  scheduleProjectSave();
}

void RecordingStudioModel::applyLane(std::vector<RecordingTextOverlay> texts, const QString &actionName) {
  if (!m_textLane.replace(std::move(texts), actionName)) return;
  scheduleProjectSave();
}

void RecordingStudioModel::applyLane(std::vector<RecordingRedaction> redactions, const QString &actionName) {
  const bool hadAny = !m_redactionLane.items().empty();
  if (!m_redactionLane.replace(std::move(redactions), actionName)) return;
  redactionsStored(hadAny);
}

void RecordingStudioModel::applyLane(std::vector<RecordingImageOverlay> images, const QString &actionName) {
  if (!m_imageLane.replace(std::move(images), actionName)) return;
  scheduleProjectSave();
}

void RecordingStudioModel::applyLane(std::vector<RecordingAudioClip> clips, const QString &actionName) {
  const std::vector<RecordingAudioClip> previous = m_audioLane.items();
  if (!m_audioLane.replace(std::move(clips), actionName)) return;
  audioClipsStored(previous);
}

// --- Live changes ------------------------------------------------------------------------

void RecordingStudioModel::setText(const RecordingTextOverlay &text) {
  const int index = indexOfItem(m_textLane.items(), text.id);
  if (index < 0) return;
  RecordingTextOverlay clamped = text;
  const auto range = clampedSourceRange(text.start, text.end, kShortestOverlay);
  clamped.start = range.lower;
  clamped.end = range.upper;
  clamped.fontSize = limited(finiteOr(text.fontSize, 0.08), 0.02, 0.3);
  clamped.center = QPointF(limited(finiteOr(text.center.x(), 0.5), 0, 1), limited(finiteOr(text.center.y(), 0.5), 0, 1));
  std::vector<RecordingTextOverlay> lane = m_textLane.items();
  lane[std::size_t(index)] = clamped;
  m_textLane.store(lane);
  scheduleProjectSave();
}

void RecordingStudioModel::setRedaction(const RecordingRedaction &redaction) {
  const int index = indexOfItem(m_redactionLane.items(), redaction.id);
  if (index < 0) return;
  RecordingRedaction clamped = redaction;
  const auto range = clampedSourceRange(redaction.start, redaction.end, kShortestOverlay);
  clamped.start = range.lower;
  clamped.end = range.upper;
  clamped.rect = RecordingRedaction::clamped(redaction.rect);
  clamped.amount = limited(finiteOr(redaction.amount, 0.6), 0, 1);
  std::vector<RecordingRedaction> lane = m_redactionLane.items();
  lane[std::size_t(index)] = clamped;
  m_redactionLane.store(lane);
  redactionsStored(true);
}

void RecordingStudioModel::setImage(const RecordingImageOverlay &image) {
  const int index = indexOfItem(m_imageLane.items(), image.id);
  if (index < 0) return;
  RecordingImageOverlay clamped = image;
  const auto range = clampedSourceRange(image.start, image.end, kShortestOverlay);
  clamped.start = range.lower;
  clamped.end = range.upper;
  clamped.width = limited(finiteOr(image.width, 0.4), 0.02, 1.5);
  clamped.center = QPointF(limited(finiteOr(image.center.x(), 0.5), 0, 1), limited(finiteOr(image.center.y(), 0.5), 0, 1));
  clamped.opacity = limited(finiteOr(image.opacity, 1), 0, 1);
  std::vector<RecordingImageOverlay> lane = m_imageLane.items();
  lane[std::size_t(index)] = clamped;
  m_imageLane.store(lane);
  scheduleProjectSave();
}

void RecordingStudioModel::setAudioClip(const RecordingAudioClip &clip) {
  const int index = indexOfItem(m_audioLane.items(), clip.id);
  if (index < 0) return;
  RecordingAudioClip clamped = clip;
  const double fileDuration = std::max(0.0, finiteOr(clip.fileDuration, 0));
  clamped.trimStart = limited(finiteOr(clip.trimStart, 0), 0, std::max(fileDuration - 0.1, 0.0));
  clamped.trimEnd = std::min(std::max(finiteOr(clip.trimEnd, fileDuration), clamped.trimStart + 0.1), fileDuration);
  clamped.start = std::max(0.0, finiteOr(clip.start, 0));
  clamped.volume = limited(finiteOr(clip.volume, 1), 0, 1);
  const std::vector<RecordingAudioClip> previous = m_audioLane.items();
  std::vector<RecordingAudioClip> lane = previous;
  lane[std::size_t(index)] = clamped;
  m_audioLane.store(lane);
  audioClipsStored(previous);
}

void RecordingStudioModel::startCoalescing(StudioTask &task, std::function<void()> end) {
  task.cancel();
  task = StudioTask::make();
  m_services.scheduler.schedule(kCoalesceDelay, this, task, std::move(end));
}

void RecordingStudioModel::editText(const RecordingTextOverlay &text, const QString &actionName) {
  m_textLane.beginEdit();
  setText(text);
  startCoalescing(m_textCoalesceTask, [this, actionName] { m_textLane.commitEdit(actionName); });
}

void RecordingStudioModel::editRedaction(const RecordingRedaction &redaction, const QString &actionName) {
  m_redactionLane.beginEdit();
  setRedaction(redaction);
  startCoalescing(m_redactionCoalesceTask, [this, actionName] { m_redactionLane.commitEdit(actionName); });
}

void RecordingStudioModel::editImage(const RecordingImageOverlay &image, const QString &actionName) {
  m_imageLane.beginEdit();
  setImage(image);
  startCoalescing(m_imageCoalesceTask, [this, actionName] { m_imageLane.commitEdit(actionName); });
}

void RecordingStudioModel::editAudioClip(const RecordingAudioClip &clip, const QString &actionName) {
  m_audioLane.beginEdit();
  setAudioClip(clip);
  startCoalescing(m_audioCoalesceTask, [this, actionName] { m_audioLane.commitEdit(actionName); });
}

// --- Removal -----------------------------------------------------------------------------

template <typename Traits>
void RecordingStudioModel::removeFromLane(StudioLane<Traits> &lane, QUuid id, const QString &actionName) {
  applyLane(withoutItem(lane.items(), id), actionName);
  // A cue lane keeps the selection of an item that goes by undo, not by removal.
  if (lane.selectedID() == id) lane.setSelectedID(std::nullopt);
}

void RecordingStudioModel::removeZoomCue(const QUuid &id) { removeFromLane(m_zoomLane, id, studioTr("Remove Zoom")); }
void RecordingStudioModel::removeLayoutCue(const QUuid &id) {
  removeFromLane(m_layoutLane, id, studioTr("Remove Layout"));
}
void RecordingStudioModel::removeText(const QUuid &id) { removeFromLane(m_textLane, id, studioTr("Remove Text")); }
void RecordingStudioModel::removeRedaction(const QUuid &id) {
  removeFromLane(m_redactionLane, id, studioTr("Remove Pixelate"));
}
void RecordingStudioModel::removeImage(const QUuid &id) { removeFromLane(m_imageLane, id, studioTr("Remove Image")); }
void RecordingStudioModel::removeAudioClip(const QUuid &id) {
  removeFromLane(m_audioLane, id, studioTr("Remove Audio"));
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
  if (m_textLane.items().empty() || !location) return shown;
  for (const RecordingTextOverlay &text : m_textLane.items())
    if (text.start <= location->sourceTime && location->sourceTime < text.end) shown.push_back(text);
  return shown;
}

void RecordingStudioModel::insertText(const RecordingTextOverlay &text) {
  std::vector<RecordingTextOverlay> lane = m_textLane.items();
  lane.push_back(text);
  applyLane(lane, studioTr("Add Text"));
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
  if (m_redactionLane.items().empty() || !location) return shown;
  for (const RecordingRedaction &redaction : m_redactionLane.items())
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
  std::vector<RecordingRedaction> lane = m_redactionLane.items();
  lane.push_back(redaction);
  applyLane(lane, style == RecordingRedaction::Style::blur ? studioTr("Add Blur") : studioTr("Add Pixelate"));
  selectRedaction(redaction.id);
}

void RecordingStudioModel::redactionsStored(bool hadAny) {
  const std::vector<RecordingRedaction> &redactions = m_redactionLane.items();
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
    if (!m_redactionLane.items().empty()) applyRedactionFilter();
    movePlayers(displayTime());
  });
}

// --- Image lane -------------------------------------------------------------------------------

std::vector<RecordingImageOverlay> RecordingStudioModel::images(double editorTime) const {
  std::vector<RecordingImageOverlay> shown;
  const auto location = m_clipTimeline.location(editorTime);
  if (m_imageLane.items().empty() || !location) return shown;
  for (const RecordingImageOverlay &image : m_imageLane.items())
    if (image.start <= location->sourceTime && location->sourceTime < image.end) shown.push_back(image);
  return shown;
}

// --- Audio lane -------------------------------------------------------------------------------

void RecordingStudioModel::audioClipsStored(const std::vector<RecordingAudioClip> &previous) {
  const std::vector<RecordingAudioClip> &clips = m_audioLane.items();
  scheduleProjectSave();
  const bool samePlaces = previous.size() == clips.size() &&
                          std::equal(previous.begin(), previous.end(), clips.begin(), [](const auto &a, const auto &b) {
                            return a.id == b.id && a.start == b.start && a.trimStart == b.trimStart &&
                                   a.trimEnd == b.trimEnd && a.fileName == b.fileName;
                          });
  if (samePlaces) updatePlaybackVolume();
  else scheduleAudioPlaybackRebuild();
}
