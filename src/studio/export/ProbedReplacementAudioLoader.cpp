#include "ProbedReplacementAudioLoader.h"

#include "media/MovieProbe.h"

#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

QFuture<std::optional<RecordingReplacementAudio>> ProbedReplacementAudioLoader::load(const QUrl &url,
                                                                                    const QString &displayName) {
  return QtConcurrent::run(&m_probing, [url, displayName] { return loadNow(url, displayName); });
}

std::optional<RecordingReplacementAudio> ProbedReplacementAudioLoader::loadNow(const QUrl &url,
                                                                              const QString &displayName) {
  if (!url.isLocalFile()) return std::nullopt;
  const auto probe = MovieProbe::probe(url.toLocalFile());
  if (!probe || probe->audioTracks.isEmpty() || !probe->durationSeconds) return std::nullopt;
  const double duration = *probe->durationSeconds;
  if (!std::isfinite(duration) || !(duration > 0)) return std::nullopt;
  return RecordingReplacementAudio{url, displayName, duration};
}
