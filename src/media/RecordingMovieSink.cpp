#include "RecordingMovieSink.h"

#include <QFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

RecordingMovieSink::RecordingMovieSink() : m_worker(std::make_unique<QThreadPool>()) {
  // One at a time: a movie abandoned after another was closed goes in turn.
  m_worker->setMaxThreadCount(1);
}

RecordingMovieSink::~RecordingMovieSink() {
  if (std::unique_ptr<MovieWriter> movie = take()) movie->cancel();
  m_worker->waitForDone();
}

QFuture<RecordingMovieSink::Prepared> RecordingMovieSink::prepare(const MovieWriterSettings &settings) {
  return QtConcurrent::run(m_worker.get(), [settings] {
    QFile::remove(settings.path);
    return std::make_shared<Result<std::unique_ptr<MovieWriter>>>(MovieWriter::create(settings));
  });
}

Result<void> RecordingMovieSink::open(const Prepared &prepared, std::function<void(const Failure &)> onFailure) {
  if (!prepared) return Failure{QStringLiteral("No movie was prepared.")};
  if (!*prepared) return prepared->error();
  std::unique_ptr<MovieWriter> movie = std::move(prepared->value());
  if (!movie) return Failure{QStringLiteral("The prepared movie was opened already.")};
  if (onFailure) movie->setFailureHandler(std::move(onFailure));
  std::unique_ptr<MovieWriter> previous;
  {
    std::lock_guard lock(m_mutex);
    previous = std::exchange(m_movie, std::move(movie));
  }
  if (previous) previous->cancel();
  return Result<void>::success();
}

QFuture<void> RecordingMovieSink::discard(const Prepared &prepared) {
  if (!prepared || !*prepared || !prepared->value()) return QtFuture::makeReadyFuture();
  std::shared_ptr<MovieWriter> movie = std::move(prepared->value());
  return QtConcurrent::run(m_worker.get(), [movie] { movie->cancel(); });
}

bool RecordingMovieSink::isOpen() const {
  std::lock_guard lock(m_mutex);
  return m_movie != nullptr;
}

bool RecordingMovieSink::appendVideo(const QImage &frame, MovieWriter::Micros time) {
  std::lock_guard lock(m_mutex);
  return m_movie && m_movie->appendVideo(frame, time);
}

bool RecordingMovieSink::appendAudio(int track, const float *samples, int frameCount, MovieWriter::Micros time) {
  std::lock_guard lock(m_mutex);
  return m_movie && m_movie->appendAudio(track, samples, frameCount, time);
}

std::unique_ptr<MovieWriter> RecordingMovieSink::take() {
  std::lock_guard lock(m_mutex);
  return std::move(m_movie);
}

QFuture<Result<void>> RecordingMovieSink::closeMovie() {
  std::shared_ptr<MovieWriter> movie = take();
  return QtConcurrent::run(m_worker.get(), [movie]() mutable -> Result<void> {
    if (!movie) return Result<void>::success();
    Result<void> finished = movie->finish();
    // Closed before the caller's follow-up looks at the file.
    movie.reset();
    return finished;
  });
}

QFuture<void> RecordingMovieSink::abandon() {
  std::shared_ptr<MovieWriter> movie = take();
  return QtConcurrent::run(m_worker.get(), [movie]() mutable {
    if (movie) movie->cancel();
    movie.reset();
  });
}
