#include "ScreenRecordingWriter.h"

#include "media/MovieFragments.h"
#include "media/MovieProbe.h"
#include "media/MovieWriter.h"
#include "platform/FutureContinuation.h"
#include "recording/RecordingLog.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

MovieWriter::Micros micros(double seconds) { return MovieWriter::Micros(std::llround(seconds * 1e6)); }

// What a movie whose writing failed still plays: its last fragment, cut
// short, is cut off (which also gives back the space it held on a full
// disk), and the rest is measured. No more than what was written.
double keptDuration(const QString &path, double written) {
  const auto trimmed = MovieFragments::trimPartialTail(path);
  if (!trimmed) {
    logLine(lcRecording, trimmed.errorMessage());
    return 0;
  }
  if (trimmed->completeFragments == 0) return 0;
  const auto probe = MovieProbe::probe(path);
  if (!probe || !probe->hasVideo() || !probe->durationSeconds) return 0;
  return std::clamp(*probe->durationSeconds, 0.0, written);
}

}  // namespace

ScreenRecordingWriter::ScreenRecordingWriter() = default;

ScreenRecordingWriter::~ScreenRecordingWriter() = default;

qint64 ScreenRecordingWriter::videoBitRate(int width, int height) {
  return std::max<qint64>(20'000'000, 4 * qint64(width) * qint64(height));
}

QFuture<ScreenRecordingWriter::Prepared> ScreenRecordingWriter::prepareWriter(const QString &path, int width,
                                                                            int height, bool includesSystemAudio,
                                                                            bool includesMicrophone) {
  MovieWriterSettings settings;
  settings.path = path;
  settings.container = MovieWriterSettings::Container::fragmentedMov;
  settings.codec = MovieWriterSettings::VideoCodec::h264;
  settings.videoSize = QSize(width, height);
  settings.videoBitRate = videoBitRate(width, height);
  settings.expectedFrameRate = 60;
  settings.keyFrameInterval = 60;
  settings.fragmentSeconds = kFragmentSeconds;
  settings.tune = QStringLiteral("zerolatency");
  // A screen mostly moves by whole pixels: the coarsest sub-pixel search costs
  // the encoder about a quarter less at about a fifth of a decibel (SSIM).
  settings.subpixelMotion = 1;
  settings.videoQueueCapacity = videoQueueCapacity;
  QList<Track> tracks;
  if (includesSystemAudio) {
    settings.audioTracks.append({2, ScreenRecordingCapture::kSampleRate, 192000});
    tracks.append({ScreenRecordingAudioKind::system, 2});
  }
  if (includesMicrophone) {
    settings.audioTracks.append({1, ScreenRecordingCapture::kSampleRate, 96000});
    tracks.append({ScreenRecordingAudioKind::microphone, 1});
  }
  return m_sink.prepare(settings).then(QtFuture::Launch::Sync, [path, tracks](RecordingMovieSink::Prepared movie) {
    return Prepared{path, tracks, std::move(movie)};
  });
}

void ScreenRecordingWriter::discard(const Prepared &prepared) { (void)m_sink.discard(prepared.movie); }

Result<void> ScreenRecordingWriter::setupWriter(const Prepared &prepared) {
  auto state = std::make_shared<FailureState>();
  {
    std::lock_guard lock(m_mutex);
    state->handler = m_onFailure;
  }
  const Result<void> opened = m_sink.open(prepared.movie, [state](const Failure &failure) {
    std::function<void(const Failure &)> handler;
    {
      std::lock_guard lock(state->mutex);
      if (state->failure) return;
      state->failure = failure;
      handler = state->handler;
    }
    if (handler) handler(failure);
  });
  if (!opened) return opened;
  {
    std::lock_guard lock(m_mutex);
    m_path = prepared.path;
    m_tracks = prepared.tracks;
    m_timeline.reset();
    m_sessionStart.reset();
    m_lastVideoTime.reset();
    m_latestAdjustedTime = 0;
    m_failureState = state;
  }
  return Result<void>::success();
}

bool ScreenRecordingWriter::writeVideoFrame(const ScreenStreamFrame &frame) {
  std::lock_guard lock(m_mutex);
  if (!m_sink.isOpen() || hasFailed() || frame.image.isNull() || !std::isfinite(frame.uptime)) return false;
  // A frame taken while paused neither starts the timeline nor is written.
  if (m_timeline.isInPause(frame.uptime)) return false;
  if (!m_sessionStart) m_sessionStart = frame.uptime;
  const double time = m_timeline.movieTime(frame.uptime, *m_sessionStart);
  if (time < 0 || (m_lastVideoTime && time <= *m_lastVideoTime)) return false;
  if (!m_sink.appendVideo(frame.image, micros(time))) return false;
  m_lastVideoTime = time;
  m_latestAdjustedTime = time;
  return true;
}

void ScreenRecordingWriter::writeAudioSample(const float *interleaved, int frameCount, int channels, double uptime,
                                             ScreenRecordingAudioKind kind) {
  std::lock_guard lock(m_mutex);
  if (!m_sink.isOpen() || hasFailed() || !m_sessionStart || frameCount <= 0 || !std::isfinite(uptime)) return;
  int track = -1;
  for (int i = 0; i < m_tracks.size(); ++i)
    if (m_tracks[i].kind == kind) track = i;
  if (track < 0 || m_tracks[track].channels != channels) return;
  // Audio heard while paused is dropped, also when it arrives after the resume.
  if (m_timeline.isInPause(uptime)) return;
  double time = m_timeline.movieTime(uptime, *m_sessionStart);
  const double length = double(frameCount) / ScreenRecordingCapture::kSampleRate;
  if (time + length <= 0) return;
  int skip = 0;
  if (time < 0) {
    skip = std::min(frameCount, int(std::ceil(-time * ScreenRecordingCapture::kSampleRate)));
    time = 0;
  }
  if (skip < frameCount) m_sink.appendAudio(track, interleaved + qsizetype(skip) * channels, frameCount - skip, micros(time));
}

bool ScreenRecordingWriter::hasFailed() const {
  std::lock_guard lock(m_failureState->mutex);
  return m_failureState->failure.has_value();
}

void ScreenRecordingWriter::setOnFailure(std::function<void(const Failure &)> handler) {
  std::lock_guard lock(m_mutex);
  m_onFailure = handler;
  std::lock_guard failureLock(m_failureState->mutex);
  m_failureState->handler = std::move(handler);
}

void ScreenRecordingWriter::pause(double uptime) {
  std::lock_guard lock(m_mutex);
  m_timeline.pause(uptime);
}

void ScreenRecordingWriter::resume(double uptime) {
  std::lock_guard lock(m_mutex);
  m_timeline.resume(uptime);
}

std::optional<double> ScreenRecordingWriter::sessionStartUptime() const {
  std::lock_guard lock(m_mutex);
  return m_sessionStart;
}

void ScreenRecordingWriter::finishWriting(QObject *context, std::function<void(const ScreenRecordingWriterResult &)> done) {
  ScreenRecordingWriterResult result;
  std::unique_lock lock(m_mutex);
  if (m_sink.isOpen()) {
    result.url = QUrl::fromLocalFile(m_path);
    result.sessionStartUptime = m_sessionStart;
    result.duration = m_latestAdjustedTime;
  }
  QFuture<ScreenRecordingWriterResult> finished = m_sink.close([result](const Result<void> &closed) mutable {
    // The movie keeps its first failure: it wins over what finishing reports later.
    if (!closed) result.error = closed.error();
    if (result.error && result.url) result.duration = keptDuration(result.url->toLocalFile(), result.duration);
    return result;
  });
  lock.unlock();
  FutureContinuation::whenReady(finished, context, std::move(done));
}

void ScreenRecordingWriter::cancel(QObject *context, std::function<void()> done) {
  QFuture<void> abandoning;
  {
    std::lock_guard lock(m_mutex);
    m_sessionStart.reset();
    abandoning = m_sink.abandon();
  }
  FutureContinuation::whenReady(abandoning, context, std::move(done));
}
