#include "CameraMovieWriter.h"

#include "media/MovieProbe.h"
#include "media/MovieWriter.h"
#include "platform/FutureContinuation.h"
#include "recording/RecordingLog.h"

#include <QFile>

#include <cmath>

namespace {

// The step by which a frame is moved past one at the same time.
constexpr double kCameraTimeStep = 0.001;

}  // namespace

CameraMovieWriter::CameraMovieWriter() = default;

CameraMovieWriter::~CameraMovieWriter() = default;

qint64 CameraMovieWriter::videoBitRate(int width, int height) {
  return std::max<qint64>(6'000'000, 6 * qint64(width) * qint64(height));
}

QFuture<CameraMovieWriter::Prepared> CameraMovieWriter::prepare(const QString &path, int width, int height) {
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
  return m_sink.prepare(settings).then(QtFuture::Launch::Sync,
                                       [path, size = settings.videoSize](RecordingMovieSink::Prepared movie) {
                                         return Prepared{path, size, std::move(movie)};
                                       });
}

void CameraMovieWriter::discard(const Prepared &prepared) { (void)m_sink.discard(prepared.movie); }

Result<void> CameraMovieWriter::setup(const Prepared &prepared) {
  if (const Result<void> opened = m_sink.open(prepared.movie); !opened) return opened;
  {
    std::lock_guard lock(m_mutex);
    m_path = prepared.path;
    m_width = prepared.size.width();
    m_height = prepared.size.height();
    m_timeline.reset();
    m_sessionStart.reset();
    m_lastTime.reset();
    m_framesTaken = 0;
  }
  return Result<void>::success();
}

bool CameraMovieWriter::isSetUp() const {
  return m_sink.isOpen();
}

void CameraMovieWriter::writeVideoFrame(const QImage &frame, double uptime) {
  std::lock_guard lock(m_mutex);
  if (!m_sink.isOpen() || frame.isNull() || !std::isfinite(uptime) || m_timeline.isInPause(uptime)) return;
  if (!m_sessionStart) m_sessionStart = uptime;
  double time = m_timeline.movieTime(uptime, *m_sessionStart);
  if (time < 0) return;
  if (m_lastTime && time <= *m_lastTime) time = *m_lastTime + kCameraTimeStep;
  if (m_sink.appendVideo(frame, MovieWriter::Micros(std::llround(time * 1e6)))) {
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
  std::unique_lock lock(m_mutex);
  std::optional<CameraRecordingResult> result;
  if (m_sessionStart) result = CameraRecordingResult{*m_sessionStart, m_width, m_height};
  const bool open = m_sink.isOpen();
  const QString path = m_path;
  const bool tookFrames = m_framesTaken > 0;
  QFuture<std::optional<CameraRecordingResult>> closed = m_sink.close([open, result, path, tookFrames](const Result<void> &finished) {
    std::optional<CameraRecordingResult> outcome;
    if (!open) return outcome;
    bool keep = tookFrames && result;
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
    return outcome;
  });
  lock.unlock();
  FutureContinuation::whenReady(closed, context, std::move(done));
}

void CameraMovieWriter::cancel(QObject *context, std::function<void()> done) {
  QFuture<void> abandoning;
  {
    std::lock_guard lock(m_mutex);
    abandoning = m_sink.abandon();
  }
  FutureContinuation::whenReady(abandoning, context, std::move(done));
}
