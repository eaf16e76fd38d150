#pragma once

#include <QtGlobal>

#include <optional>

// The teleprompter of a recording: begun with it, paused and resumed with it,
// fed its microphone and ended at its clean-up.
class RecordingTeleprompter {
public:
  virtual ~RecordingTeleprompter() = default;

  // GUI thread: a recording on the display starts, with a microphone recorded or not.
  virtual void beginSession(std::optional<quint32> displayID, bool microphoneActive) = 0;
  // GUI thread.
  virtual void setSpeechPaused(bool paused) = 0;
  // Audio thread: mono samples of the microphone, stamped with the monotonic uptime in seconds.
  virtual void ingestMicrophone(const float *samples, int frameCount, double uptime) = 0;
  // GUI thread: the recording is over.
  virtual void endSession() = 0;
};
