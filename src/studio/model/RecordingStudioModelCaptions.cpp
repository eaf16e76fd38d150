// Transcription, subtitles and transcript cuts.
#include "RecordingStudioModel.h"

#include "platform/FutureContinuation.h"
#include "studio/model/RecordingTranscriber.h"
#include "studio/transcription/TranscriptEditPlanner.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

void RecordingStudioModel::setShowsSubtitles(bool value) {
  assign(m_showsSubtitles, value, &RecordingStudioModel::showsSubtitlesChanged);
  scheduleProjectSave();
}

void RecordingStudioModel::setSubtitleStyle(const SubtitleBarStyle &style) {
  assign(m_subtitleStyle, style, &RecordingStudioModel::subtitleStyleChanged);
  scheduleProjectSave();
}

void RecordingStudioModel::setTranscriptionState(const RecordingTranscriptionState &state) {
  assign(m_transcriptionState, state, &RecordingStudioModel::transcriptionStateChanged);
}

void RecordingStudioModel::setSubtitleCuesAndTimelines(const std::vector<RecordingSubtitleCue> &cues) {
  assign(m_subtitleCues, cues, &RecordingStudioModel::subtitleCuesChanged);
  assign(m_subtitleTimeline, SubtitleTimeline(m_subtitleCues), &RecordingStudioModel::subtitleTimelineChanged);
  assignAlways(m_karaokeTimeline, KaraokeTimeline(m_subtitleCues, m_transcriptWords),
               &RecordingStudioModel::karaokeTimelineChanged);
}

void RecordingStudioModel::transcribe() {
  if (m_transcriptionState.kind == RecordingTranscriptionState::Kind::transcribing || !m_isLoaded) return;
  setTranscriptionState(RecordingTranscriptionState::transcribing());
  QFuture<Result<RecordingTranscript>> work = m_services.transcriber.transcribe(screenURL().toLocalFile());
  const StudioTask task = StudioTask::make([work]() mutable { work.cancel(); });
  m_transcriptionTask = task;
  FutureContinuation::whenReady(work, this, [this, task, work](const Result<RecordingTranscript> &result) {
    if (task.isCancelled() || work.isCanceled()) return;
    if (result) applyTranscription(*result);
    else setTranscriptionState(RecordingTranscriptionState::failed(result.errorMessage()));
  });
}

void RecordingStudioModel::applyTranscription(const RecordingTranscript &transcript) {
  // A first transcription is no step; one that replaces lines can be taken back.
  if (!m_subtitleCues.empty() || !m_transcriptWords.empty()) {
    applyTranscript(transcript.cues, transcript.words, QCoreApplication::translate("Studio", "Transcribe Again"));
  } else {
    assign(m_transcriptWords, transcript.words, &RecordingStudioModel::transcriptWordsChanged);
    setSubtitleCuesAndTimelines(transcript.cues);
    updateActiveTranscriptWord();
  }
  assign(m_showsSubtitles, true, &RecordingStudioModel::showsSubtitlesChanged);
  setTranscriptionState(RecordingTranscriptionState::idle());
  scheduleProjectSave();
}

void RecordingStudioModel::removeTranscription() {
  applyTranscript({}, {}, QCoreApplication::translate("Studio", "Remove Subtitles"));
  setTranscriptionState(RecordingTranscriptionState::idle());
  scheduleProjectSave();
}

void RecordingStudioModel::applyTranscript(const std::vector<RecordingSubtitleCue> &cues,
                                           const std::vector<RecordingTranscriptWord> &words, const QString &actionName) {
  // Typing still pending in a line belongs before this step.
  if (m_subtitleEditSnapshot) {
    m_subtitleCoalesceTask.cancel();
    endSubtitleEdit(QCoreApplication::translate("Studio", "Edit Subtitle"));
  }
  if (cues == m_subtitleCues && words == m_transcriptWords) return;
  const std::vector<RecordingSubtitleCue> previousCues = m_subtitleCues;
  const std::vector<RecordingTranscriptWord> previousWords = m_transcriptWords;
  registerUndo(actionName, [previousCues, previousWords, actionName](RecordingStudioModel &model) {
    model.applyTranscript(previousCues, previousWords, actionName);
  });
  assign(m_transcriptWords, words, &RecordingStudioModel::transcriptWordsChanged);
  setSubtitleCuesAndTimelines(cues);
  updateActiveTranscriptWord();
  scheduleProjectSave();
}

std::optional<int> RecordingStudioModel::transcriptWordIndex(double sourceTime,
                                                             const std::vector<RecordingTranscriptWord> &words) {
  if (!std::isfinite(sourceTime) || words.empty()) return std::nullopt;
  const auto after = std::upper_bound(words.begin(), words.end(), sourceTime,
                                      [](double time, const RecordingTranscriptWord &word) { return time < word.start; });
  const auto started = after - words.begin();
  if (started == 0) return std::nullopt;
  if (sourceTime <= words[std::size_t(started - 1)].end + 0.25) return int(started - 1);
  return std::nullopt;
}

void RecordingStudioModel::updateActiveTranscriptWord() {
  if (m_transcriptWords.empty()) {
    if (m_activeTranscriptWordIndex)
      assign(m_activeTranscriptWordIndex, std::optional<int>(), &RecordingStudioModel::activeTranscriptWordIndexChanged);
    return;
  }
  assign(m_activeTranscriptWordIndex, transcriptWordIndex(sourceTimeAt(m_currentTime), m_transcriptWords),
         &RecordingStudioModel::activeTranscriptWordIndexChanged);
}

std::optional<RecordingSubtitleCue> RecordingStudioModel::activeSubtitleCue() const {
  if (m_subtitleTimeline.cues().empty()) return std::nullopt;
  return m_subtitleTimeline.cue(sourceTimeAt(m_currentTime));
}

std::optional<QString> RecordingStudioModel::subtitleText(double editorTime) const {
  if (!m_showsSubtitles || m_subtitleTimeline.cues().empty()) return std::nullopt;
  const auto cue = m_subtitleTimeline.cue(sourceTimeAt(editorTime));
  if (!cue) return std::nullopt;
  return cue->text;
}

std::optional<KaraokeTimeline::Line> RecordingStudioModel::subtitleKaraokeLine(double editorTime) const {
  if (!m_showsSubtitles || !m_subtitleStyle.highlightsSpokenWord || m_transcriptWords.empty() ||
      m_subtitleCues.empty())
    return std::nullopt;
  return m_karaokeTimeline.line(sourceTimeAt(editorTime));
}

void RecordingStudioModel::seekToSourceItem(double start, double end) {
  auto time = m_clipTimeline.editorTime(start);
  if (!time) time = m_clipTimeline.editorTime((start + end) / 2);
  if (!time) return;
  pause();
  seek(*time);
}

void RecordingStudioModel::seekToTranscriptWord(int index) {
  if (index < 0 || index >= int(m_transcriptWords.size())) return;
  const RecordingTranscriptWord &word = m_transcriptWords[std::size_t(index)];
  seekToSourceItem(word.start, word.end);
}

void RecordingStudioModel::seekToSubtitle(const RecordingSubtitleCue &cue) { seekToSourceItem(cue.start, cue.end); }

bool RecordingStudioModel::transcriptWordSurvives(int index) const {
  if (index < 0 || index >= int(m_transcriptWords.size())) return false;
  const RecordingTranscriptWord &word = m_transcriptWords[std::size_t(index)];
  return m_clipTimeline.editorTime((word.start + word.end) / 2).has_value();
}

bool RecordingStudioModel::isFillerWord(int index) const {
  if (index < 0 || index >= int(m_transcriptWords.size())) return false;
  return TranscriptEditPlanner::isFiller(m_transcriptWords[std::size_t(index)]);
}

void RecordingStudioModel::updateSubtitleText(const QUuid &id, const QString &text) {
  const auto found = std::find_if(m_subtitleCues.begin(), m_subtitleCues.end(), [&](const auto &cue) { return cue.id == id; });
  if (found == m_subtitleCues.end() || found->text == text) return;
  if (!m_subtitleEditSnapshot) m_subtitleEditSnapshot = m_subtitleCues;
  std::vector<RecordingSubtitleCue> cues = m_subtitleCues;
  cues[std::size_t(found - m_subtitleCues.begin())].text = text;
  setSubtitleCuesAndTimelines(cues);
  scheduleProjectSave();
  startCoalescing(m_subtitleCoalesceTask, [this, name = QCoreApplication::translate("Studio", "Edit Subtitle")] {
    endSubtitleEdit(name);
  });
}

void RecordingStudioModel::endSubtitleEdit(const QString &actionName) {
  if (!m_subtitleEditSnapshot) return;
  const std::vector<RecordingSubtitleCue> snapshot = *m_subtitleEditSnapshot;
  m_subtitleEditSnapshot.reset();
  if (snapshot == m_subtitleCues) return;
  registerUndo(actionName,
               [snapshot, actionName](RecordingStudioModel &model) { model.applySubtitleCues(snapshot, actionName); });
}

void RecordingStudioModel::removeFillerWords() {
  Engine::UndoStack::Event event(m_undo);
  cutSourceRanges(TranscriptEditPlanner::fillerCutRanges(m_transcriptWords, m_sourceDuration),
                  QCoreApplication::translate("Studio", "Remove Filler Words"));
}

void RecordingStudioModel::trimNarrationSilences() {
  Engine::UndoStack::Event event(m_undo);
  cutSourceRanges(TranscriptEditPlanner::silenceCutRanges(m_transcriptWords, m_sourceDuration),
                  QCoreApplication::translate("Studio", "Trim Silences"));
}

void RecordingStudioModel::cutTranscriptWords(int first, int last) {
  const auto range = TranscriptEditPlanner::cutRange(first, last, m_transcriptWords, m_sourceDuration);
  if (!range) return;
  Engine::UndoStack::Event event(m_undo);
  const QString name = QCoreApplication::translate("Studio", "Cut Word");
  cutSourceRanges({*range}, last - first + 1 == 1 ? name : name + QLatin1Char('s'));
}

void RecordingStudioModel::cutSourceRanges(const std::vector<RecordingClipTimeline::Range> &ranges,
                                           const QString &actionName) {
  const auto merged = RecordingClipTimeline::mergedRanges(ranges);
  if (merged.empty()) return;
  const auto candidate = m_clipTimeline.removingSourceRanges(merged);
  if (!candidate) return;
  const RecordingClipTimeline surviving = candidate->normalized(m_sourceDuration);
  if (surviving.segments == m_clipTimeline.segments) return;
  const auto rebuilt = rebuildingCueTexts(m_subtitleCues, m_transcriptWords, merged, surviving);
  if (!(rebuilt == m_subtitleCues)) applySubtitleCues(rebuilt, actionName);
  const double playhead = surviving.editorTime(merged.front().upper).value_or(std::min(m_currentTime, surviving.duration()));
  applyClipTimeline(surviving, m_selectedClipID, playhead, actionName, std::nullopt);
}

void RecordingStudioModel::applySubtitleCues(const std::vector<RecordingSubtitleCue> &cues, const QString &actionName) {
  if (cues == m_subtitleCues) return;
  const std::vector<RecordingSubtitleCue> previous = m_subtitleCues;
  registerUndo(actionName,
               [previous, actionName](RecordingStudioModel &model) { model.applySubtitleCues(previous, actionName); });
  setSubtitleCuesAndTimelines(cues);
  scheduleProjectSave();
}

std::vector<RecordingSubtitleCue> RecordingStudioModel::rebuildingCueTexts(
    const std::vector<RecordingSubtitleCue> &cues, const std::vector<RecordingTranscriptWord> &words,
    const std::vector<RecordingClipTimeline::Range> &cutRanges, const RecordingClipTimeline &surviving) {
  if (words.empty() || cues.empty()) return cues;
  std::vector<std::size_t> order(cues.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return cues[a].start < cues[b].start; });
  std::vector<RecordingSubtitleCue> result = cues;
  for (std::size_t rank = 0; rank < order.size(); ++rank) {
    RecordingSubtitleCue &cue = result[order[rank]];
    const bool cut = std::any_of(cutRanges.begin(), cutRanges.end(), [&](const auto &range) {
      return cue.end > range.lower && range.upper > cue.start;
    });
    if (!cut) continue;
    const double windowEnd = rank + 1 < order.size() ? cues[order[rank + 1]].start : INFINITY;
    QString text;
    for (const RecordingTranscriptWord &word : words) {
      if (word.start < cue.start - 0.001 || word.start >= windowEnd - 0.001) continue;
      if (!surviving.editorTime((word.start + word.end) / 2)) continue;
      text += word.text;
    }
    cue.text = text.trimmed();
  }
  return result;
}
