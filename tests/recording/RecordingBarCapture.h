#pragma once

// The capture side the recording bar starts recordings through and watches
// for a countdown. The bar window outlives each test, so these live as long
// as the test process.
#include "capture/CaptureCoordinator.h"
#include "capture/widgets/CaptureCountdownPresenter.h"
#include "recording/widgets/RecordingBarWindow.h"

namespace recordingtest {

inline CaptureCoordinator &barCapture() {
  static auto *capture = new CaptureCoordinator;
  return *capture;
}

inline CaptureCountdownPresenter &barCountdown() {
  static auto *countdown = new CaptureCountdownPresenter;
  return *countdown;
}

inline void installBar() { RecordingBarWindow::install(barCapture(), barCountdown()); }

}  // namespace recordingtest
