#pragma once

#include <QList>

#include <optional>

// The pauses of one recording, measured on CLOCK_MONOTONIC at the moment the
// user pauses and resumes (a still screen sends no frames, so frames cannot
// measure them), and the mapping from a stamp to the movie's time, on which
// paused spans are left out. A plain value; its owner guards it.
class RecordingPauseTimeline {
public:
  struct Pause {
    double start = 0;
    double end = 0;
    bool operator==(const Pause &) const = default;
  };

  // Opens a pause unless one is open.
  void pause(double uptime);
  // Closes the open pause, if any.
  void resume(double uptime);
  [[nodiscard]] bool isPaused() const { return m_openPause.has_value(); }
  // When the open pause began, if one is open.
  [[nodiscard]] std::optional<double> openPauseStart() const { return m_openPause; }
  // The closed pauses, plus the open one up to `now` when asked.
  [[nodiscard]] QList<Pause> pauses(std::optional<double> now = std::nullopt) const;

  // True when the stamp lies in a pause (closed, or open since before it).
  [[nodiscard]] bool isInPause(double uptime) const;
  // Seconds spent paused after `sessionStart` and before `uptime`.
  [[nodiscard]] double pausedBefore(double uptime, double sessionStart, std::optional<double> now = std::nullopt) const;
  // Seconds on the movie's timeline: the stamp minus the start minus the paused time before it.
  [[nodiscard]] double movieTime(double uptime, double sessionStart, std::optional<double> now = std::nullopt) const;

  void reset();

private:
  QList<Pause> m_pauses;
  std::optional<double> m_openPause;
};
