#pragma once

#include "platform/Result.h"

#include <QFuture>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

// What the Studio model needs to know of a movie before it plays it.
struct RecordingMediaInfo {
  // Seconds.
  double duration = 0;
  // The first video track's size as it is shown; none without video.
  std::optional<QSizeF> videoSize;
  bool hasAudio = false;
  bool operator==(const RecordingMediaInfo &) const = default;
};

// Reads movies and sound files off the GUI thread.
class RecordingMediaInspector {
public:
  virtual ~RecordingMediaInspector() = default;
  // Fails with a description when the file cannot be read or its length is unknown.
  [[nodiscard]] virtual QFuture<Result<RecordingMediaInfo>> inspect(const QString &path) = 0;
  // Width over height of a camera movie as shown; none without a measurable video track.
  [[nodiscard]] virtual QFuture<std::optional<double>> cameraAspect(const QString &path) = 0;
  // The length in seconds of a file's sound; none when it has no readable sound track.
  [[nodiscard]] virtual QFuture<std::optional<double>> soundDuration(const QString &path) = 0;
  // The peaks of a file's sound for its waveform; empty on any failure.
  [[nodiscard]] virtual QFuture<std::vector<float>> audioPeaks(const QString &path) = 0;
};
