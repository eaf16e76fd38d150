#pragma once

#include "recording/RecordingSession.h"
#include "recording/ScreenRecordingManager.h"

// The recording as the quit guard reads it, and where a recording finished
// during the quit goes. GUI thread.
class QuitRecording {
public:
  virtual ~QuitRecording() = default;

  [[nodiscard]] virtual ScreenRecordingState recordingState() const = 0;
  // Imports a recording finished during the quit into the history.
  virtual void importRecording(const RecordingSession &session) = 0;
};
