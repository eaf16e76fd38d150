#include "PoboEnvironment.h"

#include "capture/CaptureCoordinator.h"
#include "capture/widgets/CaptureCountdownPresenter.h"
#include "capture/CaptureHotkeyPreferences.h"
#include "mascot/widgets/PoboHost.h"
#include "platform/UserDefaults.h"
#include "recording/RecordingBarPresenter.h"
#include "recording/ScreenRecordingManager.h"
#include "ui/Motion.h"

#include <QCursor>
#include <QRandomGenerator>

namespace {

PoboEnvironment makeDefaultEnvironment() {
  PoboEnvironment environment;
  environment.now = PoboClock::uptime;
  environment.pointer = [] { return QPointF(QCursor::pos()); };
  environment.reducedMotion = [] { return Motion::reduced(); };
  environment.countdownRunning = [] { return CaptureCountdownPresenter::shared().isRunning(); };
  environment.recordingOn = [] {
    const ScreenRecordingState state = ScreenRecordingManager::shared().state();
    return state == ScreenRecordingState::recording || state == ScreenRecordingState::paused;
  };
  environment.recordingPaused = [] { return ScreenRecordingManager::shared().state() == ScreenRecordingState::paused; };
  environment.recordedSeconds = [] { return ScreenRecordingManager::shared().elapsedTime(); };
  environment.random = [](double low, double high) { return low + QRandomGenerator::global()->generateDouble() * (high - low); };
  environment.captureArea = [] { CaptureCoordinator::shared().captureArea(); };
  environment.captureText = [] { CaptureCoordinator::shared().captureText(); };
  environment.recordScreen = [] { RecordingBarPresenter::shared().showPicker(); };
  environment.captureWindow = [] { CaptureCoordinator::shared().captureWindow(); };
  environment.captureFullscreen = [] { CaptureCoordinator::shared().captureFullscreen(); };
  environment.textShortcutLabel = [] {
    return CaptureHotkeyPreferences::shortcut(CaptureHotkeyAction::textCapture, UserDefaults::standard()).displayText();
  };
  environment.panelShortcutLabel = [] { return PoboHost::panelShortcut().displayText(); };
  environment.defaults = &UserDefaults::standard();
  return environment;
}

}  // namespace

PoboEnvironment &PoboEnvironment::shared() {
  static PoboEnvironment environment = makeDefaultEnvironment();
  return environment;
}
