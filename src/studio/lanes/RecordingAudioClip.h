#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class JsonReader;
class MovieReader;
class QThreadPool;

// An added audio file laid over the edited result (editor time).
struct RecordingAudioClip {
  QUuid id;
  // A bare name inside the project's media folder.
  QString fileName;
  QString displayName;
  // Editor seconds where the clip begins.
  double start = 0;
  double trimStart = 0;
  double trimEnd = 0;
  double fileDuration = 0;
  double volume = 1;
  double fadeIn = 0;
  double fadeOut = 0;

  [[nodiscard]] QJsonObject toJson() const;
  [[nodiscard]] static std::optional<RecordingAudioClip> fromJson(const QJsonValue &value, JsonReader &reader,
                                                                  const QString &path = {});
  bool operator==(const RecordingAudioClip &) const = default;
};

// Where one clip is heard in the edited result.
struct RecordingAudioClipPlacement {
  QUuid clipID;
  // Editor seconds where the clip is first heard.
  double at = 0;
  // Seconds into the file read from there.
  double fileStart = 0;
  double length = 0;
  // True when the video's end cuts the clip short.
  bool cutAtEnd = false;
  bool operator==(const RecordingAudioClipPlacement &) const = default;
};

// A volume ramp in editor seconds.
struct RecordingAudioRamp {
  double start = 0;
  double duration = 0;
  double from = 0;
  double to = 0;
  bool operator==(const RecordingAudioRamp &) const = default;
};

// How loud one placed clip plays over editor time.
struct RecordingAudioClipEnvelope {
  QUuid clipID;
  double volume = 1;
  std::vector<RecordingAudioRamp> ramps;
  // Seconds of the short fade where the video's end cuts the clip (0: none).
  double cutFadeStart = 0;
  double cutFadeDuration = 0;

  // The factor at an editor time.
  [[nodiscard]] double gain(double editorTime) const;
  bool operator==(const RecordingAudioClipEnvelope &) const = default;
};

// Mixing of added clips over the recording's own sound. All sound here is
// 48 kHz interleaved stereo float.
namespace RecordingAudioClipMixer {

inline constexpr int kSampleRate = 48000;
// A clip the video's end cuts short fades out over this instead of clicking.
inline constexpr double kCutFade = 0.010;

// Clips shorter than 10 ms after placing are left out.
[[nodiscard]] std::vector<RecordingAudioClipPlacement> place(const std::vector<RecordingAudioClip> &clips,
                                                             double videoDuration);
// Volumes and fades of the placed clips, in clip order.
[[nodiscard]] std::vector<RecordingAudioClipEnvelope> envelopes(const std::vector<RecordingAudioClip> &clips,
                                                                const std::vector<RecordingAudioClipPlacement> &placed);

// Adds a clip's sound (`clipSamples`, starting at editor frame `clipFirstFrame`)
// into `mix` (starting at editor frame `mixFirstFrame`) with its envelope.
void addClip(float *mix, std::int64_t mixFirstFrame, std::int64_t frameCount, const float *clipSamples,
             std::int64_t clipFirstFrame, std::int64_t clipFrameCount, const RecordingAudioClipEnvelope &envelope);

}  // namespace RecordingAudioClipMixer

// The recording's own volume, 0 ... 2; above 1 boosts with clipping.
namespace RecordingAudioGain {

// The factor to apply, or none when the volume needs no change (exactly 1 or not finite).
[[nodiscard]] std::optional<float> factor(double volume);
void apply(float *samples, std::int64_t count, float gain);
void apply(double *samples, std::int64_t count, double gain);
void apply(std::int16_t *samples, std::int64_t count, float gain);
void apply(std::int32_t *samples, std::int64_t count, float gain);

}  // namespace RecordingAudioGain

// Reads one placed clip's sound in editor time, from its file.
class RecordingAudioClipReader {
public:
  [[nodiscard]] static std::unique_ptr<RecordingAudioClipReader> open(const QString &path,
                                                                      const RecordingAudioClipPlacement &placement);
  ~RecordingAudioClipReader();

  // Frames of the clip from editor frame `firstFrame` on (silence where the
  // file gives out); empty when the span misses the clip.
  [[nodiscard]] std::vector<float> read(std::int64_t firstFrame, std::int64_t frameCount);
  [[nodiscard]] const RecordingAudioClipPlacement &placement() const { return m_placement; }

private:
  RecordingAudioClipReader() = default;
  std::unique_ptr<MovieReader> m_reader;
  RecordingAudioClipPlacement m_placement;
  std::vector<float> m_pending;
  std::int64_t m_pendingFirstFrame = 0;
  std::int64_t m_nextFrame = -1;
};

// Waveform peaks: one value in 0 ... 1 per 25 ms of sound (8 kHz mono).
namespace RecordingAudioPeaks {

inline constexpr int kSampleRate = 8000;
inline constexpr int kBucket = 200;

// Peaks of 8 kHz mono samples, normalised unless nearly silent.
[[nodiscard]] std::vector<float> compute(const std::int16_t *samples, std::int64_t count);
// Peaks of a file; empty on any failure or once `cancelled` answers true
// (asked before each decoded chunk).
[[nodiscard]] std::vector<float> load(const QString &path, const std::function<bool()> &cancelled = {});
// The same on `pool`; cancelling the future stops the decoding.
[[nodiscard]] QFuture<std::vector<float>> loadInBackground(QThreadPool &pool, const QString &path);

}  // namespace RecordingAudioPeaks
