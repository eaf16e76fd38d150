#include "ProbingMediaInspector.h"

#include "media/MovieProbe.h"
#include "studio/lanes/RecordingAudioClip.h"

#include <QCoreApplication>

#include <cmath>

QFuture<Result<RecordingMediaInfo>> ProbingMediaInspector::inspect(const QString &path) {
  return m_pool.run([path]() -> Result<RecordingMediaInfo> {
    const auto probe = MovieProbe::probe(path);
    if (!probe) return Failure(QCoreApplication::translate("Studio", "The movie could not be read."));
    if (!probe->durationSeconds || !std::isfinite(*probe->durationSeconds))
      return Failure(QCoreApplication::translate("Studio", "The length of the movie is unknown."));
    RecordingMediaInfo info;
    info.duration = std::max(0.0, *probe->durationSeconds);
    if (probe->displaySize) info.videoSize = QSizeF(*probe->displaySize);
    info.hasAudio = !probe->audioTracks.isEmpty();
    return info;
  });
}

QFuture<std::optional<double>> ProbingMediaInspector::cameraAspect(const QString &path) {
  return m_pool.run([path]() -> std::optional<double> {
    const auto probe = MovieProbe::probe(path);
    if (!probe || !probe->displaySize || probe->displaySize->width() == 0 || probe->displaySize->height() == 0)
      return std::nullopt;
    return std::abs(double(probe->displaySize->width()) / probe->displaySize->height());
  });
}

QFuture<std::optional<double>> ProbingMediaInspector::soundDuration(const QString &path) {
  return m_pool.run([path]() -> std::optional<double> {
    const auto probe = MovieProbe::probe(path);
    if (!probe || probe->audioTracks.isEmpty() || !probe->durationSeconds) return std::nullopt;
    return *probe->durationSeconds;
  });
}

QFuture<std::vector<float>> ProbingMediaInspector::audioPeaks(const QString &path) {
  return RecordingAudioPeaks::loadInBackground(m_peaks, path);
}
