#pragma once

#include "recording/ScreenRecordingSource.h"

// What a recording's start is handed to once its countdown is over. GUI thread.
class ScreenRecordingStart {
public:
  virtual ~ScreenRecordingStart() = default;

  // Starts recording the source; refused while another recording is under way.
  virtual void startRecording(const ScreenRecordingSource &source) = 0;
};
