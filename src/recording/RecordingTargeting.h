#pragma once

// The pick of a display or window to record by pointing at it. GUI thread.
class RecordingTargeting {
public:
  virtual ~RecordingTargeting() = default;

  // Whether the user is pointing at a source to record.
  [[nodiscard]] virtual bool isTargeting() const = 0;
  // Ends the pointing; nothing when none runs.
  virtual void cancelTargeting() = 0;
};
