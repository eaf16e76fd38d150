#pragma once

// The recorder, its presenters, the starter the recording bar starts
// recordings through and the countdown it watches, made as the application
// makes them. The bar window outlives each test, so these live as long as the
// test process.
#include "capture/widgets/CaptureCountdownPresenter.h"
#include "platform/UserDefaults.h"
#include "recording/CameraRecordingManager.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/RecordingSourceCatalog.h"
#include "recording/RecordingSourceTargetPresenter.h"
#include "recording/RecordingSourceTargeting.h"
#include "recording/RecordingStarter.h"
#include "recording/ScreenRecordingManager.h"
#include "recording/SystemRecordingDesktop.h"
#include "recording/widgets/RecordingAreaSelectionWindow.h"
#include "recording/widgets/RecordingBarWindow.h"
#include "recording/widgets/RecordingCountdownCard.h"
#include "recording/widgets/RecordingSourceTargetWindow.h"
#include "support/FakeRecordingPorts.h"
#include "support/FakeRecordingServices.h"

#include <QCoreApplication>
#include <QStringList>

namespace recordingtest {

// What targeting commits, as "window 7" or "display 77" in turn, with the
// bar's teleprompter closed first as in the application; nothing is recorded.
class LoggedTargetActions final : public RecordingSourceTargetPresenter::Actions {
public:
  explicit LoggedTargetActions(RecordingBarWindowOwner &bar) : m_bar(bar) {}
  void recordFullscreen(quint32 displayID) override { recorded << QStringLiteral("display %1").arg(displayID); }
  void recordWindow(quint32 windowID) override { recorded << QStringLiteral("window %1").arg(windowID); }
  void closeTeleprompter() override { m_bar.presenter().closeTeleprompter(); }

  QStringList recorded;

private:
  RecordingBarWindowOwner &m_bar;
};

struct BarObjects {
  CaptureCountdownPresenter countdown;
  RecordingCountdownCard startCountdown{countdown};
  SystemRecordingDesktop desktop;
  testsupport::FakeRecordingServices fakes;
  RecordingSourceCatalog catalog{&RecordingSourceCatalog::readScreen, QCoreApplication::applicationPid(),
                                 UserDefaults::standard()};
  testsupport::FakeCameraPreview cameraPreview;
  CameraRecordingManager camera{cameraPreview};
  ScreenRecordingManager recorder{camera,       desktop, fakes.shelf, fakes.naming, fakes.teleprompter,
                                  fakes.alerts, fakes.shortcutKeys, UserDefaults::standard()};
  RecordingSourceTargetDesktop targetDesktop;
  RecordingSourceTargetCovers targetCovers;
  // Holds the bar, made below, and reaches it only when targeting commits.
  LoggedTargetActions targetActions{barWindow};
  RecordingSourceTargetPresenter target{catalog, QCoreApplication::applicationPid(), targetDesktop, targetCovers,
                                        targetActions};
  RecordingSourceTargeting targeting{target};
  RecordingAreaSelectionScreens areaScreens;
  RecordingAreaSelectionPresenter areaSelection{areaScreens};
  RecordingStarter starter{recorder, startCountdown, desktop, areaSelection, UserDefaults::standard()};
  // The bar and its window, made at first use.
  RecordingBarWindowOwner barWindow{recorder, catalog, camera,    desktop,      startCountdown,         targeting,
                                    target,   starter, countdown, fakes.alerts, UserDefaults::standard()};
  RecordingBarPresenter &bar = barWindow.presenter();

  [[nodiscard]] RecordingBarContext context() {
    return {recorder, catalog, bar, target, starter, countdown, camera, fakes.alerts, UserDefaults::standard()};
  }
};

inline BarObjects &barObjects() {
  static auto *objects = new BarObjects;
  return *objects;
}

inline RecordingStarter &barStarter() { return barObjects().starter; }
inline CaptureCountdownPresenter &barCountdown() { return barObjects().countdown; }
// A bar window made for an earlier test goes; the next use makes one anew.
inline void installBar() { delete barObjects().barWindow.window(); }

}  // namespace recordingtest
