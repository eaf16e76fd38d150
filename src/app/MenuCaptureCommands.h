#pragma once

// The captures and the recording the tray menu starts and stops. GUI thread.
class MenuCaptureCommands {
public:
  virtual ~MenuCaptureCommands() = default;

  virtual void captureFullscreen() = 0;
  virtual void captureWindow() = 0;
  virtual void captureArea() = 0;
  virtual void captureText() = 0;
  // Shows the recording picker.
  virtual void recordScreen() = 0;
  virtual void stopRecording() = 0;
};
