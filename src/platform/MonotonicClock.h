#pragma once

// Seconds on CLOCK_MONOTONIC: the one clock on which every frame, audio
// buffer, camera frame, pointer event and key of a recording is stamped when
// it arrives, so that their times can be compared and subtracted.
// Thread-safety: may be called from any thread.
namespace MonotonicClock {

[[nodiscard]] double now();

}  // namespace MonotonicClock
