#pragma once

#include "media/RecordingMovieSink.h"
#include "platform/Result.h"
#include "recording/RecordingPauseTimeline.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The camera movie's first frame and size, for the manifest's camera fields.
struct CameraRecordingResult {
  double firstFrameUptime = 0;  // CLOCK_MONOTONIC seconds, the clock of the screen movie's start
  int pixelWidth = 0;
  int pixelHeight = 0;
  bool operator==(const CameraRecordingResult &) const = default;
};

// Writes "camera.mov": one H.264 track of the camera's frames, fragmented so
// that what was written stays playable. Frames are ignored until the writer
// is set up; the timeline starts at the first frame taken; pauses, measured
// on the clock, are cut out, and a frame whose time would not increase is
// moved just past the previous one rather than dropped.
// Thread-safety: frames from any thread; the rest from the owner's thread.
class CameraMovieWriter final {
public:
  CameraMovieWriter();
  ~CameraMovieWriter();

  // Frames waiting for the encoder before more are dropped. Read at set-up.
  int videoQueueCapacity = 8;

  // Six bits per pixel a second, at least 6 Mbit/s.
  [[nodiscard]] static qint64 videoBitRate(int width, int height);

  // A movie made for setup: its file replaced and its header written.
  struct Prepared {
    QString path;
    QSize size;
    RecordingMovieSink::Prepared movie;
  };
  // Starts making the movie on the writer's worker: the encoder and its
  // threads take tens of milliseconds to start.
  [[nodiscard]] QFuture<Prepared> prepare(const QString &path, int width, int height);
  // Writes into a prepared movie from here on.
  [[nodiscard]] Result<void> setup(const Prepared &prepared);
  // Stops a prepared movie that will not be written and deletes its file.
  void discard(const Prepared &prepared);
  [[nodiscard]] bool isSetUp() const;
  void writeVideoFrame(const QImage &frame, double uptime);
  void pause(double uptime);
  void resume(double uptime);
  // Closes the movie on the sink's worker, then calls `done` on `context`'s
  // thread unless the context is gone. A movie that took frames keeps them
  // and gives its result even when closing it failed part-way; one that took
  // none is deleted and gives nothing.
  void finish(QObject *context, std::function<void(const std::optional<CameraRecordingResult> &)> done);
  // Abandons the movie and deletes its file.
  void cancel(QObject *context, std::function<void()> done);

private:
  mutable std::mutex m_mutex;
  QString m_path;
  int m_width = 0;
  int m_height = 0;
  RecordingPauseTimeline m_timeline;
  std::optional<double> m_sessionStart;
  std::optional<double> m_lastTime;
  qint64 m_framesTaken = 0;
  // Declared last: its closing work is awaited before the rest goes.
  RecordingMovieSink m_sink;
};
