#pragma once

#include <QtGlobal>

#include <functional>

// Runs the shelf's delayed work (idle cards closing, confirmations clearing,
// the end of a motion): after real time in the application, when a test
// moves its clock in tests.
class ShelfClock {
public:
  using Task = quint64;

  virtual ~ShelfClock() = default;
  // Runs `task` once, on the GUI thread, `milliseconds` from now unless it is
  // cancelled first; never inside this call. Task numbers are never reused.
  virtual Task schedule(int milliseconds, std::function<void()> task) = 0;
  // Cancelling a task that ran or was cancelled does nothing.
  virtual void cancel(Task task) = 0;
};
