#pragma once

#include "mascot/PoboClock.h"
#include "mascot/PoboSideTabModel.h"

#include <QPointF>
#include <QString>

#include <functional>

class PoboObservation;
class QScreen;
class UserDefaults;

// What the mascot and the side tab read of the world and how they act on it.
// The application fills every member from the real pointer, screens and its
// services and hands the whole to the mascot host; tests fill it by hand.
struct PoboEnvironment {
  PoboClock::Source now;
  std::function<QPointF()> pointer;
  std::function<bool()> leftButtonDown;
  std::function<bool()> reducedMotion;
  std::function<bool(const QScreen *)> fullScreenApp;
  std::function<bool()> captureToolRunning;
  std::function<bool()> countdownRunning;
  // The recording: whether one runs or is paused, whether it is paused, and
  // the seconds recorded so far.
  std::function<bool()> recordingOn;
  std::function<bool()> recordingPaused;
  std::function<double()> recordedSeconds;
  // Adds the recording's state-change signal to the watch.
  std::function<void(PoboObservation &)> watchRecording;
  // The progress of the running video exports, 0 to 1; 0 when none runs.
  std::function<double()> exportProgress;
  // The captures the library still has to read, and a way to be told when
  // that count changes (it adds the count's change signal to the watch).
  std::function<int()> readingCount;
  std::function<void(PoboObservation &)> watchReadingCount;
  // A uniform random number in the closed range.
  std::function<double(double, double)> random;
  // The capture and recording entries of the context menu.
  std::function<void()> captureArea;
  std::function<void()> captureText;
  std::function<void()> recordScreen;
  std::function<void()> captureWindow;
  std::function<void()> captureFullscreen;
  // The text-capture shortcut as shown to the user, for the tips.
  std::function<QString()> textShortcutLabel;
  std::function<QString()> panelShortcutLabel;
  // The side tab's quick panel hands off to the library and the editors
  // through these; images dropped on the mascot open through `openImages`.
  PoboPanelServices panel;
  UserDefaults *defaults = nullptr;
};

