#pragma once

#include "media/MovieWriter.h"
#include "platform/Result.h"

#include <QFuture>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

class QThreadPool;

// The movie a recording writes into, and the one worker that closes it: a
// recorder hands its frames on here and never waits for the file to close.
// Closing work is awaited when the sink goes, so nothing outlives it.
// Thread-safety: appends from any thread; the rest from the owner's thread.
class RecordingMovieSink final {
public:
  RecordingMovieSink();
  // Abandons an open movie and waits for the closing work still running.
  ~RecordingMovieSink();
  RecordingMovieSink(const RecordingMovieSink &) = delete;
  RecordingMovieSink &operator=(const RecordingMovieSink &) = delete;

  // A movie made for `open`, or why it could not be.
  using Prepared = std::shared_ptr<Result<std::unique_ptr<MovieWriter>>>;
  // Replaces any file at the settings' path and makes a movie there, on the
  // worker after the closing work queued before: the encoder and its threads
  // take tens of milliseconds to start.
  [[nodiscard]] QFuture<Prepared> prepare(const MovieWriterSettings &settings);
  // Opens a prepared movie in place of the open one, which is abandoned;
  // the movie is taken out of `prepared`. `onFailure` hears the new movie's
  // first failure on its encoding thread.
  [[nodiscard]] Result<void> open(const Prepared &prepared, std::function<void(const Failure &)> onFailure = {});
  // Stops a prepared movie that will not be opened and deletes its file, on the worker.
  QFuture<void> discard(const Prepared &prepared);
  [[nodiscard]] bool isOpen() const;

  // False when the frame was not taken, or no movie is open.
  bool appendVideo(const QImage &frame, MovieWriter::Micros time);
  bool appendAudio(int track, const float *samples, int frameCount, MovieWriter::Micros time);

  // Closes the open movie on the worker, then calls `then` there with how
  // closing went (success when no movie was open); the future gives what
  // `then` returns. The file is closed by then.
  template <typename Then>
  [[nodiscard]] auto close(Then then) {
    return closeMovie().then(m_worker.get(), std::move(then));
  }
  // Stops the open movie and deletes its file, on the worker.
  [[nodiscard]] QFuture<void> abandon();

private:
  [[nodiscard]] QFuture<Result<void>> closeMovie();
  [[nodiscard]] std::unique_ptr<MovieWriter> take();

  mutable std::mutex m_mutex;
  std::unique_ptr<MovieWriter> m_movie;
  // Declared last: waited for before the rest goes.
  std::unique_ptr<QThreadPool> m_worker;
};
