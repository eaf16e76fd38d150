// Clip editing, zoom cues, camera layout cues, the camera matte and touch-up.
#include "RecordingStudioModel.h"

#include "media/EditedMoviePlayer.h"
#include "platform/FutureContinuation.h"
#include "studio/model/StudioCameraBeautyPreviewSource.h"
#include "studio/model/StudioCameraMatteCache.h"
#include "studio/model/StudioScheduler.h"
#include "studio/model/StudioLoadingRun.h"

#include <QCoreApplication>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kShortestCue = 0.5;
constexpr double kCameraRefreshDelay = 0.016;

QString timelineTr(const char *text) { return QCoreApplication::translate("Studio", text); }

template <typename Cue>
std::vector<std::pair<double, double>> cueSpans(const std::vector<Cue> &cues) {
  std::vector<std::pair<double, double>> spans;
  spans.reserve(cues.size());
  for (const Cue &cue : cues) spans.emplace_back(cue.start, cue.end);
  return spans;
}

// Where the cue `id` stands in `cues`; -1 when it is not there.
template <typename Cue>
int cueIndex(const std::vector<Cue> &cues, const QUuid &id) {
  for (std::size_t i = 0; i < cues.size(); ++i)
    if (cues[i].id == id) return int(i);
  return -1;
}

double unitValue(double value) { return std::isfinite(value) ? std::min(1.0, std::max(0.0, value)) : 0.5; }

}  // namespace

// --- Clips --------------------------------------------------------------------------------

std::optional<RecordingClipSegment> RecordingStudioModel::selectedClip() const {
  if (!m_selectedClipID) return std::nullopt;
  const int index = m_clipTimeline.indexOf(*m_selectedClipID);
  if (index < 0) return std::nullopt;
  return m_clipTimeline.segments[std::size_t(index)];
}

bool RecordingStudioModel::canDeleteSelectedClip() const {
  return m_selectedClipID && m_clipTimeline.segments.size() > 1;
}

void RecordingStudioModel::selectClip(const QUuid &id) {
  if (m_clipTimeline.indexOf(id) < 0) return;
  clearTimelineSelection();
  setSelectedClipID(id);
}

namespace {

// Whether two timelines show the same source times at every editor time:
// their segments, with neighbours that continue each other at one speed joined.
bool sameSourceMapping(const RecordingClipTimeline &a, const RecordingClipTimeline &b) {
  const auto joined = [](const RecordingClipTimeline &timeline) {
    std::vector<RecordingClipSegment> runs;
    for (const RecordingClipSegment &segment : timeline.segments) {
      if (!runs.empty() && runs.back().sourceEnd == segment.sourceStart && runs.back().speed == segment.speed)
        runs.back().sourceEnd = segment.sourceEnd;
      else
        runs.push_back(segment);
    }
    return runs;
  };
  const auto left = joined(a);
  const auto right = joined(b);
  return std::equal(left.begin(), left.end(), right.begin(), right.end(), [](const auto &x, const auto &y) {
    return x.sourceStart == y.sourceStart && x.sourceEnd == y.sourceEnd && x.speed == y.speed;
  });
}

}  // namespace

void RecordingStudioModel::applyClipTimeline(const RecordingClipTimeline &timeline, const std::optional<QUuid> &selectedID,
                                             double playheadTime, const QString &actionName,
                                             std::optional<double> hoverTime) {
  const RecordingClipTimeline normalized = timeline.normalized(m_sourceDuration);
  if (normalized.segments.empty() || normalized.segments == m_clipTimeline.segments) return;
  const RecordingClipTimeline previous = m_clipTimeline;
  const std::optional<QUuid> previousSelection = m_selectedClipID;
  const double previousTime = m_currentTime;
  registerUndo(actionName, [previous, previousSelection, previousTime, actionName](RecordingStudioModel &model) {
    model.applyClipTimeline(previous, previousSelection, previousTime, actionName, std::nullopt);
  });
  pause();
  setHoverPreviewTime(std::nullopt);
  setTimelineHoverTime(std::nullopt);
  writeClipTimeline(normalized);
  assign(m_duration, m_clipTimeline.duration(), &RecordingStudioModel::durationChanged);
  if (selectedID && m_clipTimeline.indexOf(*selectedID) >= 0) setSelectedClipID(selectedID);
  else setSelectedClipID(m_clipTimeline.segments.front().id);
  requestPointerTimeline();
  // The zooms follow source time alone: a split (or its undo) leaves their
  // timeline as it was, and it is not walked again for the whole recording.
  if (sameSourceMapping(previous, m_clipTimeline)) {
    rebuildCameraLayoutTimeline(false);
    rebuildPreviewReframe();
  } else {
    requestViewportTimeline();
  }
  const double playhead = std::min(m_duration, playheadTime > 0 ? playheadTime : 0.0);
  // The playhead and the skim move now, the item on show with them until the edit's item opens.
  seek(playhead);
  rebuildScreenPlayerItem(PlayerFailure::shown);
  if (hoverTime) setHoverPreviewTime(std::min(m_duration, *hoverTime > 0 ? *hoverTime : 0.0));
  updateActiveTranscriptWord();
  scheduleProjectSave();
}

void RecordingStudioModel::splitClip(double editorTime) {
  const auto split = m_clipTimeline.split(editorTime);
  if (!split) return;
  applyClipTimeline(split->timeline, split->selectedID, std::min(m_duration, std::max(editorTime, 0.0)),
                    timelineTr("Split Clip"), std::nullopt);
}

void RecordingStudioModel::trimClip(const RecordingClipSegment &segment) {
  const RecordingClipTimeline trimmed = m_clipTimeline.replacing(segment);
  if (trimmed.segments == m_clipTimeline.segments) return;
  const auto range = trimmed.normalized(m_sourceDuration).editorRange(segment.id);
  const double hover = range ? range->lower : m_currentTime;
  const double duration = trimmed.normalized(m_sourceDuration).duration();
  applyClipTimeline(trimmed, segment.id, std::min(duration, m_currentTime), timelineTr("Trim Clip"), hover);
}

void RecordingStudioModel::setClipSpeed(double speed, const QUuid &clipID) {
  const int index = m_clipTimeline.indexOf(clipID);
  if (index < 0) return;
  const double clamped = std::clamp(std::isfinite(speed) ? speed : 1.0, 1.0, 8.0);
  if (std::abs(m_clipTimeline.segments[std::size_t(index)].speed - clamped) <= 1e-6) return;
  RecordingClipTimeline changed = m_clipTimeline;
  changed.segments[std::size_t(index)].speed = clamped;
  applyClipTimeline(changed, clipID, std::min(changed.duration(), m_currentTime), timelineTr("Change Clip Speed"),
                    std::nullopt);
}

void RecordingStudioModel::deleteSelectedClip() {
  if (!m_selectedClipID) return;
  const auto range = m_clipTimeline.editorRange(*m_selectedClipID);
  const auto remaining = m_clipTimeline.deleting(*m_selectedClipID);
  if (!range || !remaining) return;
  const double playhead = std::min(remaining->duration(), range->lower);
  const auto location = remaining->location(playhead);
  const QUuid selection = location ? location->segmentID : remaining->segments.back().id;
  applyClipTimeline(*remaining, selection, playhead, timelineTr("Delete Clip"), std::nullopt);
}

void RecordingStudioModel::resetClips() {
  const double length = std::isfinite(m_sourceDuration) ? std::max(0.0, m_sourceDuration) : 0.0;
  RecordingClipTimeline timeline;
  if (length > 0) timeline.segments.push_back({QUuid::createUuid(), 0, length, 1});
  if (timeline.segments == m_clipTimeline.segments) return;
  const std::optional<QUuid> selection =
      timeline.segments.empty() ? std::nullopt : std::optional<QUuid>(timeline.segments.front().id);
  applyClipTimeline(timeline, selection, 0, timelineTr("Reset Clips"), std::nullopt);
}

// --- Zoom cues --------------------------------------------------------------------------------

void RecordingStudioModel::setZoomEnabled(bool enabled) {
  assign(m_zoomEnabled, enabled, &RecordingStudioModel::zoomEnabledChanged);
  scheduleProjectSave();
  rebuildPreviewReframe();
}

std::optional<RecordingClipTimeline::Range> RecordingStudioModel::freeSpan(
    double from, double preferredEnd, const std::vector<std::pair<double, double>> &lane) const {
  const double D = m_sourceDuration;
  if (!(D > 0)) return std::nullopt;
  double cursor = from > 0 ? from : 0.0;
  cursor = std::min(D, cursor);
  for (bool pushed = true; pushed;) {
    pushed = false;
    for (const auto &[start, end] : lane) {
      if (start <= cursor && cursor < end) {
        cursor = end;
        pushed = true;
        break;
      }
    }
  }
  double next = D;
  for (const auto &[start, end] : lane)
    if (start > cursor) next = std::min(next, start);
  if (!(next - cursor >= kShortestCue)) return std::nullopt;
  const double length = std::max(kShortestCue, preferredEnd - from);
  return RecordingClipTimeline::Range{cursor, std::min(next, cursor + length)};
}

std::pair<double, double> RecordingStudioModel::neighborBounds(int index,
                                                               const std::vector<std::pair<double, double>> &lane) const {
  const double lower = index >= 1 ? std::max(lane[std::size_t(index - 1)].second, 0.0) : 0.0;
  const double upper = index + 1 < int(lane.size()) ? std::min(m_sourceDuration, lane[std::size_t(index + 1)].first)
                                                    : m_sourceDuration;
  return {lower, upper};
}

ZoomCue RecordingStudioModel::sanitized(ZoomCue cue) const {
  const double D = m_sourceDuration;
  cue.start = std::min(D, std::max(0.0, std::isnan(cue.start) ? 0.0 : cue.start));
  cue.end = std::min(D, std::max(cue.start, std::isnan(cue.end) ? cue.start : cue.end));
  cue.zoom = std::min(4.0, std::max(1.0, std::isfinite(cue.zoom) ? cue.zoom : 1.0));
  cue.boundsBias = std::min(1.0, std::max(0.0, std::isfinite(cue.boundsBias) ? cue.boundsBias : 0.0));
  cue.pinnedPoint = QPointF(std::min(1.0, std::max(0.0, cue.pinnedPoint.x())), std::min(1.0, std::max(0.0, cue.pinnedPoint.y())));
  return cue;
}

std::vector<RecordingZoomTimelineBlock> RecordingStudioModel::zoomTimelineBlocks() const {
  std::vector<RecordingZoomTimelineBlock> blocks;
  for (const ZoomCue &cue : m_zoomLane.items()) {
    if (cue.isImplicit) continue;
    const auto slices = m_clipTimeline.slices(cue.start, cue.end);
    if (slices.empty()) continue;
    blocks.push_back({cue, slices.front().editorStart, slices.back().editorEnd});
  }
  return blocks;
}

void RecordingStudioModel::insertZoomCue(double start, double end) {
  const auto span = freeSpan(start, end, cueSpans(m_zoomLane.items()));
  if (!span) return;
  const bool hasPointer = !m_pointerCapture.travel.isEmpty() || !m_pointerCapture.presses.isEmpty();
  const double t = m_clipTimeline.editorTime(span->lower).value_or(m_currentTime);
  QPointF pinned(0.5, 0.5);
  if (const auto frame = m_pointerTimeline.frame(t)) pinned = QPointF(unitValue(frame->location.x()), unitValue(frame->location.y()));
  ZoomCue cue;
  cue.id = QUuid::createUuid();
  cue.start = span->lower;
  cue.end = span->upper;
  cue.zoom = 1.5;
  cue.anchorMode = hasPointer ? ZoomAnchorMode::pointerAnchor : ZoomAnchorMode::pinnedAnchor;
  cue.pinnedPoint = pinned;
  cue.boundsBias = hasPointer ? 0.25 : 0;
  cue.isEnabled = true;
  cue.isImplicit = false;
  cue.skipsEasing = false;
  std::vector<ZoomCue> cues = m_zoomLane.items();
  cues.push_back(cue);
  applyLane(cues, timelineTr("Add Zoom"));
  clearTimelineSelection();
  m_zoomLane.setSelectedID(cue.id);
}

void RecordingStudioModel::addZoomCue(double editorTime) {
  const double D = m_sourceDuration;
  const double start = std::min(std::max(sourceTimeAt(editorTime), 0.0), std::max(D - 1, 0.0));
  insertZoomCue(start, std::min(start + 3, D));
}

void RecordingStudioModel::addZoomCue(double fromEditorTime, double toEditorTime) {
  const double D = m_sourceDuration;
  const double s0 = sourceTimeAt(std::min(fromEditorTime, toEditorTime));
  const double s1 = sourceTimeAt(std::max(fromEditorTime, toEditorTime));
  const double start = std::min(std::max(s0, 0.0), std::max(D - kShortestCue, 0.0));
  insertZoomCue(start, std::max(start + kShortestCue, std::min(s1, D)));
}

void RecordingStudioModel::resynthesizeZoomCues() {
  applyLane(ZoomCueSynthesizer::cues(m_pointerCapture, m_sourceDuration), timelineTr("Reset Zooms"));
}

void RecordingStudioModel::updateZoomCue(const ZoomCue &cue) {
  const int index = cueIndex(m_zoomLane.items(), cue.id);
  if (index < 0) return;
  const auto [lower, upper] = neighborBounds(index, cueSpans(m_zoomLane.items()));
  ZoomCue c = sanitized(cue);
  c.start = std::min(std::max(c.start, lower), std::max(lower, upper - kShortestCue));
  c.end = std::min(upper, std::max(c.end, c.start + kShortestCue));
  std::vector<ZoomCue> cues = m_zoomLane.items();
  cues[std::size_t(index)] = c;
  m_zoomLane.store(ZoomLane::ordered(std::move(cues)));
  rebuildViewportTimeline();
  scheduleProjectSave();
}

void RecordingStudioModel::moveZoomCue(const ZoomCue &cue) {
  const int index = cueIndex(m_zoomLane.items(), cue.id);
  if (index < 0) return;
  const auto [lower, upper] = neighborBounds(index, cueSpans(m_zoomLane.items()));
  double length = std::min(std::max(kShortestCue, upper - lower), std::max(kShortestCue, cue.end - cue.start));
  if (!(length >= 0)) length = kShortestCue;
  ZoomCue c = sanitized(cue);
  c.start = std::min(std::max(cue.start, lower), std::max(lower, upper - length));
  c.end = std::min(upper, c.start + length);
  std::vector<ZoomCue> cues = m_zoomLane.items();
  cues[std::size_t(index)] = c;
  m_zoomLane.store(ZoomLane::ordered(std::move(cues)));
  rebuildViewportTimeline();
  scheduleProjectSave();
}

ViewportTimeline::Inputs RecordingStudioModel::viewportInputs() const {
  ViewportTimeline::Inputs inputs;
  inputs.cues = m_zoomLane.items();
  inputs.capture = &m_pointerCapture;
  inputs.clipTimeline = &m_clipTimeline;
  inputs.visibleFraction = QSizeF(1, 1);
  inputs.sourceBounds = QRectF(0, 0, 1, 1);
  inputs.smoothsMotion = true;
  return inputs;
}

bool RecordingStudioModel::isViewportTimelineCurrent() const { return m_viewportBuild.isCurrent(); }

bool RecordingStudioModel::areClipTimelinesCurrent() const {
  return isViewportTimelineCurrent() && m_pointerBuild.isCurrent();
}

void RecordingStudioModel::requestViewportTimeline() {
  rebuildCameraLayoutTimeline(false);
  if (!(m_sourceDuration > 0)) {
    rebuildViewportTimeline();
    return;
  }
  m_viewportBuild.request();
  startViewportWorker();
}

void RecordingStudioModel::startViewportWorker() {
  if (m_isTornDown) return;
  const auto started = m_viewportBuild.start();
  if (!started) return;
  const StudioNewestBuild::Serial serial = *started;
  auto build = [inputs = viewportInputs(), capture = m_pointerCapture, clips = m_clipTimeline]() mutable {
    inputs.capture = &capture;
    inputs.clipTimeline = &clips;
    return ViewportTimeline::build(inputs);
  };
  FutureContinuation::whenReadyTaking(runLoading(m_services.loading, std::move(build)), this,
                                      [this, serial](ViewportTimeline built) {
                                        m_viewportBuild.finished();
                                        if (m_isTornDown) return;
                                        // Only the newest edit's timeline is kept.
                                        if (m_viewportBuild.takeIfNewest(serial)) {
                                          assignAlways(m_viewportTimeline, std::move(built),
                                                       &RecordingStudioModel::viewportTimelineChanged);
                                          rebuildPreviewReframe();
                                          if (areClipTimelinesCurrent()) runClipTimelineWaiters();
                                        }
                                        startViewportWorker();
                                      });
}

void RecordingStudioModel::runClipTimelineWaiters() {
  for (auto &waiter : std::exchange(m_clipTimelineWaiters, {})) waiter();
}

void RecordingStudioModel::rebuildViewportTimeline() {
  // Built here, it is the newest: a build still on the pool is dropped when it arrives.
  m_viewportBuild.settleHere();
  rebuildCameraLayoutTimeline(false);
  if (m_sourceDuration > 0) {
    assignAlways(m_viewportTimeline, ViewportTimeline::build(viewportInputs()), &RecordingStudioModel::viewportTimelineChanged);
    rebuildPreviewReframe();
  } else {
    assignAlways(m_viewportTimeline, ViewportTimeline::identity(), &RecordingStudioModel::viewportTimelineChanged);
  }
  // An export waiting for a clip edit's zooms takes these, newer still.
  if (areClipTimelinesCurrent()) runClipTimelineWaiters();
}

// --- Camera layout cues -------------------------------------------------------------------------

std::optional<RecordingCameraLayoutCue> RecordingStudioModel::layoutCue(double editorTime) const {
  for (const auto &block : RecordingCameraLayoutTimeline::blocks(m_layoutLane.items(), m_clipTimeline))
    if (block.editorStart <= editorTime && editorTime < block.editorEnd) return block.cue;
  return std::nullopt;
}

void RecordingStudioModel::insertLayoutCue(double start, double end, const std::optional<RecordingCameraLayout> &layout) {
  const auto span = freeSpan(start, end, cueSpans(m_layoutLane.items()));
  if (!span) return;
  RecordingCameraLayoutCue cue;
  cue.id = QUuid::createUuid();
  cue.start = span->lower;
  cue.end = span->upper;
  cue.layout = layout ? *layout : RecordingCameraLayout::suggestedCue(style().camera.layout);
  std::vector<RecordingCameraLayoutCue> cues = m_layoutLane.items();
  cues.push_back(cue);
  applyLane(cues, timelineTr("Add Layout"));
  selectLayoutCue(cue.id);
}

void RecordingStudioModel::addLayoutCue(double editorTime, const std::optional<RecordingCameraLayout> &layout) {
  const double D = m_sourceDuration;
  const double start = std::min(std::max(sourceTimeAt(editorTime), 0.0), std::max(D - kShortestCue, 0.0));
  insertLayoutCue(start, std::min(start + 3, D), layout);
}

void RecordingStudioModel::addLayoutCue(double fromEditorTime, double toEditorTime) {
  const double D = m_sourceDuration;
  const double s0 = sourceTimeAt(std::min(fromEditorTime, toEditorTime));
  const double s1 = sourceTimeAt(std::max(fromEditorTime, toEditorTime));
  const double start = std::min(std::max(s0, 0.0), std::max(D - kShortestCue, 0.0));
  insertLayoutCue(start, std::max(start + kShortestCue, std::min(s1, D)), std::nullopt);
}

void RecordingStudioModel::resizeLayoutCue(const RecordingCameraLayoutCue &cue) {
  const int index = cueIndex(m_layoutLane.items(), cue.id);
  if (index < 0) return;
  const auto [lower, upper] = neighborBounds(index, cueSpans(m_layoutLane.items()));
  RecordingCameraLayoutCue stored = cue;
  stored.start = std::min(std::max(cue.start, lower), std::max(lower, upper - kShortestCue));
  stored.end = std::min(upper, std::max(cue.end, stored.start + kShortestCue));
  std::vector<RecordingCameraLayoutCue> cues = m_layoutLane.items();
  cues[std::size_t(index)] = stored;
  m_layoutLane.store(LayoutLane::ordered(std::move(cues)));
  rebuildCameraLayoutTimeline(true);
  scheduleProjectSave();
}

void RecordingStudioModel::moveLayoutCue(const RecordingCameraLayoutCue &cue) {
  const int index = cueIndex(m_layoutLane.items(), cue.id);
  if (index < 0) return;
  const auto [lower, upper] = neighborBounds(index, cueSpans(m_layoutLane.items()));
  double length = std::min(std::max(kShortestCue, upper - lower), std::max(kShortestCue, cue.end - cue.start));
  if (!(length >= 0)) length = kShortestCue;
  RecordingCameraLayoutCue stored = cue;
  stored.start = std::min(std::max(cue.start, lower), std::max(lower, upper - length));
  stored.end = std::min(upper, stored.start + length);
  std::vector<RecordingCameraLayoutCue> cues = m_layoutLane.items();
  cues[std::size_t(index)] = stored;
  m_layoutLane.store(LayoutLane::ordered(std::move(cues)));
  rebuildCameraLayoutTimeline(true);
  scheduleProjectSave();
}

void RecordingStudioModel::editLayout(double editorTime, const QString &actionName,
                                      const std::function<void(RecordingCameraLayout &)> &change) {
  if (auto cue = layoutCue(editorTime)) {
    change(cue->layout);
    m_layoutLane.beginEdit();
    resizeLayoutCue(*cue);
    m_layoutLane.commitEdit(actionName);
    return;
  }
  RecordingStudioStyle look = style();
  change(look.camera.layout);
  setStyle(look);
}

void RecordingStudioModel::rebuildCameraLayoutTimeline(bool rebuildsZoom) {
  const RecordingCameraLayoutTimeline timeline = RecordingCameraLayoutTimeline::build(
      style().camera.layout, RecordingCameraLayoutTimeline::blocks(m_layoutLane.items(), m_clipTimeline));
  if (!(timeline == m_cameraLayoutTimeline)) {
    assign(m_cameraLayoutTimeline, timeline, &RecordingStudioModel::cameraLayoutTimelineChanged);
    updateCameraMatteCache();
  }
  if (rebuildsZoom) rebuildMotionTimeline();
}

void RecordingStudioModel::updateCameraMatteCache() {
  if (m_exportState.isExporting() || m_isTornDown) {
    m_cameraMatteTask.cancel();
    m_cameraMatteTask = {};
    return;
  }
  if (!m_isLoaded) return;
  const bool needed = m_hasCameraVideo && style().camera.isVisible && m_cameraLayoutTimeline.usesCutout() && m_session &&
                      !m_services.cameraMatte.isComplete(m_session->cameraURL());
  if (!needed || m_cameraMatteTask.isSet()) return;
  QFuture<void> generation = m_services.cameraMatte.generate(m_session->cameraURL());
  const StudioTask task = StudioTask::make([generation]() mutable { generation.cancel(); });
  m_cameraMatteTask = task;
  FutureContinuation::whenReady(generation, this, [this, task] {
    if (!task.isCancelled() && m_cameraMatteTask == task) m_cameraMatteTask = {};
  });
}

void RecordingStudioModel::updateCameraBeautyPreview() {
  const StudioCameraBeauty beauty = style().camera.beauty;
  m_cameraBeautyPreview->setBeauty(beauty);
  // The player keeps the filter for a camera it opens later.
  if (!m_hasCameraVideo) return;
  if (!StudioCameraBeautyPreviewSource::isActive(beauty)) m_player->setCameraFilter(nullptr);
  else if (!m_player->hasCameraFilter()) m_player->setCameraFilter(m_cameraBeautyPreview->makeFilter());
  scheduleCameraBeautyRefresh();
}

void RecordingStudioModel::scheduleCameraBeautyRefresh() {
  if (m_isPlaying || m_cameraBeautyRefreshTask.isSet()) return;
  m_cameraBeautyRefreshTask = StudioTask::make();
  m_services.scheduler.schedule(kCameraRefreshDelay, this, m_cameraBeautyRefreshTask, [this] {
    m_cameraBeautyRefreshTask = {};
    if (m_isPlaying || !m_player->hasCamera()) return;
    // The move decodes the paused picture again, through the new values.
    if (StudioCameraBeautyPreviewSource::isActive(m_cameraBeautyPreview->beauty()))
      m_player->setCameraFilter(m_cameraBeautyPreview->makeFilter());
    movePlayers(displayTime());
  });
}
