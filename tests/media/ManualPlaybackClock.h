#pragma once

#include "media/PlaybackClock.h"

#include <atomic>

// A playback clock that moves only when a test says so.
class ManualPlaybackClock final : public PlaybackClock {
public:
  [[nodiscard]] double seconds() const override { return m_seconds.load(); }
  void advance(double seconds) { m_seconds.store(m_seconds.load() + seconds); }

private:
  std::atomic<double> m_seconds{1000};
};
