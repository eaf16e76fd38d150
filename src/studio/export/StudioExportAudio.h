#pragma once

#include "platform/Result.h"
#include "studio/lanes/RecordingAudioClip.h"
#include "studio/lanes/RecordingClipTimeline.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class EditedSource;
class MovieReader;

// The sound of an export, mixed by our own code on 48 kHz stereo float in
// editor time: the recording's sound as the clips cut and speed it (or a
// narration in its place, read from its own start and cut at the end of the
// edit) at the edit's volume, with the added audio clips over it at their
// volumes and fades. Volumes above 1 and loud mixes are soft-limited before
// they reach the encoder, so nothing clips harshly.
// Thread-safety: one thread at a time.
class StudioExportAudio {
public:
  static constexpr int kSampleRate = 48000;
  // Samples beyond this magnitude bend softly towards full scale.
  static constexpr float kLimiterKnee = 0.9f;

  struct Inputs {
    QString screenPath;
    // Fitted to the screen movie.
    RecordingClipTimeline clipTimeline;
    // Replaces the recording's sound; a file without sound leaves only the clips.
    std::optional<QString> replacementPath;
    std::vector<RecordingAudioClip> clips;
    // Where the clips' files are; none leaves the clips out.
    std::optional<QString> mediaDirectory;
    // Gain of the recording's sound or the narration: 0 ... 2.
    double volume = 1;
  };

  // None when the export has no sound at all (neither the recording nor a
  // narration nor a clip whose file opens). A clip whose file is missing or
  // has no sound is left out silently; a narration that cannot be opened fails.
  [[nodiscard]] static Result<std::unique_ptr<StudioExportAudio>> open(const Inputs &inputs);
  ~StudioExportAudio();
  StudioExportAudio(const StudioExportAudio &) = delete;
  StudioExportAudio &operator=(const StudioExportAudio &) = delete;

  // The next at most `maxFrames` sample frames, interleaved stereo, from the
  // editor frame nextFrame(); empty at the end of the edit.
  [[nodiscard]] std::vector<float> next(int maxFrames = 4096);
  [[nodiscard]] std::int64_t nextFrame() const { return m_position; }
  [[nodiscard]] std::int64_t totalFrames() const { return m_total; }
  // Why reading stopped early; empty otherwise.
  [[nodiscard]] QString lastError() const { return m_error; }

  // Soft limiting of one sample: unchanged up to the knee, approaching 1 above it.
  [[nodiscard]] static float softLimited(float sample);

private:
  StudioExportAudio() = default;
  // Appends the base sound (recording or narration) until `frames` are pending.
  void fillBase(std::int64_t frames);

  std::int64_t m_total = 0;
  std::int64_t m_position = 0;
  std::unique_ptr<EditedSource> m_recording;
  std::unique_ptr<MovieReader> m_narration;
  // The base sound read ahead, starting at m_position, and where it ends in editor frames.
  std::vector<float> m_pending;
  std::int64_t m_baseEnd = 0;
  bool m_baseDone = false;
  std::optional<float> m_gain;
  std::vector<std::unique_ptr<RecordingAudioClipReader>> m_clipReaders;
  std::vector<RecordingAudioClipEnvelope> m_envelopes;
  QString m_error;
};
