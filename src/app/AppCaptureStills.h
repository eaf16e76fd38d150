#pragma once

#include "capture/CaptureStillTool.h"

class ScreenshotManager;

// The still captures of the screenshot manager, as the coordinator asks for them.
class AppCaptureStills final : public CaptureStillTool {
public:
  // The manager outlives this.
  explicit AppCaptureStills(ScreenshotManager &stills) : m_stills(stills) {}

  void captureFullscreen(std::optional<quint32> displayID, CaptureFileCompletion done) override;
  void captureWindow(bool includeShadow, int delaySeconds, CaptureFileCompletion done) override;
  void captureArea(bool includeShadow, int delaySeconds, CaptureFileCompletion done) override;
  void captureTextArea(int delaySeconds, CaptureFileCompletion done) override;

private:
  ScreenshotManager &m_stills;
};
