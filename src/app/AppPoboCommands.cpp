#include "AppPoboCommands.h"

#include "capture/CaptureCoordinator.h"
#include "capture/CaptureHotkeyPreferences.h"
#include "mascot/widgets/PoboHost.h"
#include "recording/RecordingBarPresenter.h"

void AppPoboCommands::captureArea() { m_capture.captureArea(); }

void AppPoboCommands::captureText() { m_capture.captureText(); }

void AppPoboCommands::recordScreen() { m_bar.showPicker(); }

void AppPoboCommands::captureWindow() { m_capture.captureWindow(); }

void AppPoboCommands::captureFullscreen() { m_capture.captureFullscreen(); }

QString AppPoboCommands::textShortcutLabel() const {
  return CaptureHotkeyPreferences::shortcut(CaptureHotkeyAction::textCapture, m_defaults).displayText();
}

QString AppPoboCommands::panelShortcutLabel() const { return PoboHost::panelShortcut().displayText(); }
