#pragma once

#include "media/PlaybackAudioInput.h"
#include "studio/lanes/RecordingAudioClip.h"

#include <memory>
#include <mutex>

// One clip of the audio lane as playback hears it: its file's trimmed range
// at its place on the edited timeline, at its volume with its fades. The
// envelope can change while playing (a volume slider) without reopening.
class RecordingAudioClipPlaybackInput final : public PlaybackAudioInput {
public:
  // None when the file cannot be read.
  [[nodiscard]] static std::shared_ptr<RecordingAudioClipPlaybackInput> open(const QString &path,
                                                                             const RecordingAudioClipPlacement &placement,
                                                                             const RecordingAudioClipEnvelope &envelope);

  void mixInto(float *mix, std::int64_t firstFrame, std::int64_t frameCount) override;
  // GUI thread; taken by the next mix.
  void setEnvelope(const RecordingAudioClipEnvelope &envelope);
  [[nodiscard]] QUuid clipID() const { return m_clipID; }

private:
  RecordingAudioClipPlaybackInput() = default;
  std::unique_ptr<RecordingAudioClipReader> m_reader;
  QUuid m_clipID;
  std::mutex m_lock;
  RecordingAudioClipEnvelope m_envelope;
};
