#pragma once

#include <QString>

// The captures and the recording the mascot's menu and quick panel start,
// and the shortcuts its tips name. GUI thread.
class PoboCommands {
public:
  virtual ~PoboCommands() = default;

  virtual void captureArea() = 0;
  virtual void captureText() = 0;
  // Shows the recording picker.
  virtual void recordScreen() = 0;
  virtual void captureWindow() = 0;
  virtual void captureFullscreen() = 0;
  // The text-capture shortcut and the side panel's, as shown to the user.
  [[nodiscard]] virtual QString textShortcutLabel() const = 0;
  [[nodiscard]] virtual QString panelShortcutLabel() const = 0;
};
