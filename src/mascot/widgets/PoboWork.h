#pragma once

class PoboObservation;

// What else the application is busy with, as the mascot keeps out of its way
// or wears its chips for it. GUI thread.
class PoboWork {
public:
  virtual ~PoboWork() = default;

  // Whether the screen-capture tool is picking an area or a window.
  [[nodiscard]] virtual bool captureToolRunning() const = 0;
  [[nodiscard]] virtual bool countdownRunning() const = 0;
  // The progress of the running video exports, 0 to 1; 0 when none runs.
  [[nodiscard]] virtual double exportProgress() const = 0;
  // The captures the library still has to read.
  [[nodiscard]] virtual int readingCount() const = 0;
  // Adds the reading count's change signal to the watch.
  virtual void watchReadingCount(PoboObservation &watch) const = 0;
};
