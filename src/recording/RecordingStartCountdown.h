#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

// The countdown card a recording waits for before it starts. GUI thread.
class RecordingStartCountdown {
public:
  virtual ~RecordingStartCountdown() = default;

  // Counts `seconds` down on the display and answers once: true to start;
  // false when the user ended it or another countdown is on screen. No
  // seconds answer true at once.
  virtual void run(int seconds, std::optional<quint32> displayID, std::function<void(bool proceed)> done) = 0;
  // Ends a running countdown; nothing when none runs.
  virtual void cancel() = 0;
};
