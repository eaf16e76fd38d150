#pragma once

#include "platform/AudioOutput.h"

#include <cstddef>

// The functions do what AudioOutput documents; `openDefault` gives an output the caller owns, or null.
struct AudioOutputBackend {
  std::size_t size = sizeof(AudioOutputBackend);
  bool (*hasDefaultOutput)();
  AudioOutput *(*openDefault)(int sampleRate, int channels, qint64 bufferBytes);
};

inline constexpr char kAudioOutputModuleName[] = "libglimmora_audiooutput.so";
inline constexpr char kAudioOutputModuleEntry[] = "glimmora_audio_output";
