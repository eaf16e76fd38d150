#pragma once

#include <cstdint>

// A sound laid over an edit and mixed in by the player: an added audio clip,
// say. Sound is 48 kHz interleaved stereo float; frames count from the start
// of the edit (editor time).
// Thread-safety: mixInto runs on the player's sound thread, one call at a
// time; requests usually follow on from the last one but jump after a seek.
class PlaybackAudioInput {
public:
  virtual ~PlaybackAudioInput() = default;
  // Adds this input's sound for frames [firstFrame, firstFrame + frameCount) into `mix`.
  virtual void mixInto(float *mix, std::int64_t firstFrame, std::int64_t frameCount) = 0;
};
