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
#include "recording/widgets/RecordingSourceTargetWindow.h"
#include "support/FakeRecordingPorts.h"

#include <QCoreApplication>
#include <QStringList>

#include <memory>

namespace recordingtest {

// What targeting commits, as "window 7" or "display 77" in turn, with the
// bar's teleprompter closed first as in the application; nothing is recorded.
class LoggedTargetActions final : public RecordingSourceTargetPresenter::Actions {
public:
  explicit LoggedTargetActions(RecordingBarPresenter &bar) : m_bar(bar) {}
  void recordFullscreen(quint32 displayID) override { recorded << QStringLiteral("display %1").arg(displayID); }
  void recordWindow(quint32 windowID) override { recorded << QStringLiteral("window %1").arg(windowID); }
  void closeTeleprompter() override { m_bar.closeTeleprompter(); }

  QStringList recorded;

private:
  RecordingBarPresenter &m_bar;
};

struct BarObjects {
  CaptureCoordinator capture;
  CaptureCountdownPresenter countdown;
  RecordingSourceCatalog catalog{&RecordingSourceCatalog::readScreen, QCoreApplication::applicationPid()};
  testsupport::FakeCameraPreview cameraPreview;
  CameraRecordingManager camera{cameraPreview};
  ScreenRecordingManager recorder{camera};
  RecordingBarPresenter bar{recorder, catalog, camera};
  RecordingSourceTargetDesktop targetDesktop;
  RecordingSourceTargetCovers targetCovers;
  LoggedTargetActions targetActions{bar};
  RecordingSourceTargetPresenter target{catalog, QCoreApplication::applicationPid(), targetDesktop, targetCovers,
                                        targetActions};
  // The bar of the test that installed it last.
  std::unique_ptr<RecordingBarWindowOwner> barWindow;

  [[nodiscard]] RecordingBarContext context() { return {recorder, catalog, bar, target, capture, countdown, camera}; }
};

inline BarObjects &barObjects() {
  static auto *objects = new BarObjects;
  return *objects;
}

inline CaptureCoordinator &barCapture() { return barObjects().capture; }
inline CaptureCountdownPresenter &barCountdown() { return barObjects().countdown; }
// A bar made for an earlier test goes; the next use makes one anew.
inline void installBar() {
  BarObjects &objects = barObjects();
  objects.barWindow.reset();
  objects.barWindow = std::make_unique<RecordingBarWindowOwner>(objects.context());
}

}  // namespace recordingtest
