#include "CameraMovieWriter.h"

#include "media/MovieProbe.h"
#include "media/MovieWriter.h"
#include "recording/RecordingLog.h"

#include <QFile>
#include <QMetaObject>
#include <QPointer>

#include <cmath>
#include <thread>

namespace {

// The step by which a frame is moved past one at the same time.
constexpr double kCameraTimeStep = 0.001;

}  // namespace

CameraMovieWriter::CameraMovieWriter() = default;

CameraMovieWriter::~CameraMovieWriter() {
  std::unique_ptr<MovieWriter> movie;
  {
    std::lock_guard lock(m_mutex);
    movie = std::move(m_movie);
  }
  if (movie) movie->cancel();
}

qint64 CameraMovieWriter::videoBitRate(int width, int height) {
  return std::max<qint64>(6'000'000, 6 * qint64(width) * qint64(height));
}

Result<void> CameraMovieWriter::setup(const QString &path, int width, int height) {
  QFile::remove(path);
  MovieWriterSettings settings;
  settings.path = path;
  settings.container = MovieWriterSettings::Container::fragmentedMov;
  settings.videoSize = QSize(width & ~1, height & ~1);
  settings.videoBitRate = videoBitRate(width, height);
  settings.expectedFrameRate = 30;
  settings.keyFrameInterval = 60;
  settings.fragmentSeconds = 2;
  settings.tune = QStringLiteral("zerolatency");
  settings.videoQueueCapacity = videoQueueCapacity;
  auto created = MovieWriter::create(settings);
  if (!created) return created.error();
  std::unique_ptr<MovieWriter> previous;
  {
    std::lock_guard lock(m_mutex);
    previous = std::move(m_movie);
    m_movie = std::move(created).value();
    m_path = path;
    m_width = settings.videoSize.width();
    m_height = settings.videoSize.height();
    m_timeline.reset();
    m_sessionStart.reset();
    m_lastTime.reset();
    m_framesTaken = 0;
  }
  if (previous) previous->cancel();
  return Result<void>::success();
}

bool CameraMovieWriter::isSetUp() const {
  std::lock_guard lock(m_mutex);
  return m_movie != nullptr;
}

void CameraMovieWriter::writeVideoFrame(const QImage &frame, double uptime) {
  std::lock_guard lock(m_mutex);
  if (!m_movie || frame.isNull() || !std::isfinite(uptime) || m_timeline.isInPause(uptime)) return;
  if (!m_sessionStart) m_sessionStart = uptime;
  double time = m_timeline.movieTime(uptime, *m_sessionStart);
  if (time < 0) return;
  if (m_lastTime && time <= *m_lastTime) time = *m_lastTime + kCameraTimeStep;
  if (m_movie->appendVideo(frame, MovieWriter::Micros(std::llround(time * 1e6)))) {
    m_lastTime = time;
    ++m_framesTaken;
  }
}

void CameraMovieWriter::pause(double uptime) {
  std::lock_guard lock(m_mutex);
  m_timeline.pause(uptime);
}

void CameraMovieWriter::resume(double uptime) {
  std::lock_guard lock(m_mutex);
  m_timeline.resume(uptime);
}

void CameraMovieWriter::finish(QObject *context, std::function<void(const std::optional<CameraRecordingResult> &)> done) {
  std::unique_ptr<MovieWriter> movie;
  std::optional<CameraRecordingResult> result;
  QString path;
  qint64 frames = 0;
  {
    std::lock_guard lock(m_mutex);
    movie = std::move(m_movie);
    path = m_path;
    frames = m_framesTaken;
    if (m_sessionStart) result = CameraRecordingResult{*m_sessionStart, m_width, m_height};
  }
  QPointer<QObject> guard(context);
  std::thread([guard, done = std::move(done), movie = std::move(movie), result, path, frames]() mutable {
    std::optional<CameraRecordingResult> outcome;
    if (movie) {
      const Result<void> finished = movie->finish();
      movie.reset();
      bool keep = frames > 0 && result;
      if (!finished) {
        logLine(lcRecording, QStringLiteral("The camera movie ended early: ") + finished.errorMessage());
        // The fragments on disk still play: the movie is kept when they hold a picture.
        const auto probe = MovieProbe::probe(path);
        keep = keep && probe && probe->hasVideo() && probe->durationSeconds.value_or(0) > 0;
      }
      if (keep)
        outcome = result;
      else
        QFile::remove(path);
    }
    if (guard) QMetaObject::invokeMethod(guard, [done = std::move(done), outcome] { done(outcome); }, Qt::QueuedConnection);
  }).detach();
}

void CameraMovieWriter::cancel(QObject *context, std::function<void()> done) {
  std::unique_ptr<MovieWriter> movie;
  {
    std::lock_guard lock(m_mutex);
    movie = std::move(m_movie);
  }
  QPointer<QObject> guard(context);
  std::thread([guard, done = std::move(done), movie = std::move(movie)]() mutable {
    if (movie) movie->cancel();
    movie.reset();
    if (guard) QMetaObject::invokeMethod(guard, [done = std::move(done)] { done(); }, Qt::QueuedConnection);
  }).detach();
}
