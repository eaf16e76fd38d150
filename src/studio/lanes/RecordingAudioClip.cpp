#include "RecordingAudioClip.h"

#include "media/MovieReader.h"
#include "platform/JsonCoding.h"
#include "platform/JsonReader.h"
#include "studio/lanes/StudioLaneJson.h"

#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString audioKey(const char *name) { return QString::fromLatin1(name); }

// Running peak of 16-bit samples, one value per bucket.
class PeakAccumulator {
public:
  void add(const std::int16_t *samples, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
      const int magnitude = samples[i] == -32768 ? 32767 : std::abs(int(samples[i]));
      m_peak = std::max(m_peak, magnitude);
      if (++m_count == RecordingAudioPeaks::kBucket) flush();
    }
  }
  std::vector<float> finish() {
    if (m_count > 0) flush();
    float largest = 0;
    for (float value : m_peaks) largest = std::max(largest, value);
    if (largest > 0.01f)
      for (float &value : m_peaks) value = std::min(1.0f, value / largest);
    return std::move(m_peaks);
  }

private:
  void flush() {
    m_peaks.push_back(float(m_peak) / 32767.0f);
    m_peak = 0;
    m_count = 0;
  }
  std::vector<float> m_peaks;
  int m_peak = 0;
  int m_count = 0;
};

std::int64_t framesOf(double seconds) {
  return std::int64_t(std::llround(seconds * RecordingAudioClipMixer::kSampleRate));
}

}  // namespace

QJsonObject RecordingAudioClip::toJson() const {
  return {{audioKey("id"), JsonCoding::uuidString(id)},
          {audioKey("fileName"), fileName},
          {audioKey("displayName"), displayName},
          {audioKey("start"), start},
          {audioKey("trimStart"), trimStart},
          {audioKey("trimEnd"), trimEnd},
          {audioKey("fileDuration"), fileDuration},
          {audioKey("volume"), volume},
          {audioKey("fadeIn"), fadeIn},
          {audioKey("fadeOut"), fadeOut}};
}

std::optional<RecordingAudioClip> RecordingAudioClip::fromJson(const QJsonValue &value, JsonReader &reader,
                                                               const QString &path) {
  const auto object = reader.object(value, path);
  if (!object) return std::nullopt;
  RecordingAudioClip clip;
  if (!StudioLaneJson::readIdentifier(reader, *object, path, clip.id)) return std::nullopt;
  const auto fileName = reader.string(*object, audioKey("fileName"), path);
  if (!fileName) return std::nullopt;
  clip.fileName = *fileName;
  clip.displayName = *fileName;
  if (!StudioLaneJson::readOptionalString(reader, *object, "displayName", path, clip.displayName)) return std::nullopt;
  if (!reader.readNumbers(*object, path, {{"start", &clip.start}, {"trimEnd", &clip.trimEnd}})) return std::nullopt;
  clip.fileDuration = clip.trimEnd;
  if (!StudioLaneJson::readOptionalNumbers(reader, *object, path,
                                           {{"trimStart", &clip.trimStart},
                                            {"fileDuration", &clip.fileDuration},
                                            {"volume", &clip.volume},
                                            {"fadeIn", &clip.fadeIn},
                                            {"fadeOut", &clip.fadeOut}}))
    return std::nullopt;
  return clip;
}

double RecordingAudioClipEnvelope::gain(double editorTime) const {
  double value = volume;
  // Later ramps take over from earlier ones, as on a mix track.
  for (const RecordingAudioRamp &ramp : ramps) {
    if (editorTime < ramp.start) continue;
    if (editorTime >= ramp.start + ramp.duration) {
      value = ramp.to;
      continue;
    }
    value = ramp.from + (ramp.to - ramp.from) * (editorTime - ramp.start) / ramp.duration;
  }
  if (cutFadeDuration > 0 && editorTime >= cutFadeStart)
    value *= std::clamp(1 - (editorTime - cutFadeStart) / cutFadeDuration, 0.0, 1.0);
  return value;
}

namespace RecordingAudioClipMixer {

std::vector<RecordingAudioClipPlacement> place(const std::vector<RecordingAudioClip> &clips, double videoDuration) {
  std::vector<RecordingAudioClipPlacement> result;
  for (const RecordingAudioClip &clip : clips) {
    const double at = std::max(0.0, clip.start);
    const double nominalEnd = clip.start + (clip.trimEnd - clip.trimStart);
    const double end = std::min(videoDuration, nominalEnd);
    const double length = end - at;
    if (!(length >= 0.01)) continue;
    result.push_back({clip.id, at, clip.trimStart + (at - clip.start), length, nominalEnd > videoDuration});
  }
  return result;
}

std::vector<RecordingAudioClipEnvelope> envelopes(const std::vector<RecordingAudioClip> &clips,
                                                  const std::vector<RecordingAudioClipPlacement> &placed) {
  std::vector<RecordingAudioClipEnvelope> result;
  for (const RecordingAudioClip &clip : clips) {
    const auto placement = std::find_if(placed.begin(), placed.end(), [&](const auto &p) { return p.clipID == clip.id; });
    if (placement == placed.end()) continue;
    const double length = clip.trimEnd - clip.trimStart;
    const double fadeIn = std::min(length / 2, clip.fadeIn);
    const double fadeOut = std::min(length / 2, clip.fadeOut);
    RecordingAudioClipEnvelope envelope;
    envelope.clipID = clip.id;
    envelope.volume = std::clamp(std::isfinite(clip.volume) ? clip.volume : 0.0, 0.0, 1.0);
    if (fadeIn > 0) envelope.ramps.push_back({std::max(0.0, clip.start), fadeIn, 0, envelope.volume});
    if (fadeOut > 0) envelope.ramps.push_back({std::max(0.0, clip.start + length - fadeOut), fadeOut, envelope.volume, 0});
    if (placement->cutAtEnd) {
      const double cutEnd = placement->at + placement->length;
      envelope.cutFadeDuration = std::min(kCutFade, placement->length);
      envelope.cutFadeStart = cutEnd - envelope.cutFadeDuration;
    }
    result.push_back(std::move(envelope));
  }
  return result;
}

void addClip(float *mix, std::int64_t mixFirstFrame, std::int64_t frameCount, const float *clipSamples,
             std::int64_t clipFirstFrame, std::int64_t clipFrameCount, const RecordingAudioClipEnvelope &envelope) {
  const std::int64_t from = std::max(mixFirstFrame, clipFirstFrame);
  const std::int64_t to = std::min(mixFirstFrame + frameCount, clipFirstFrame + clipFrameCount);
  for (std::int64_t frame = from; frame < to; ++frame) {
    const float gain = float(envelope.gain(double(frame) / kSampleRate));
    const std::int64_t out = (frame - mixFirstFrame) * 2;
    const std::int64_t in = (frame - clipFirstFrame) * 2;
    mix[out] += clipSamples[in] * gain;
    mix[out + 1] += clipSamples[in + 1] * gain;
  }
}

}  // namespace RecordingAudioClipMixer

namespace RecordingAudioGain {

std::optional<float> factor(double volume) {
  if (!std::isfinite(volume)) return std::nullopt;
  const float gain = float(std::clamp(volume, 0.0, 2.0));
  if (gain == 1.0f) return std::nullopt;
  return gain;
}

void apply(float *samples, std::int64_t count, float gain) {
  for (std::int64_t i = 0; i < count; ++i) samples[i] = std::min(1.0f, std::max(-1.0f, samples[i] * gain));
}

void apply(double *samples, std::int64_t count, double gain) {
  for (std::int64_t i = 0; i < count; ++i) samples[i] = std::min(1.0, std::max(-1.0, samples[i] * gain));
}

void apply(std::int16_t *samples, std::int64_t count, float gain) {
  for (std::int64_t i = 0; i < count; ++i)
    samples[i] = std::int16_t(std::clamp(double(samples[i]) * gain, -32768.0, 32767.0));
}

void apply(std::int32_t *samples, std::int64_t count, float gain) {
  for (std::int64_t i = 0; i < count; ++i)
    samples[i] = std::int32_t(std::clamp(double(samples[i]) * gain, -2147483648.0, 2147483647.0));
}

}  // namespace RecordingAudioGain

RecordingAudioClipReader::~RecordingAudioClipReader() = default;

std::unique_ptr<RecordingAudioClipReader> RecordingAudioClipReader::open(const QString &path,
                                                                         const RecordingAudioClipPlacement &placement) {
  MovieReader::Options options;
  options.streams = MovieReader::Streams::audio;
  options.audioSampleRate = RecordingAudioClipMixer::kSampleRate;
  auto reader = MovieReader::open(path, options);
  if (!reader || !(*reader)->hasAudio()) return nullptr;
  std::unique_ptr<RecordingAudioClipReader> clip(new RecordingAudioClipReader);
  clip->m_reader = std::move(reader).value();
  clip->m_placement = placement;
  return clip;
}

std::vector<float> RecordingAudioClipReader::read(std::int64_t firstFrame, std::int64_t frameCount) {
  const std::int64_t clipFirst = framesOf(m_placement.at);
  const std::int64_t clipEnd = clipFirst + framesOf(m_placement.length);
  const std::int64_t from = std::max(firstFrame, clipFirst);
  const std::int64_t to = std::min(firstFrame + frameCount, clipEnd);
  if (from >= to) return {};
  if (from != m_nextFrame) {
    // Not where the last read ended: seek the file to the matching instant.
    const double fileSeconds = m_placement.fileStart + double(from - clipFirst) / RecordingAudioClipMixer::kSampleRate;
    (void)m_reader->seek(MovieMicros(std::llround(fileSeconds * 1e6)));
    m_pending.clear();
    m_pendingFirstFrame = from;
  }
  std::vector<float> out(std::size_t(to - from) * 2, 0.0f);
  std::int64_t filled = 0;
  while (filled < to - from) {
    if (m_pending.empty()) {
      auto chunk = m_reader->nextAudioChunk();
      if (!chunk) break;
      m_pending = std::move(chunk->samples);
    }
    const std::int64_t take = std::min<std::int64_t>(std::int64_t(m_pending.size() / 2), (to - from) - filled);
    std::copy_n(m_pending.begin(), take * 2, out.begin() + filled * 2);
    m_pending.erase(m_pending.begin(), m_pending.begin() + take * 2);
    filled += take;
  }
  m_nextFrame = to;
  m_pendingFirstFrame = to;
  // Frames before the clip's start stay silent: the caller mixes from `from`.
  if (from > firstFrame) out.insert(out.begin(), std::size_t(from - firstFrame) * 2, 0.0f);
  return out;
}

namespace RecordingAudioPeaks {

std::vector<float> compute(const std::int16_t *samples, std::int64_t count) {
  PeakAccumulator accumulator;
  accumulator.add(samples, count);
  return accumulator.finish();
}

std::vector<float> load(const QString &path, const std::function<bool()> &cancelled) {
  MovieReader::Options options;
  options.streams = MovieReader::Streams::audio;
  options.audioSampleRate = kSampleRate;
  auto reader = MovieReader::open(path, options);
  if (!reader || !(*reader)->hasAudio()) return {};
  PeakAccumulator accumulator;
  std::vector<std::int16_t> mono;
  while (true) {
    if (cancelled && cancelled()) return {};
    auto chunk = (*reader)->nextAudioChunk();
    if (!chunk) break;
    const auto frames = chunk->frameCount();
    mono.resize(std::size_t(frames));
    for (qsizetype i = 0; i < frames; ++i) {
      const float value = (chunk->samples[std::size_t(i) * 2] + chunk->samples[std::size_t(i) * 2 + 1]) * 0.5f;
      mono[std::size_t(i)] = std::int16_t(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    }
    accumulator.add(mono.data(), std::int64_t(mono.size()));
  }
  return accumulator.finish();
}

QFuture<std::vector<float>> loadInBackground(QThreadPool &pool, const QString &path) {
  return QtConcurrent::run(&pool, [path](QPromise<std::vector<float>> &promise) {
    auto peaks = load(path, [&promise] { return promise.isCanceled(); });
    if (!promise.isCanceled()) promise.addResult(std::move(peaks));
  });
}

}  // namespace RecordingAudioPeaks
