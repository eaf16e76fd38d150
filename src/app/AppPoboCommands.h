#pragma once

#include "mascot/widgets/PoboCommands.h"

class CaptureCoordinator;
class RecordingBarPresenter;
class UserDefaults;

// The mascot's captures and recording through the capture roads and the
// recording bar, and the shortcuts as `defaults` store them.
class AppPoboCommands final : public PoboCommands {
public:
  AppPoboCommands(CaptureCoordinator &capture, RecordingBarPresenter &bar, UserDefaults &defaults)
      : m_capture(capture), m_bar(bar), m_defaults(defaults) {}

  void captureArea() override;
  void captureText() override;
  void recordScreen() override;
  void captureWindow() override;
  void captureFullscreen() override;
  [[nodiscard]] QString textShortcutLabel() const override;
  [[nodiscard]] QString panelShortcutLabel() const override;

private:
  CaptureCoordinator &m_capture;
  RecordingBarPresenter &m_bar;
  UserDefaults &m_defaults;
};
