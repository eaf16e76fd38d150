#include "PlaybackAudioMix.h"

#include <algorithm>
#include <cmath>

PlaybackAudioMix::PlaybackAudioMix(std::unique_ptr<EditedSource> sound,
                                   std::vector<std::shared_ptr<PlaybackAudioInput>> inputs)
    : m_sound(std::move(sound)), m_inputs(std::move(inputs)) {}

PlaybackAudioMix::~PlaybackAudioMix() = default;

std::int64_t PlaybackAudioMix::framesAt(MovieMicros time) {
  return std::int64_t(std::llround(double(time.count()) * kSampleRate / 1e6));
}

MovieMicros PlaybackAudioMix::timeOfFrame(std::int64_t frame) {
  return MovieMicros(std::llround(double(frame) * 1e6 / kSampleRate));
}

void PlaybackAudioMix::setGain(double gain) { m_gain.store(std::isfinite(gain) ? std::clamp(gain, 0.0, 2.0) : 1.0); }

void PlaybackAudioMix::render(float *out, std::int64_t firstFrame, std::int64_t frameCount) {
  std::fill(out, out + frameCount * 2, 0.0f);
  if (frameCount <= 0) return;
  const float gain = float(m_gain.load());
  if (m_sound && gain > 0) addSound(out, firstFrame, frameCount, gain);
  else if (m_sound) m_nextFrame = -1;
  for (const auto &input : m_inputs)
    if (input) input->mixInto(out, firstFrame, frameCount);
  for (std::int64_t i = 0; i < frameCount * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void PlaybackAudioMix::addSound(float *out, std::int64_t firstFrame, std::int64_t frameCount, float gain) {
  if (firstFrame != m_nextFrame) {
    m_pending.clear();
    m_pendingFirst = firstFrame;
    m_soundEnded = !m_sound->seekAudio(timeOfFrame(firstFrame));
  }
  const std::int64_t end = firstFrame + frameCount;
  while (!m_soundEnded && m_pendingFirst + std::int64_t(m_pending.size() / 2) < end) {
    auto chunk = m_sound->nextAudioChunk();
    if (!chunk) {
      m_soundEnded = true;
      break;
    }
    const std::int64_t pendingEnd = m_pendingFirst + std::int64_t(m_pending.size() / 2);
    const std::int64_t chunkFirst = framesAt(chunk->time);
    // Chunks follow on; a rounding gap is silence and an overlap is dropped.
    if (chunkFirst > pendingEnd) m_pending.resize(std::size_t(chunkFirst - m_pendingFirst) * 2, 0.0f);
    const std::int64_t skip = std::max<std::int64_t>(0, pendingEnd - chunkFirst);
    if (skip < chunk->frameCount()) m_pending.insert(m_pending.end(), chunk->samples.begin() + skip * 2, chunk->samples.end());
  }
  const std::int64_t available = m_pendingFirst + std::int64_t(m_pending.size() / 2);
  const std::int64_t from = std::max(firstFrame, m_pendingFirst);
  const std::int64_t to = std::min(end, available);
  for (std::int64_t frame = from; frame < to; ++frame) {
    const std::size_t in = std::size_t(frame - m_pendingFirst) * 2;
    const std::size_t at = std::size_t(frame - firstFrame) * 2;
    out[at] += m_pending[in] * gain;
    out[at + 1] += m_pending[in + 1] * gain;
  }
  const std::int64_t consumed = std::clamp<std::int64_t>(end - m_pendingFirst, 0, std::int64_t(m_pending.size() / 2));
  m_pending.erase(m_pending.begin(), m_pending.begin() + consumed * 2);
  m_pendingFirst += consumed;
  m_nextFrame = end;
}
