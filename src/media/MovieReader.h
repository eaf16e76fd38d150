#pragma once

#include "platform/Result.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

// A time on a movie's timeline, from the start of the movie.
using MovieMicros = std::chrono::microseconds;

// One decoded picture, upright (the movie's display matrix applied), as
// QImage::Format_ARGB32_Premultiplied. Its pixels come from the reader's pool
// and go back to it when the last copy of the image is released.
struct MovieVideoFrame {
  QImage image;
  MovieMicros time{0};
  MovieMicros duration{0};
};

// Decoded sound: interleaved stereo float samples at the reader's sample rate.
struct MovieAudioChunk {
  std::vector<float> samples;
  MovieMicros time{0};

  [[nodiscard]] qsizetype frameCount() const { return qsizetype(samples.size() / 2); }
};

// Demuxes and decodes one movie file: its best video track and all its audio
// tracks (a recording keeps system sound and microphone apart), mixed.
// Pictures come out upright in premultiplied BGRA, converted straight into
// pooled images, each lasting until the next picture's time (a still screen
// is stored at one frame a second); sound comes out as 48 kHz stereo floats
// placed by its time stamps: a gap is silence, an overlap is cut, and chunks
// follow on from each other (only after a gap of over half a minute does a
// chunk's time jump ahead). Seeking goes to the key frame before a time and
// decodes forward, so the next picture is the one shown at that time.
// Thread-safety: one reader is used by one thread at a time; its frames may
// be passed to and released on any thread.
class MovieReader {
public:
  enum class Streams { video, audio, both };

  // The longest side of a picture the reader takes: more than the largest
  // display we record (8K is 7680 pixels wide). A movie with larger pictures
  // is refused as unreadable before anything is decoded.
  static constexpr int kLargestSide = 8192;

  struct Options {
    Streams streams = Streams::both;
    // A picture larger than this (width × height × 4) is refused.
    qint64 maxFrameBytes = qint64(256) << 20;
    // Pictures with a longer side are scaled down to it as they are converted
    // (a tile never holds the full picture); none keeps their size.
    std::optional<int> maxPictureSide;
    int audioSampleRate = 48000;
    // Which audio track to decode, counted in the file's order; all of them, mixed, when empty.
    std::optional<int> audioTrack;
    // Threads decoding pictures, each a picture ahead of the one given out;
    // none: one per processor the reader may run on and one more, fewer for
    // large pictures. One suits a reader that seeks for each picture it takes.
    std::optional<int> decoderThreads;
  };

  using Sample = std::variant<MovieVideoFrame, MovieAudioChunk>;

  // Opens the file; fails when it cannot be read or holds none of the
  // streams asked for.
  [[nodiscard]] static Result<std::unique_ptr<MovieReader>> open(const QString &path, const Options &options);
  [[nodiscard]] static Result<std::unique_ptr<MovieReader>> open(const QString &path);
  ~MovieReader();
  MovieReader(const MovieReader &) = delete;
  MovieReader &operator=(const MovieReader &) = delete;

  [[nodiscard]] bool hasVideo() const;
  [[nodiscard]] bool hasAudio() const;
  // The picture size as shown (a track stored sideways reports its upright size).
  [[nodiscard]] QSize frameSize() const;
  // The clockwise turn applied to stored pictures: 0, 90, 180 or 270.
  [[nodiscard]] int rotationDegrees() const;
  // The movie's length; zero when the container does not tell.
  [[nodiscard]] MovieMicros duration() const;
  // Frames per second of the video track; 0 when unknown.
  [[nodiscard]] double frameRate() const;
  [[nodiscard]] int audioSampleRate() const;

  // The next decoded picture or sound, in the order the file holds them;
  // none at the end of the movie or after a read error (see lastError()).
  [[nodiscard]] std::optional<Sample> next();
  // The next picture; sound read on the way is dropped.
  [[nodiscard]] std::optional<MovieVideoFrame> nextVideoFrame();
  // The next sound; pictures read on the way are dropped.
  [[nodiscard]] std::optional<MovieAudioChunk> nextAudioChunk();

  // Moves to `time`: the next picture is the one shown at that time (the
  // last one starting at or before it, or the first picture for an earlier
  // time) and the next sound starts at it.
  Result<void> seek(MovieMicros time);

  // Decodes forward to `time` without seeking: the next picture is the one
  // shown at that time (or the first later one), and the pictures passed on
  // the way are not converted. For short jumps ahead, where a seek would
  // decode the same frames again from the key frame.
  void skipTo(MovieMicros time);

  // Why reading stopped early; empty at a normal end.
  [[nodiscard]] QString lastError() const;

private:
  struct Private;
  explicit MovieReader(std::unique_ptr<Private> d);
  std::unique_ptr<Private> d;
};
