#include "EditedSource.h"

#include "media/MediaBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace {

constexpr int kEditedSampleRate = 48000;
// Jumps further ahead than this seek instead of decoding forward.
constexpr MovieMicros kEditedForwardReach{2000000};

// value × numerator / denominator to the nearest whole number, halves away
// from zero; the fraction is reduced first, so sample counts and microseconds
// of any length a movie has stay far from overflowing.
std::int64_t editedRescale(std::int64_t value, std::int64_t numerator, std::int64_t denominator) {
  const std::int64_t common = std::gcd(numerator, denominator);
  numerator /= common;
  denominator /= common;
  const std::int64_t scaled = (value < 0 ? -value : value) * numerator;
  const std::int64_t rounded = (scaled + denominator / 2) / denominator;
  return value < 0 ? -rounded : rounded;
}

std::int64_t framesAt(MovieMicros time) { return editedRescale(time.count(), kEditedSampleRate, 1000000); }

MovieMicros timeOfFrame(std::int64_t frame) { return MovieMicros(editedRescale(frame, 1000000, kEditedSampleRate)); }

}  // namespace

MovieMicros EditedSegment::editorLength() const {
  const auto length = std::max(MovieMicros(0), sourceEnd - sourceStart);
  return MovieMicros(std::llround(double(length.count()) / std::max(1.0, speed)));
}

struct EditedSource::Private {
  std::vector<EditedSegment> segments;
  std::vector<MovieMicros> editorStarts;
  MovieMicros duration{0};
  std::unique_ptr<MovieReader> video;
  std::unique_ptr<MovieReader> audio;
  std::optional<MovieVideoFrame> current;
  QString error;

  // Sound state: the segment being read, the source instant read up to and
  // the editor frame the next chunk starts at.
  std::size_t audioSegment = 0;
  MovieMicros audioCursor{0};
  std::int64_t editorFrame = 0;
  bool positioned = false;
  bool segmentDrained = false;
  std::unique_ptr<TempoEngine> tempo;
  std::vector<float> pending;
  // With a narration, `audio` reads it and its sound stops here (editor time).
  bool narrates = false;
  MovieMicros narrationEnd{0};

  // The segment whose editor span holds t; a boundary belongs to the later
  // one, and zero-length segments, which share a start with the next, give
  // way to the last one before them that has length.
  [[nodiscard]] std::size_t segmentAt(MovieMicros t) const {
    const auto after = std::upper_bound(editorStarts.begin(), editorStarts.end(), t);
    std::size_t index = std::size_t(std::max<std::ptrdiff_t>(0, (after - editorStarts.begin()) - 1));
    while (index > 0 && segments[index].editorLength() <= MovieMicros(0)) --index;
    return index;
  }

  std::optional<MovieAudioChunk> nextNarrationChunk() {
    if (!positioned) {
      if (auto sought = audio->seek(audioCursor); !sought) {
        error = sought.errorMessage();
        return std::nullopt;
      }
      positioned = true;
    }
    while (auto chunk = audio->nextAudioChunk()) {
      const std::int64_t first = std::max<std::int64_t>(0, framesAt(audioCursor - chunk->time));
      const std::int64_t last =
          std::min<std::int64_t>(chunk->frameCount(), std::max<std::int64_t>(0, framesAt(narrationEnd - chunk->time)));
      if (last <= first) {
        if (chunk->time >= narrationEnd) return std::nullopt;
        continue;
      }
      MovieAudioChunk out;
      out.time = chunk->time + timeOfFrame(first);
      out.samples.assign(chunk->samples.begin() + first * 2, chunk->samples.begin() + last * 2);
      audioCursor = chunk->time + timeOfFrame(last);
      return out;
    }
    return std::nullopt;
  }

  std::int64_t segmentEndFrame(std::size_t index) const {
    return framesAt(editorStarts[index] + segments[index].editorLength());
  }

  bool startSegment() {
    const EditedSegment &segment = segments[audioSegment];
    if (!audio->seek(audioCursor)) return false;
    tempo.reset();
    if (std::abs(segment.speed - 1) > 1e-6) {
      auto made = createTempoEngine(std::clamp(segment.speed, 1.0, 8.0));
      if (!made) {
        error = made.errorMessage();
        return false;
      }
      tempo = std::move(made).value();
    }
    positioned = true;
    segmentDrained = false;
    return true;
  }

  // Reads the current segment's next sound into `pending`; false once it is drained.
  bool readSegment() {
    const EditedSegment &segment = segments[audioSegment];
    std::vector<float> raw;
    bool ended = false;
    if (auto chunk = audio->nextAudioChunk()) {
      // Sound is laid by its time: what the movie lacks before it is silence.
      const MovieMicros gapEnd = std::min(chunk->time, segment.sourceEnd);
      if (gapEnd > audioCursor) {
        raw.assign(std::size_t(framesAt(gapEnd - audioCursor)) * 2, 0.0f);
        audioCursor = gapEnd;
      }
      const std::int64_t first = std::max<std::int64_t>(0, framesAt(audioCursor - chunk->time));
      const std::int64_t room = std::max<std::int64_t>(0, framesAt(segment.sourceEnd - chunk->time));
      const std::int64_t last = std::min<std::int64_t>(chunk->frameCount(), room);
      if (last > first) raw.insert(raw.end(), chunk->samples.begin() + first * 2, chunk->samples.begin() + last * 2);
      audioCursor = std::max(audioCursor, chunk->time + timeOfFrame(chunk->frameCount()));
      ended = audioCursor >= segment.sourceEnd;
    } else {
      ended = true;
    }
    if (tempo) {
      if (!raw.empty() && !tempo->process(raw.data(), int(raw.size() / 2), pending)) return false;
      if (ended && !tempo->process(nullptr, 0, pending)) return false;
    } else {
      pending.insert(pending.end(), raw.begin(), raw.end());
    }
    segmentDrained = ended;
    return true;
  }
};

EditedSource::EditedSource(std::unique_ptr<Private> d) : d(std::move(d)) {}
EditedSource::~EditedSource() = default;

Result<std::unique_ptr<EditedSource>> EditedSource::open(const QString &path, std::vector<EditedSegment> segments,
                                                         MovieReader::Streams streams, std::optional<int> decoderThreads) {
  auto d = std::make_unique<Private>();
  MovieMicros start{0};
  for (EditedSegment &segment : segments) {
    if (!std::isfinite(segment.speed)) segment.speed = 1;
    segment.speed = std::clamp(segment.speed, 1.0, 8.0);
    d->editorStarts.push_back(start);
    start += segment.editorLength();
  }
  d->duration = start;
  d->segments = std::move(segments);
  // Sound starts where the edit does: a trimmed head is not heard.
  if (!d->segments.empty()) d->audioCursor = d->segments.front().sourceStart;
  if (streams != MovieReader::Streams::audio) {
    MovieReader::Options options;
    options.streams = MovieReader::Streams::video;
    options.decoderThreads = decoderThreads;
    auto reader = MovieReader::open(path, options);
    if (!reader) return reader.error();
    d->video = std::move(reader).value();
  }
  if (streams != MovieReader::Streams::video) {
    MovieReader::Options options;
    options.streams = MovieReader::Streams::audio;
    auto reader = MovieReader::open(path, options);
    if (reader) d->audio = std::move(reader).value();
    else if (streams == MovieReader::Streams::audio) return reader.error();
  }
  return std::unique_ptr<EditedSource>(new EditedSource(std::move(d)));
}

Result<std::unique_ptr<EditedSource>> EditedSource::openWithNarration(const QString &path,
                                                                      std::vector<EditedSegment> segments,
                                                                      const QString &narrationPath) {
  auto source = open(path, std::move(segments), MovieReader::Streams::video);
  if (!source) return source;
  MovieReader::Options options;
  options.streams = MovieReader::Streams::audio;
  auto narration = MovieReader::open(narrationPath, options);
  if (!narration) return narration.error();
  Private &d = *(*source)->d;
  d.audio = std::move(narration).value();
  d.narrates = true;
  d.narrationEnd = std::min(d.duration, d.audio->duration());
  return source;
}

MovieMicros EditedSource::duration() const { return d->duration; }
bool EditedSource::hasVideo() const { return d->video && d->video->hasVideo(); }
bool EditedSource::hasAudio() const {
  return d->audio && d->audio->hasAudio() && (!d->narrates || d->narrationEnd > MovieMicros(0));
}
QSize EditedSource::frameSize() const { return d->video ? d->video->frameSize() : QSize(); }
double EditedSource::frameRate() const { return d->video ? d->video->frameRate() : 0; }
QString EditedSource::lastError() const { return d->error; }

std::optional<MovieMicros> EditedSource::sourceTime(MovieMicros editorTime) const {
  if (d->segments.empty() || d->duration <= MovieMicros(0)) return std::nullopt;
  const MovieMicros t = std::clamp(editorTime, MovieMicros(0), d->duration);
  const std::size_t index = d->segmentAt(t);
  const EditedSegment &segment = d->segments[index];
  const MovieMicros offset = std::clamp(t - d->editorStarts[index], MovieMicros(0), segment.editorLength());
  const MovieMicros source = segment.sourceStart + MovieMicros(std::llround(double(offset.count()) * segment.speed));
  return std::min(source, segment.sourceEnd);
}

std::optional<MovieMicros> EditedSource::editorTimeReaching(MovieMicros editorTime, MovieMicros sourceTime) const {
  if (d->segments.empty() || d->duration <= MovieMicros(0)) return std::nullopt;
  const MovieMicros t = std::clamp(editorTime, MovieMicros(0), d->duration);
  const std::size_t index = d->segmentAt(t);
  const EditedSegment &segment = d->segments[index];
  const MovieMicros end = d->editorStarts[index] + segment.editorLength();
  if (sourceTime >= segment.sourceEnd) return end;
  // Rounded up: sourceTime() at the result is sourceTime or just after it.
  const double offset = std::ceil(double(std::max(MovieMicros(0), sourceTime - segment.sourceStart).count()) /
                                  (segment.speed > 0 ? segment.speed : 1.0));
  return std::clamp(d->editorStarts[index] + MovieMicros(std::int64_t(offset)), t, end);
}

std::optional<MovieVideoFrame> EditedSource::videoFrame(MovieMicros editorTime) {
  if (!hasVideo()) return std::nullopt;
  const auto wanted = sourceTime(editorTime);
  if (!wanted) return std::nullopt;
  // The end of the edit shows the last picture before it, not the first one after.
  const MovieMicros s = editorTime >= d->duration ? std::max(MovieMicros(0), *wanted - MovieMicros(1)) : *wanted;
  auto &current = d->current;
  if (current && s >= current->time && (current->duration <= MovieMicros(0) || s < current->time + current->duration))
    return current;
  if (!current || s < current->time || s > current->time + kEditedForwardReach) {
    if (auto sought = d->video->seek(s); !sought) {
      d->error = sought.errorMessage();
      return std::nullopt;
    }
  } else {
    d->video->skipTo(s);
  }
  if (auto next = d->video->nextVideoFrame()) {
    current = std::move(next);
  } else if (!d->video->lastError().isEmpty()) {
    // A movie that cannot be read on shows no picture rather than the last one frozen.
    d->error = d->video->lastError();
    return std::nullopt;
  }
  return current;
}

Result<void> EditedSource::seekAudio(MovieMicros editorTime) {
  if (!hasAudio()) return Result<void>::failure(QStringLiteral("The movie has no sound"));
  d->pending.clear();
  d->positioned = false;
  if (d->narrates) {
    d->audioCursor = std::clamp(editorTime, MovieMicros(0), d->narrationEnd);
    return Result<void>::success();
  }
  d->editorFrame = framesAt(std::clamp(editorTime, MovieMicros(0), d->duration));
  const auto source = sourceTime(editorTime);
  if (!source) {
    d->audioSegment = d->segments.size();
    return Result<void>::success();
  }
  const auto after = std::upper_bound(d->editorStarts.begin(), d->editorStarts.end(),
                                      std::clamp(editorTime, MovieMicros(0), d->duration));
  d->audioSegment = std::size_t(std::max<std::ptrdiff_t>(0, (after - d->editorStarts.begin()) - 1));
  d->audioCursor = *source;
  return Result<void>::success();
}

std::optional<MovieAudioChunk> EditedSource::nextAudioChunk() {
  if (!hasAudio()) return std::nullopt;
  if (d->narrates) return d->nextNarrationChunk();
  while (d->audioSegment < d->segments.size()) {
    const std::int64_t endFrame = d->segmentEndFrame(d->audioSegment);
    if (!d->positioned && !d->startSegment()) return std::nullopt;
    if (d->pending.empty() && !d->segmentDrained && !d->readSegment()) return std::nullopt;
    const std::int64_t room = endFrame - d->editorFrame;
    if (d->segmentDrained && std::int64_t(d->pending.size() / 2) < room) {
      // The file's sound gave out early (or the tempo came out short): fill with silence.
      d->pending.resize(std::size_t(room) * 2, 0.0f);
    }
    if (!d->pending.empty() && room > 0) {
      const std::int64_t frames = std::min<std::int64_t>(room, std::int64_t(d->pending.size() / 2));
      MovieAudioChunk chunk;
      chunk.time = timeOfFrame(d->editorFrame);
      chunk.samples.assign(d->pending.begin(), d->pending.begin() + frames * 2);
      d->pending.erase(d->pending.begin(), d->pending.begin() + frames * 2);
      d->editorFrame += frames;
      return chunk;
    }
    if (room <= 0 || d->segmentDrained) {
      ++d->audioSegment;
      d->pending.clear();
      d->positioned = false;
      if (d->audioSegment < d->segments.size()) d->audioCursor = d->segments[d->audioSegment].sourceStart;
    }
  }
  return std::nullopt;
}
