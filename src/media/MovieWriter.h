#pragma once

#include "platform/Result.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// How a movie is written: container, video codec and rate, audio tracks.
struct MovieWriterSettings {
  enum class Container {
    fragmentedMov,  // recordings: fragments on disk as they are made, so a crash leaves a playable file
    mov,  // "+faststart", as mp4
    mp4,  // "+faststart": the index at the front, for exported files
    m4a,  // sound only, MPEG-4 audio with the index at the front
    wav,  // sound only, RIFF WAVE
  };
  enum class VideoCodec { h264, hevc };
  struct AudioTrack {
    enum class Codec { aac, pcm16 };
    int channels = 2;
    int sampleRate = 48000;
    qint64 bitRate = 192000;
    // pcm16: 16-bit little-endian interleaved integers (WAVE); the bit rate is unused.
    Codec codec = Codec::aac;
    bool operator==(const AudioTrack &) const = default;
  };

  QString path;
  Container container = Container::fragmentedMov;
  // False for a movie of sound alone (the m4a and wav containers have no picture).
  bool writesVideo = true;
  VideoCodec codec = VideoCodec::h264;
  // Even width and height (the 4:2:0 encoders need them).
  QSize videoSize;
  qint64 videoBitRate = 0;  // bits per second
  int expectedFrameRate = 60;
  int keyFrameInterval = 60;
  // Pictures that may be coded from later ones. Recordings keep none, so that
  // every packet is on disk as soon as it is encoded; exports let the encoder
  // use them for a smaller file.
  int bFrames = 0;
  // The encoder's speed preset ("veryfast" keeps 60 frames a second of 1080p on a few cores).
  QString preset = QStringLiteral("veryfast");
  // The encoder's tuning. "zerolatency" has every frame leave the encoder as
  // soon as it is made, which a recording needs: a still screen sends a frame
  // a second, and frames held back in the encoder would be lost in a crash.
  QString tune;
  // The encoder's sub-pixel motion refinement ("subme" of x264 and x265); none keeps the preset's.
  std::optional<int> subpixelMotion;
  // Container fragments start at the first key frame after this many seconds.
  double fragmentSeconds = 2.0;
  QList<AudioTrack> audioTracks;
  // Video frames waiting for the encoder; further frames are dropped, audio is kept.
  int videoQueueCapacity = 8;
};

// Writes one movie on an encoding thread of its own. Appending never waits
// for the encoder: frames queue up to a bound, and when the queue is full
// video frames are dropped (audio is kept), counted, and the count is logged
// when the movie is finished. Video is converted from 32-bit BGRA
// (QImage::Format_RGB32/ARGB32) to 4:2:0 with BT.709 colour tags.
//
// Times are microseconds on the movie's timeline. A video frame whose time does
// not increase past the last one is dropped; every audio track starts at 0,
// silent until its first sound, and is laid end to end from there, bridging
// small jitter, filling gaps with silence and trimming overlaps, so no track
// ever goes back in time.
//
// The first failure (the encoder's or the file's) is reported once through the
// failure handler, with the library's message; later appends are refused.
// Thread-safety: append* may be called from any thread; finish() and cancel()
// from one thread, once.
class MovieWriter final {
public:
  using Micros = std::chrono::microseconds;

  struct Statistics {
    qint64 videoFramesWritten = 0;
    qint64 videoFramesDropped = 0;  // queue full or time not increasing
    qint64 audioFramesDropped = 0;  // sample frames trimmed as overlaps
    qint64 audioSilenceFrames = 0;  // sample frames of silence inserted into gaps
    std::optional<Micros> lastVideoTime;
    bool operator==(const Statistics &) const = default;
  };

  // Opens the file and writes the container's header; any failure leaves no file.
  [[nodiscard]] static Result<std::unique_ptr<MovieWriter>> create(const MovieWriterSettings &settings);
  // Cancels an unfinished movie.
  ~MovieWriter();
  MovieWriter(const MovieWriter &) = delete;
  MovieWriter &operator=(const MovieWriter &) = delete;

  // Called once, on the encoding thread, with the first failure.
  void setFailureHandler(std::function<void(const Failure &)> handler);

  // False when the frame was not taken (queue full, time not increasing, failed or finished).
  bool appendVideo(const QImage &frame, Micros time);
  // Waits at most `timeout` until a video frame would be queued rather than
  // dropped; false on timeout, after a failure and once finished or cancelled.
  // A producer that must not lose frames (an export) waits here before each
  // append, checking its own cancellation between short waits.
  bool waitForVideoRoom(std::chrono::milliseconds timeout);
  // The same for `frameCount` sample frames of sound.
  bool waitForAudioRoom(int frameCount, std::chrono::milliseconds timeout);
  // Interleaved 32-bit float samples of `track` (the settings' order);
  // `time` is the first sample's. False when refused.
  bool appendAudio(int track, const float *samples, int frameCount, Micros time);

  // Encodes what is queued, writes the container's end and closes the file;
  // blocks until then. Gives the first failure, if any.
  [[nodiscard]] Result<void> finish();
  // Stops at once and deletes the file.
  void cancel();

  [[nodiscard]] Statistics statistics() const;
  [[nodiscard]] const MovieWriterSettings &settings() const;

private:
  MovieWriter();
  struct Private;
  std::unique_ptr<Private> d;
};
