#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <optional>

// What a movie file holds, read with the container's index and, where the
// index says too little (a fragmented recording cut short), its packets.
// Thread-safety: probe() is reentrant and may run on any thread.
struct MovieProbe {
  struct AudioTrack {
    int channels = 0;
    int sampleRate = 0;
    bool operator==(const AudioTrack &) const = default;
  };

  // Seconds, from the container or the video track; nothing when unknown or not finite.
  std::optional<double> durationSeconds;
  // The first video track's size as it is shown (its display matrix applied); nothing without video.
  std::optional<QSize> displaySize;
  // The audio tracks in the file's order.
  QList<AudioTrack> audioTracks;

  [[nodiscard]] bool hasVideo() const { return displaySize.has_value(); }
  // The duration where it is greater than 0, as a length shown to the user.
  [[nodiscard]] std::optional<double> positiveDurationSeconds() const {
    return durationSeconds && *durationSeconds > 0 ? durationSeconds : std::nullopt;
  }
  bool operator==(const MovieProbe &) const = default;

  // A file that cannot be opened gives nothing.
  [[nodiscard]] static std::optional<MovieProbe> probe(const QString &path);
};
