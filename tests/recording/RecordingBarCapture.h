#pragma once

// The recorder, its presenters, the starter the recording bar starts
// recordings through and the countdown it watches, made as the application
// makes them. The bar window outlives each test, so these live as long as the
// test process.
#include "capture/widgets/CaptureCountdownPresenter.h"
#include "recording/CameraRecordingManager.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/RecordingSourceCatalog.h"
#include "recording/RecordingSourceTargetPresenter.h"
#include "recording/RecordingSourceTargeting.h"
#include "recording/RecordingStarter.h"
#include "recording/ScreenRecordingManager.h"
#include "recording/SystemRecordingDesktop.h"
#include "recording/widgets/RecordingBarWindow.h"
#include "recording/widgets/RecordingCountdownCard.h"
#include "support/FakeRecordingServices.h"

#include <QCoreApplication>

namespace recordingtest {

struct BarObjects {
  CaptureCountdownPresenter countdown;
  RecordingCountdownCard startCountdown{countdown};
  SystemRecordingDesktop desktop;
  testsupport::FakeRecordingServices fakes;
  RecordingSourceCatalog catalog{&RecordingSourceCatalog::readScreen, QCoreApplication::applicationPid()};
  CameraRecordingManager camera;
  ScreenRecordingManager recorder{camera, desktop, fakes.shelf, fakes.naming, fakes.teleprompter};
  RecordingSourceTargetPresenter target{catalog, QCoreApplication::applicationPid()};
  RecordingSourceTargeting targeting{target};
  RecordingBarPresenter bar{recorder, catalog, camera, desktop, startCountdown, targeting};
  RecordingAreaSelectionPresenter areaSelection;
  RecordingStarter starter{recorder, startCountdown, desktop, areaSelection};

  [[nodiscard]] RecordingBarContext context() { return {recorder, catalog, bar, target, starter, countdown, camera}; }
};

inline BarObjects &barObjects() {
  static auto *objects = new BarObjects;
  return *objects;
}

inline RecordingStarter &barStarter() { return barObjects().starter; }
inline CaptureCountdownPresenter &barCountdown() { return barObjects().countdown; }
inline void installBar() { RecordingBarWindow::install(barObjects().context()); }

}  // namespace recordingtest
