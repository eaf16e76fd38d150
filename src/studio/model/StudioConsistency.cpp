#include "StudioConsistency.h"


#include <QtGlobal>

#include <cmath>

namespace StudioConsistency {

std::optional<QString> clipFault(const RecordingClipTimeline &clips, double sourceDuration, double duration) {
  if (sourceDuration > 0 && clips.segments.empty()) return QStringLiteral("clips cover the recording");
  QSet<QUuid> ids;
  double floor = 0;
  for (const RecordingClipSegment &clip : clips.segments) {
    if (clip.id.isNull() || ids.contains(clip.id)) return QStringLiteral("unique clip ids");
    ids.insert(clip.id);
    if (!(clip.sourceStart >= floor - kTolerance)) return QStringLiteral("clips ordered without overlap");
    if (!(clip.sourceEnd - clip.sourceStart >= RecordingClipTimeline::kShortestClip - kTolerance))
      return QStringLiteral("clips at least the shortest");
    if (!(clip.sourceStart >= 0 && clip.sourceEnd <= sourceDuration + kTolerance))
      return QStringLiteral("clips within the source");
    if (!(clip.speed > 0 && std::isfinite(clip.speed))) return QStringLiteral("clip speed");
    floor = clip.sourceEnd;
  }
  if (!(std::abs(clips.duration() - duration) <= kTolerance)) return QStringLiteral("duration of the clips");
  return std::nullopt;
}

void require(const std::optional<QString> &fault, const char *where) {
  if (!fault) return;
  qFatal("Studio invariant broken in %s: %s", where, qPrintable(*fault));
}

}  // namespace StudioConsistency
