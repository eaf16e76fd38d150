// Playback, skimming and the audio mix.
#include "RecordingStudioModel.h"

#include "media/EditedMoviePlayer.h"
#include "studio/lanes/RecordingRedactionRenderer.h"
#include "studio/lanes/StudioMediaFiles.h"
#include "studio/model/RecordingAudioClipPlaybackInput.h"
#include "studio/model/RecordingRedactionPictureFilter.h"
#include "studio/model/StudioScheduler.h"
#include "platform/FutureContinuation.h"
#include "studio/model/StudioLoadingRun.h"

#include <QCoreApplication>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

constexpr double kAudioRebuildDelay = 0.18;

MovieMicros micros(double seconds) { return MovieMicros(std::llround(seconds * 1e6)); }
double seconds(MovieMicros time) { return double(time.count()) / 1e6; }

}  // namespace

struct RecordingStudioModel::PlayerItemPlan {
  struct Clip {
    QString path;
    RecordingAudioClipPlacement placement;
    RecordingAudioClipEnvelope envelope;
  };
  EditedMoviePlayer::Program program;
  std::vector<Clip> clips;
};

struct RecordingStudioModel::OpenedPlayerItem {
  // Null on a failure, told by `error`.
  std::shared_ptr<EditedMoviePlayer::Opened> opened;
  PlaybackClipInputs inputs;
  QString error;
};

double RecordingStudioModel::clampedPlayhead(double time) const {
  const double t = std::isfinite(time) ? time : 0;
  return std::min(std::max(t, 0.0), std::max(m_duration, 0.0));
}

void RecordingStudioModel::setIsPlaying(bool value) { assign(m_isPlaying, value, &RecordingStudioModel::isPlayingChanged); }

void RecordingStudioModel::setCurrentTime(double time) {
  assign(m_currentTime, time, &RecordingStudioModel::currentTimeChanged);
}

RecordingStudioModel::PlayerItemPlan RecordingStudioModel::playerItemPlan() const {
  PlayerItemPlan plan;
  EditedMoviePlayer::Program &program = plan.program;
  program.screenPath = screenURL().toLocalFile();
  program.segments = m_clipTimeline.editedSegments();
  if (m_replacementAudio) program.narrationPath = m_replacementAudio->url.toLocalFile();
  if (m_hasCameraVideo && m_session) program.cameraPath = m_session->cameraURL().toLocalFile();
  program.cameraOffset = micros(m_cameraOffset);
  program.soundGain = m_audioVolume;

  // The clips whose file is open, placed on the edited timeline.
  std::vector<RecordingAudioClip> sounding;
  for (const RecordingAudioClip &clip : m_audioLane.items())
    if (m_audioTracksByFile.contains(clip.fileName)) sounding.push_back(clip);
  const auto placements = RecordingAudioClipMixer::place(sounding, m_duration);
  const auto envelopes = RecordingAudioClipMixer::envelopes(sounding, placements);
  for (const RecordingAudioClipPlacement &placement : placements) {
    const auto clip = std::find_if(sounding.begin(), sounding.end(), [&](const auto &c) { return c.id == placement.clipID; });
    const auto envelope =
        std::find_if(envelopes.begin(), envelopes.end(), [&](const auto &e) { return e.clipID == placement.clipID; });
    if (clip == sounding.end() || envelope == envelopes.end()) continue;
    plan.clips.push_back({m_audioTracksByFile.value(clip->fileName).path, placement, *envelope});
  }
  return plan;
}

RecordingStudioModel::OpenedPlayerItem RecordingStudioModel::openPlayerItem(PlayerItemPlan plan) {
  PlaybackClipInputs inputs;
  for (const PlayerItemPlan::Clip &clip : plan.clips)
    if (auto input = RecordingAudioClipPlaybackInput::open(clip.path, clip.placement, clip.envelope)) {
      inputs.insert(clip.placement.clipID, input);
      plan.program.audioInputs.push_back(input);
    }
  auto opened = EditedMoviePlayer::openMovies(std::move(plan.program));
  if (!opened) return {nullptr, {}, opened.errorMessage()};
  return {std::move(opened).value(), std::move(inputs), {}};
}

void RecordingStudioModel::rebuildScreenPlayerItem(PlayerFailure failure) {
  if (!m_screenMovieOpened) return;
  m_playerBuild.request();
  m_playerFailure = failure;
  startPlayerWorker();
}

bool RecordingStudioModel::isPlayerCurrent() const { return m_playerBuild.isCurrent(); }

void RecordingStudioModel::startPlayerWorker() {
  // Before the opening's first item plays, the opening starts the next.
  if (m_isTornDown || !m_isLoaded || !m_screenMovieOpened) return;
  const auto started = m_playerBuild.start();
  if (!started) return;
  const StudioNewestBuild::Serial serial = *started;
  // The files and decoders open on the loading pool; the item on show plays on meanwhile.
  FutureContinuation::whenReadyTaking(
      runLoading(m_services.loading, &RecordingStudioModel::openPlayerItem, playerItemPlan()), this,
      [this, serial](OpenedPlayerItem item) {
        m_playerBuild.finished();
        if (m_isTornDown || !m_screenMovieOpened) return;
        // An edit made meanwhile wants a newer item: only that one is started.
        if (m_playerBuild.takeIfNewest(serial)) {
          if (!item.opened) {
            if (m_playerFailure == PlayerFailure::shown)
              setLoadError(QCoreApplication::translate("Studio", "Could not update the recording timeline: ") + item.error);
          } else {
            // Taken now, not at the edit: the playhead may have moved on since.
            const double kept = m_isPlaying ? seconds(m_player->position()) : m_currentTime;
            startPlayerItem(std::move(item.opened), item.inputs, kept);
          }
          Q_EMIT playerItemChanged();
        }
        startPlayerWorker();
      });
}

void RecordingStudioModel::openFirstPlayerItem(std::function<void()> then) {
  const StudioTask task = m_loadTask;
  const StudioNewestBuild::Serial serial = m_playerBuild.newest();
  FutureContinuation::whenReadyTaking(
      runLoading(m_services.loading, &RecordingStudioModel::openPlayerItem, playerItemPlan()), this,
      [this, task, serial, then = std::move(then)](OpenedPlayerItem item) {
        if (!(task == m_loadTask) || stopLoad()) return;
        if (!item.opened) {
          setLoadError(QCoreApplication::translate("Studio", "Could not prepare the recording timeline: ") + item.error);
          m_isLoading = false;
          return;
        }
        m_playerBuild.show(serial);
        startPlayerItem(std::move(item.opened), item.inputs, 0);
        Q_EMIT playerItemChanged();
        then();
        startPlayerWorker();
      });
}

void RecordingStudioModel::startPlayerItem(std::shared_ptr<EditedMoviePlayer::Opened> opened,
                                           const PlaybackClipInputs &inputs, double preserving) {
  const double at = clampedPlayhead(preserving);
  // A skim in progress stays on show.
  const double shown = m_isPlaying ? at : clampedPlayhead(m_hoverPreviewTime.value_or(at));
  m_player->open(std::move(opened), micros(shown));
  m_playbackClipInputs = inputs;
  m_redactionPreview->update(m_redactionLane.items(), m_clipTimeline);
  applyRedactionFilter();
  updatePlaybackVolume();
  setCurrentTime(at);
  if (m_isPlaying) m_player->play();
}

void RecordingStudioModel::applyRedactionFilter() {
  if (m_redactionLane.items().empty()) m_player->setScreenFilter(nullptr);
  else m_player->setScreenFilter(std::make_shared<RecordingRedactionPictureFilter>(m_redactionPreview));
}

void RecordingStudioModel::updatePlaybackVolume() {
  if (!m_player->hasItem()) return;
  m_player->setSoundGain(m_audioVolume);
  std::vector<RecordingAudioClip> sounding;
  for (const RecordingAudioClip &clip : m_audioLane.items())
    if (m_playbackClipInputs.contains(clip.id)) sounding.push_back(clip);
  const auto placements = RecordingAudioClipMixer::place(sounding, m_duration);
  for (const RecordingAudioClipEnvelope &envelope : RecordingAudioClipMixer::envelopes(sounding, placements))
    if (const auto input = m_playbackClipInputs.value(envelope.clipID)) input->setEnvelope(envelope);
}

void RecordingStudioModel::installObservers() {
  if (m_observersInstalled) return;
  m_observersInstalled = true;
  connect(m_player, &EditedMoviePlayer::ended, this, &RecordingStudioModel::playbackEnded, Qt::UniqueConnection);
  if (m_isPlaying) m_timeObserver->start();
}

void RecordingStudioModel::playbackTick() {
  if (!m_isPlaying) return;
  const double time = seconds(m_player->position());
  if (time >= m_duration - 0.001) {
    pause();
    setCurrentTime(m_duration);
    m_player->seek(micros(m_duration));
    return;
  }
  setCurrentTime(time);
  updateActiveTranscriptWord();
}

void RecordingStudioModel::playbackEnded() {
  if (!m_observersInstalled) return;
  m_timeObserver->stop();
  setIsPlaying(false);
  setCurrentTime(m_duration);
}

void RecordingStudioModel::play() {
  if (m_isPlaying) return;
  if (m_hoverPreviewTime) setHoverPreviewTime(std::nullopt);
  if (m_duration < 0.12) return;
  if (m_currentTime < 0 || m_currentTime >= m_duration - 0.05) seek(0);
  setIsPlaying(true);
  m_player->play();
  if (m_observersInstalled) m_timeObserver->start();
}

void RecordingStudioModel::pause() {
  if (!m_isPlaying) return;
  setIsPlaying(false);
  m_player->pause();
  m_timeObserver->stop();
}

void RecordingStudioModel::seek(double editorTime) {
  setCurrentTime(clampedPlayhead(editorTime));
  updateActiveTranscriptWord();
  movePlayers(m_currentTime);
}

void RecordingStudioModel::movePlayers(double editorTime) {
  // The camera follows the screen's clock inside the player: before the
  // camera movie's offset it holds its first picture.
  m_player->seek(micros(clampedPlayhead(editorTime)));
}

double RecordingStudioModel::displayTime() const {
  if (m_isPlaying) {
    const double time = seconds(m_player->position());
    return std::isfinite(time) ? time : m_currentTime;
  }
  return m_hoverPreviewTime.value_or(m_currentTime);
}

void RecordingStudioModel::setHoverPreviewTime(std::optional<double> time) {
  assign(m_hoverPreviewTime, time, &RecordingStudioModel::hoverPreviewTimeChanged);
  if (m_isLoaded && m_duration > 0 && !m_isPlaying) movePlayers(m_hoverPreviewTime.value_or(m_currentTime));
}

void RecordingStudioModel::setTimelineHoverTime(std::optional<double> time) {
  assign(m_timelineHoverTime, time, &RecordingStudioModel::timelineHoverTimeChanged);
}

void RecordingStudioModel::setAudioVolume(double volume) {
  // Limited as a document's volume is on opening.
  const double limited = std::isfinite(volume) ? std::clamp(volume, 0.0, 2.0) : 1.0;
  assign(m_audioVolume, limited, &RecordingStudioModel::audioVolumeChanged);
  updatePlaybackVolume();
  scheduleProjectSave();
}

void RecordingStudioModel::scheduleAudioPlaybackRebuild() {
  m_audioPlaybackRebuildTask.cancel();
  m_audioPlaybackRebuildTask = StudioTask::make();
  m_services.scheduler.schedule(kAudioRebuildDelay, this, m_audioPlaybackRebuildTask, [this] {
    if (!m_isLoaded) return;
    rebuildScreenPlayerItem(PlayerFailure::ignored);
  });
}
