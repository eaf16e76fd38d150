#pragma once

#include "recording/RecordingAlert.h"

// Where a recording's alerts are shown. GUI thread.
class RecordingAlerts {
public:
  virtual ~RecordingAlerts() = default;
  // Shows the alert and returns at once: no alert holds the caller in a loop
  // of its own. `answer`, when set, later gets the index of the chosen button.
  virtual void run(const RecordingAlert &alert, RecordingAlert::Answer answer) = 0;
};
