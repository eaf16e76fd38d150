// PocketSphinx underneath, loaded as a module (SpeechRecognizerModule.h).
#include "platform/SpeechRecognizerModule.h"

#include <pocketsphinx.h>

namespace {

struct PocketSphinxDecoder {
  cmd_ln_t *config = nullptr;
  ps_decoder_t *decoder = nullptr;
  bool utteranceOpen = false;

  ~PocketSphinxDecoder() {
    if (decoder) {
      if (utteranceOpen) ps_end_utt(decoder);
      ps_free(decoder);
    }
    if (config) cmd_ln_free_r(config);
  }
};

PocketSphinxDecoder *decoderOf(void *decoder) { return static_cast<PocketSphinxDecoder *>(decoder); }

void *openDecoder(const QByteArray &acousticModel, const QByteArray &languageModel, const QByteArray &dictionary) {
  auto *made = new PocketSphinxDecoder;
  made->config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acousticModel.constData(), "-lm",
                             languageModel.constData(), "-dict", dictionary.constData(), "-logfn", "/dev/null",
                             "-samprate", "16000", nullptr);
  if (made->config) made->decoder = ps_init(made->config);
  if (made->decoder) return made;
  delete made;
  return nullptr;
}

void closeDecoder(void *decoder) { delete decoderOf(decoder); }

void startUtterance(void *decoder) {
  ps_start_utt(decoderOf(decoder)->decoder);
  decoderOf(decoder)->utteranceOpen = true;
}

void endUtterance(void *decoder) {
  ps_end_utt(decoderOf(decoder)->decoder);
  decoderOf(decoder)->utteranceOpen = false;
}

bool processSamples(void *decoder, const std::int16_t *samples, std::size_t count) {
  ps_decoder_t *ps = decoderOf(decoder)->decoder;
  ps_process_raw(ps, samples, count, FALSE, FALSE);
  return ps_get_in_speech(ps) != 0;
}

std::vector<SpeechDecoderSegment> segmentsOf(void *decoder) {
  std::vector<SpeechDecoderSegment> segments;
  for (ps_seg_t *seg = ps_seg_iter(decoderOf(decoder)->decoder); seg; seg = ps_seg_next(seg)) {
    SpeechDecoderSegment segment;
    if (const char *word = ps_seg_word(seg)) segment.word = word;
    ps_seg_frames(seg, &segment.startFrame, &segment.endFrame);
    segments.push_back(std::move(segment));
  }
  return segments;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const void *glimmora_speech_decoder() {
  static const SpeechDecoderBackend table{sizeof(SpeechDecoderBackend), &openDecoder,   &closeDecoder, &startUtterance,
                                          &endUtterance,                &processSamples, &segmentsOf};
  return &table;
}
