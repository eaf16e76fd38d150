#pragma once

// The recorder, its presenters and the capture side the recording bar starts
// recordings through and watches for a countdown, made as the application
// makes them. The bar window outlives each test, so these live as long as the
// test process.
#include "capture/CaptureCoordinator.h"
#include "capture/widgets/CaptureCountdownPresenter.h"
#include "recording/CameraRecordingManager.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/RecordingSourceCatalog.h"
#include "recording/RecordingSourceTargetPresenter.h"
#include "recording/ScreenRecordingManager.h"
#include "recording/widgets/RecordingBarWindow.h"

#include <QCoreApplication>

namespace recordingtest {

struct BarObjects {
  CaptureCoordinator capture;
  CaptureCountdownPresenter countdown;
  RecordingSourceCatalog catalog{&RecordingSourceCatalog::readScreen, QCoreApplication::applicationPid()};
  CameraRecordingManager camera;
  ScreenRecordingManager recorder{camera};
  RecordingBarPresenter bar{recorder, catalog, camera};
  RecordingSourceTargetPresenter target{catalog, QCoreApplication::applicationPid()};

  [[nodiscard]] RecordingBarContext context() { return {recorder, catalog, bar, target, capture, countdown, camera}; }
};

inline BarObjects &barObjects() {
  static auto *objects = new BarObjects;
  return *objects;
}

inline CaptureCoordinator &barCapture() { return barObjects().capture; }
inline CaptureCountdownPresenter &barCountdown() { return barObjects().countdown; }
inline void installBar() { RecordingBarWindow::install(barObjects().context()); }

}  // namespace recordingtest
