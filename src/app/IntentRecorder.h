#pragma once

#include <QtGlobal>

// The recorder as the recording intents start, stop and read it. GUI thread.
class IntentRecorder {
public:
  virtual ~IntentRecorder() = default;

  // Whether no recording runs, starts or finishes.
  [[nodiscard]] virtual bool isIdle() const = 0;
  // Starts recording the whole display, the way the tray and the hot key do.
  virtual void recordFullscreen(quint32 displayID) = 0;
  // Stops the running recording as the bar's Stop does.
  virtual void stopRecording() = 0;
};
