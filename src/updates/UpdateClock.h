#pragma once

#include <functional>
#include <memory>

// The time the updates run on: the date for stored check times and throttles,
// and timers for the window's countdowns. Tests drive one by hand.
class UpdateClock {
public:
  // Stops when destroyed.
  class Timer {
  public:
    virtual ~Timer() = default;
  };

  virtual ~UpdateClock() = default;

  // Seconds since 2001-01-01T00:00:00Z.
  [[nodiscard]] virtual double now() const = 0;
  // Runs `action` on the calling thread after `seconds`, and every `seconds`
  // after that when `repeats`, until the timer is destroyed.
  [[nodiscard]] virtual std::unique_ptr<Timer> start(double seconds, bool repeats, std::function<void()> action) = 0;
};
