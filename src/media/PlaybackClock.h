#pragma once

#include <memory>

// The wall clock a player follows while no sound output paces it.
// Thread-safety: seconds() may be called from any thread.
class PlaybackClock {
public:
  virtual ~PlaybackClock() = default;
  // Seconds on a clock that never goes back.
  [[nodiscard]] virtual double seconds() const = 0;

  // CLOCK_MONOTONIC.
  [[nodiscard]] static std::shared_ptr<const PlaybackClock> monotonic();
};
