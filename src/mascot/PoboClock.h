#pragma once

#include <chrono>
#include <functional>

// The mascot's time: seconds of the monotonic clock (the system's uptime on
// Linux), never wall-clock time.
namespace PoboClock {

[[nodiscard]] inline double uptime() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A clock that tests can replace.
using Source = std::function<double()>;

}  // namespace PoboClock
