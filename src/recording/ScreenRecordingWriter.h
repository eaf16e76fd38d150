#pragma once

#include "media/RecordingMovieSink.h"
#include "platform/Result.h"
#include "platform/ScreenStream.h"
#include "recording/RecordingPauseTimeline.h"
#include "recording/ScreenRecordingCapture.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The finished screen movie.
struct ScreenRecordingWriterResult {
  std::optional<QUrl> url;
  std::optional<Failure> error;
  // The stamp of the frame that started the movie's timeline; none without frames.
  std::optional<double> sessionStartUptime;
  // Seconds the movie plays: the time of the last frame written, or after a
  // failure what the movie kept (its fragment cut short is cut off).
  double duration = 0;
};

// Writes "screen.mov": H.264 video from the stream's frames and up to two AAC
// tracks (system audio in stereo, then the microphone in mono). The movie's
// timeline starts at the first frame outside a pause; paused spans, measured
// on the clock, are cut out; no track ever goes back in time. Frames go to an
// encoding thread behind a bounded queue, so the capture never waits.
// Thread-safety: the write calls may come from any thread; the rest from the
// owner's thread.
class ScreenRecordingWriter final {
public:
  ScreenRecordingWriter();
  ~ScreenRecordingWriter();

  // Frames waiting for the encoder before more are dropped: about a tenth
  // of a second at 60 frames a second. Read at set-up.
  int videoQueueCapacity = 8;

  // Seconds of movie in one fragment: what a crash may lose at most.
  static constexpr double kFragmentSeconds = 2;

  // The encoder's average rate for a movie of this size: 4 bits per pixel a
  // second, at least 20 Mbit/s.
  [[nodiscard]] static qint64 videoBitRate(int width, int height);

  struct Track {
    ScreenRecordingAudioKind kind;
    int channels;
  };
  // A movie made for setupWriter: its file replaced and its header written.
  struct Prepared {
    QString path;
    QList<Track> tracks;
    RecordingMovieSink::Prepared movie;
  };
  // Starts making the movie on the writer's worker: the encoder and its
  // threads take tens of milliseconds to start.
  [[nodiscard]] QFuture<Prepared> prepareWriter(const QString &path, int width, int height, bool includesSystemAudio,
                                                bool includesMicrophone);
  // Writes into a prepared movie from here on.
  [[nodiscard]] Result<void> setupWriter(const Prepared &prepared);
  // Stops a prepared movie that will not be written and deletes its file.
  void discard(const Prepared &prepared);

  // False when the frame was not taken: paused, out of order, or the encoder's queue full.
  bool writeVideoFrame(const ScreenStreamFrame &frame);
  void writeAudioSample(const float *interleaved, int frameCount, int channels, double uptime,
                        ScreenRecordingAudioKind kind);

  void pause(double uptime);
  void resume(double uptime);

  // The stamp of the frame that started the movie's timeline, once there is one.
  [[nodiscard]] std::optional<double> sessionStartUptime() const;

  // Closes the movie on the sink's worker and calls `done` on `context`'s
  // thread, unless the context is gone by then.
  // After a failure the movie is cut back to its last whole fragment and
  // the result's duration is what it then plays.
  void finishWriting(QObject *context, std::function<void(const ScreenRecordingWriterResult &)> done);
  // Stops writing and deletes the movie, then calls `done` on `context`'s thread.
  void cancel(QObject *context, std::function<void()> done);

  // Told of the first failure of the movie, once per recording, on the
  // encoding thread. Kept across recordings; an empty handler removes it.
  void setOnFailure(std::function<void(const Failure &)> handler);

private:
  // Shared with the encoding thread, which may outlive a recording's movie.
  struct FailureState {
    std::mutex mutex;
    std::optional<Failure> failure;
    std::function<void(const Failure &)> handler;
  };

  [[nodiscard]] bool hasFailed() const;

  mutable std::mutex m_mutex;
  QString m_path;
  QList<Track> m_tracks;
  RecordingPauseTimeline m_timeline;
  std::optional<double> m_sessionStart;
  std::optional<double> m_lastVideoTime;
  double m_latestAdjustedTime = 0;
  std::shared_ptr<FailureState> m_failureState = std::make_shared<FailureState>();
  std::function<void(const Failure &)> m_onFailure;
  // Declared last: its closing work is awaited before the rest goes.
  RecordingMovieSink m_sink;
};
