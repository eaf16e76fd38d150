#include "StudioExportAudio.h"

#include "media/EditedSource.h"
#include "media/MovieProbe.h"
#include "media/MovieReader.h"
#include "studio/lanes/StudioMediaFiles.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

std::int64_t framesOfTime(MovieMicros time) {
  return std::int64_t(std::llround(double(time.count()) * StudioExportAudio::kSampleRate / 1e6));
}

}  // namespace

float StudioExportAudio::softLimited(float sample) {
  const float magnitude = std::abs(sample);
  if (!(magnitude > kLimiterKnee)) return std::isfinite(sample) ? sample : 0.0f;
  const float room = 1.0f - kLimiterKnee;
  const float bent = kLimiterKnee + room * std::tanh((magnitude - kLimiterKnee) / room);
  return std::copysign(bent, sample);
}

Result<std::unique_ptr<StudioExportAudio>> StudioExportAudio::open(const Inputs &inputs) {
  std::unique_ptr<StudioExportAudio> audio(new StudioExportAudio);
  const double duration = inputs.clipTimeline.duration();
  audio->m_total = std::int64_t(std::llround(std::max(0.0, duration) * kSampleRate));
  audio->m_gain = RecordingAudioGain::factor(inputs.volume);
  if (inputs.replacementPath) {
    // A narration without sound leaves the recording silent as well; one that cannot be read fails.
    const auto probe = MovieProbe::probe(*inputs.replacementPath);
    if (!probe) return Failure(QCoreApplication::translate("StudioExport", "The narration could not be read."));
    if (!probe->audioTracks.isEmpty()) {
      MovieReader::Options options;
      options.streams = MovieReader::Streams::audio;
      options.audioSampleRate = kSampleRate;
      auto narration = MovieReader::open(*inputs.replacementPath, options);
      if (!narration) return narration.error();
      audio->m_narration = std::move(narration).value();
    }
  } else {
    auto recording = EditedSource::open(inputs.screenPath, inputs.clipTimeline.editedSegments(), MovieReader::Streams::audio);
    if (recording && (*recording)->hasAudio()) audio->m_recording = std::move(recording).value();
  }
  if (inputs.mediaDirectory) {
    const auto placements = RecordingAudioClipMixer::place(inputs.clips, duration);
    const auto envelopes = RecordingAudioClipMixer::envelopes(inputs.clips, placements);
    for (std::size_t i = 0; i < placements.size(); ++i) {
      const auto clip = std::find_if(inputs.clips.begin(), inputs.clips.end(),
                                     [&](const RecordingAudioClip &c) { return c.id == placements[i].clipID; });
      if (clip == inputs.clips.end()) continue;
      const auto path = StudioMediaFiles::resolve(*inputs.mediaDirectory, clip->fileName);
      if (!path) continue;
      auto reader = RecordingAudioClipReader::open(*path, placements[i]);
      if (!reader) continue;
      const auto envelope = std::find_if(envelopes.begin(), envelopes.end(),
                                         [&](const RecordingAudioClipEnvelope &e) { return e.clipID == clip->id; });
      if (envelope == envelopes.end()) continue;
      audio->m_clipReaders.push_back(std::move(reader));
      audio->m_envelopes.push_back(*envelope);
    }
  }
  if (!audio->m_recording && !audio->m_narration && audio->m_clipReaders.empty()) return std::unique_ptr<StudioExportAudio>();
  audio->m_baseDone = !audio->m_recording && !audio->m_narration;
  return audio;
}

StudioExportAudio::~StudioExportAudio() = default;

void StudioExportAudio::fillBase(std::int64_t frames) {
  while (!m_baseDone && std::int64_t(m_pending.size() / 2) < frames) {
    std::optional<MovieAudioChunk> chunk = m_recording ? m_recording->nextAudioChunk() : m_narration->nextAudioChunk();
    if (!chunk) {
      if (m_recording && !m_recording->lastError().isEmpty()) m_error = m_recording->lastError();
      if (m_narration && !m_narration->lastError().isEmpty()) m_error = m_narration->lastError();
      m_baseDone = true;
      break;
    }
    // Laid on the editor timeline by its time: a gap is silence, an overlap is cut.
    const std::int64_t at = framesOfTime(chunk->time);
    std::int64_t skip = 0;
    if (at > m_baseEnd) {
      m_pending.insert(m_pending.end(), std::size_t(at - m_baseEnd) * 2, 0.0f);
      m_baseEnd = at;
    } else if (at < m_baseEnd) {
      skip = std::min<std::int64_t>(m_baseEnd - at, chunk->frameCount());
    }
    m_pending.insert(m_pending.end(), chunk->samples.begin() + skip * 2, chunk->samples.end());
    m_baseEnd += chunk->frameCount() - skip;
    // The narration stops where the edit ends.
    if (m_baseEnd >= m_total) m_baseDone = m_narration != nullptr;
  }
}

std::vector<float> StudioExportAudio::next(int maxFrames) {
  const std::int64_t count = std::min<std::int64_t>(std::max(1, maxFrames), m_total - m_position);
  if (count <= 0) return {};
  fillBase(count);
  std::vector<float> mix(std::size_t(count) * 2, 0.0f);
  const std::int64_t available = std::min<std::int64_t>(count, std::int64_t(m_pending.size() / 2));
  std::copy_n(m_pending.begin(), available * 2, mix.begin());
  m_pending.erase(m_pending.begin(), m_pending.begin() + available * 2);
  if (m_gain)
    for (std::int64_t i = 0; i < available * 2; ++i) mix[std::size_t(i)] *= *m_gain;
  for (std::size_t i = 0; i < m_clipReaders.size(); ++i) {
    const std::vector<float> clip = m_clipReaders[i]->read(m_position, count);
    if (clip.empty()) continue;
    RecordingAudioClipMixer::addClip(mix.data(), m_position, count, clip.data(), m_position,
                                     std::int64_t(clip.size() / 2), m_envelopes[i]);
  }
  for (float &sample : mix) sample = softLimited(sample);
  m_position += count;
  return mix;
}
