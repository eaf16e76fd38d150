#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

// PocketSphinx and the numeric libraries under it come in with the first
// recogniser made, from a module of their own, rather than at start. The
// module holds only the decoder; SpeechRecognizer does the rest.
struct SpeechDecoderSegment {
  QByteArray word;
  int startFrame = 0;
  int endFrame = 0;
};

struct SpeechDecoderBackend {
  std::size_t size = sizeof(SpeechDecoderBackend);
  // A decoder of the acoustic model folder, language model and dictionary
  // files; null when they cannot be loaded.
  void *(*open)(const QByteArray &acousticModel, const QByteArray &languageModel, const QByteArray &dictionary);
  void (*close)(void *decoder);
  void (*startUtterance)(void *decoder);
  void (*endUtterance)(void *decoder);
  // Whether the decoder hears speech after these samples.
  bool (*process)(void *decoder, const std::int16_t *samples, std::size_t count);
  // The words of the utterance so far, with their feature frames.
  std::vector<SpeechDecoderSegment> (*segments)(void *decoder);
};

inline constexpr char kSpeechModuleName[] = "libglimmora_speech.so";
inline constexpr char kSpeechModuleEntry[] = "glimmora_speech_decoder";
