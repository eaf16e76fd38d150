#pragma once

#include "capture/CaptureFailureKind.h"

#include <QtGlobal>

#include <functional>
#include <optional>

// Answers a run of the screen-capture tool once: the file it wrote, none when cancelled, or why it failed.
using CaptureFileCompletion = std::function<void(const CaptureToolOutcome &)>;

// The screen-capture tool that takes still pictures. GUI thread; each run answers once, on the GUI thread.
class CaptureStillTool {
public:
  virtual ~CaptureStillTool() = default;

  // The whole display (the main one without a display).
  virtual void captureFullscreen(std::optional<quint32> displayID, CaptureFileCompletion done) = 0;
  // A window the user picks, after `delaySeconds`.
  virtual void captureWindow(bool includeShadow, int delaySeconds, CaptureFileCompletion done) = 0;
  // An area the user drags, after `delaySeconds`.
  virtual void captureArea(bool includeShadow, int delaySeconds, CaptureFileCompletion done) = 0;
  // An area whose text is read: the selection says so.
  virtual void captureTextArea(int delaySeconds, CaptureFileCompletion done) = 0;
};
