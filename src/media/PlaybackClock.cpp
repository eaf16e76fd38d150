#include "PlaybackClock.h"

#include "platform/MonotonicClock.h"

namespace {

class MonotonicPlaybackClock final : public PlaybackClock {
public:
  [[nodiscard]] double seconds() const override { return MonotonicClock::now(); }
};

}  // namespace

std::shared_ptr<const PlaybackClock> PlaybackClock::monotonic() {
  static const auto clock = std::make_shared<MonotonicPlaybackClock>();
  return clock;
}
