#include "RecordingAudioClipPlaybackInput.h"

std::shared_ptr<RecordingAudioClipPlaybackInput> RecordingAudioClipPlaybackInput::open(
    const QString &path, const RecordingAudioClipPlacement &placement, const RecordingAudioClipEnvelope &envelope) {
  auto reader = RecordingAudioClipReader::open(path, placement);
  if (!reader) return nullptr;
  std::shared_ptr<RecordingAudioClipPlaybackInput> input(new RecordingAudioClipPlaybackInput);
  input->m_reader = std::move(reader);
  input->m_clipID = placement.clipID;
  input->m_envelope = envelope;
  return input;
}

void RecordingAudioClipPlaybackInput::setEnvelope(const RecordingAudioClipEnvelope &envelope) {
  std::lock_guard guard(m_lock);
  m_envelope = envelope;
}

void RecordingAudioClipPlaybackInput::mixInto(float *mix, std::int64_t firstFrame, std::int64_t frameCount) {
  const std::vector<float> samples = m_reader->read(firstFrame, frameCount);
  if (samples.empty()) return;
  RecordingAudioClipEnvelope envelope;
  {
    std::lock_guard guard(m_lock);
    envelope = m_envelope;
  }
  RecordingAudioClipMixer::addClip(mix, firstFrame, frameCount, samples.data(), firstFrame,
                                   std::int64_t(samples.size() / 2), envelope);
}
