#pragma once

// What the mascot reads of the desktop and the application and what it
// starts, as fakes whose answers a test sets and whose commands it reads.
#include "mascot/PoboClock.h"
#include "mascot/widgets/PoboCommands.h"
#include "mascot/widgets/PoboDesktop.h"
#include "mascot/widgets/PoboRecording.h"
#include "mascot/widgets/PoboWork.h"

#include <QStringList>

namespace testsupport {

// A clock that runs with real time plus `ahead`, a still pointer and button,
// and chance that always lands in the middle of the range.
class FakePoboDesktop final : public PoboDesktop {
public:
  [[nodiscard]] double now() const override { return stopped ? ahead : PoboClock::uptime() + ahead; }
  [[nodiscard]] QPointF pointer() const override { return pointerAt; }
  [[nodiscard]] bool leftButtonDown() const override { return leftButton; }
  [[nodiscard]] bool reducedMotion() const override { return motionReduced; }
  [[nodiscard]] bool fullScreenApp(const QScreen *) const override { return fullScreen; }
  [[nodiscard]] double random(double low, double high) const override { return lowestChance ? low : (low + high) / 2; }

  // Seconds the clock is ahead of real time; with `stopped`, the clock reads just that.
  double ahead = 0;
  bool stopped = false;
  QPointF pointerAt{10, 10};
  bool leftButton = false;
  bool motionReduced = false;
  bool fullScreen = false;
  // Chance gives the low end of every range in place of the middle.
  bool lowestChance = false;
};

// A recording the test sets; the watch is left alone, the tests tell the pet
// of a change by running its check by hand.
class FakePoboRecording final : public PoboRecording {
public:
  [[nodiscard]] bool recordingOn() const override { return on; }
  [[nodiscard]] bool recordingPaused() const override { return paused; }
  [[nodiscard]] double recordedSeconds() const override { return seconds; }
  void watchRecording(PoboObservation &watch) const override { recordingWatch = &watch; }

  bool on = false;
  bool paused = false;
  double seconds = 0;
  // The last watch handed in.
  mutable PoboObservation *recordingWatch = nullptr;
};

// The application's other work as the test sets it; the reading count's watch
// is kept, so that a test reports changes through it.
class FakePoboWork final : public PoboWork {
public:
  [[nodiscard]] bool captureToolRunning() const override { return captureTool; }
  [[nodiscard]] bool countdownRunning() const override { return countdown; }
  [[nodiscard]] double exportProgress() const override { return progress; }
  [[nodiscard]] int readingCount() const override { return reading; }
  void watchReadingCount(PoboObservation &watch) const override { readingWatch = &watch; }

  bool captureTool = false;
  bool countdown = false;
  double progress = 0;
  int reading = 0;
  mutable PoboObservation *readingWatch = nullptr;
};

// Each command as a word in `actions` ("area", "text", "record", "window",
// "fullscreen"); the shortcut labels as the test set them.
class FakePoboCommands final : public PoboCommands {
public:
  void captureArea() override { actions << QStringLiteral("area"); }
  void captureText() override { actions << QStringLiteral("text"); }
  void recordScreen() override { actions << QStringLiteral("record"); }
  void captureWindow() override { actions << QStringLiteral("window"); }
  void captureFullscreen() override { actions << QStringLiteral("fullscreen"); }
  [[nodiscard]] QString textShortcutLabel() const override { return textLabel; }
  [[nodiscard]] QString panelShortcutLabel() const override { return panelLabel; }

  QStringList actions;
  QString textLabel;
  QString panelLabel;
};

}  // namespace testsupport
