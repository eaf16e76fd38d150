#pragma once

class PoboObservation;

// The screen recording as the mascot wears it. GUI thread.
class PoboRecording {
public:
  virtual ~PoboRecording() = default;

  // Whether a recording runs or is paused.
  [[nodiscard]] virtual bool recordingOn() const = 0;
  [[nodiscard]] virtual bool recordingPaused() const = 0;
  // The seconds recorded so far.
  [[nodiscard]] virtual double recordedSeconds() const = 0;
  // Adds the recording's state-change signal to the watch.
  virtual void watchRecording(PoboObservation &watch) const = 0;
};
