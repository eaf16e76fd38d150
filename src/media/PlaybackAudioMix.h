#pragma once

#include "media/EditedSource.h"
#include "media/PlaybackAudioInput.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// The sound of an edit as the player hears it: the edit's own sound (the
// recording's, or a narration in its place) at a gain, plus every laid-over
// input, summed sample for sample and limited to -1 ... 1.
// Thread-safety: render() from one thread at a time; the gain may be set from any thread.
class PlaybackAudioMix {
public:
  static constexpr int kSampleRate = 48000;

  PlaybackAudioMix() = default;
  PlaybackAudioMix(std::unique_ptr<EditedSource> sound, std::vector<std::shared_ptr<PlaybackAudioInput>> inputs);
  ~PlaybackAudioMix();
  PlaybackAudioMix(PlaybackAudioMix &&) = delete;

  // 0 ... 2; above 1 boosts (with clipping).
  void setGain(double gain);
  [[nodiscard]] double gain() const { return m_gain.load(); }

  // Writes the mix of frames [firstFrame, firstFrame + frameCount) into `out`
  // (2 × frameCount samples). Consecutive calls read on; a jump seeks.
  void render(float *out, std::int64_t firstFrame, std::int64_t frameCount);

  [[nodiscard]] static std::int64_t framesAt(MovieMicros time);
  [[nodiscard]] static MovieMicros timeOfFrame(std::int64_t frame);

private:
  void addSound(float *out, std::int64_t firstFrame, std::int64_t frameCount, float gain);

  std::unique_ptr<EditedSource> m_sound;
  std::vector<std::shared_ptr<PlaybackAudioInput>> m_inputs;
  std::atomic<double> m_gain{1.0};
  // The edit's sound read ahead: frames from m_pendingFirst on.
  std::vector<float> m_pending;
  std::int64_t m_pendingFirst = 0;
  std::int64_t m_nextFrame = -1;
  bool m_soundEnded = false;
};
