#pragma once

#include <QSize>
#include <QString>

#include <optional>

// What a movie file's container says about it, read without decoding frames
// where the container allows (FFmpeg behind this seam, in a module loaded at
// the first probe: MovieInfoModule.h).
// Thread-safety: probe() is reentrant and may run on any thread.
struct MovieInfo {
  // The first video track's size as shown: a track stored sideways (a
  // rotation of 90° or 270° in its display matrix) reports its upright size.
  // Nothing when the movie has no video track or it cannot be read.
  std::optional<QSize> videoSize;
  // Seconds; only when greater than 0 and finite.
  std::optional<double> durationSeconds;

  bool operator==(const MovieInfo &) const = default;

  // A file that cannot be opened gives an empty MovieInfo, as does every file
  // when the module cannot be loaded.
  [[nodiscard]] static MovieInfo probe(const QString &path);
};
