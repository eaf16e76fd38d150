#include "MonotonicClock.h"

#include <ctime>

namespace MonotonicClock {

double now() {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

}  // namespace MonotonicClock
