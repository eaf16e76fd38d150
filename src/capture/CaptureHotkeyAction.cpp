#include "CaptureHotkeyAction.h"

#include "capture/CaptureCoordinator.h"

#include <QCoreApplication>

namespace {

struct ActionNames {
  const char *title;
  const char *settingsTitle;
};

constexpr std::array kNames = {
    ActionNames{QT_TRANSLATE_NOOP("CaptureHotkeyAction", "Fullscreen"),
                QT_TRANSLATE_NOOP("CaptureHotkeyAction", "Full screen")},
    ActionNames{QT_TRANSLATE_NOOP("CaptureHotkeyAction", "Window"),
                QT_TRANSLATE_NOOP("CaptureHotkeyAction", "Window")},
    ActionNames{QT_TRANSLATE_NOOP("CaptureHotkeyAction", "Area"),
                QT_TRANSLATE_NOOP("CaptureHotkeyAction", "Area")},
    ActionNames{QT_TRANSLATE_NOOP("CaptureHotkeyAction", "Screen Recording"),
                QT_TRANSLATE_NOOP("CaptureHotkeyAction", "Screen recording")},
    ActionNames{QT_TRANSLATE_NOOP("CaptureHotkeyAction", "Capture Text"),
                QT_TRANSLATE_NOOP("CaptureHotkeyAction", "Capture text")},
};

const ActionNames &names(CaptureHotkeyAction action) { return kNames[size_t(action)]; }

}  // namespace

QString title(CaptureHotkeyAction action) {
  return QCoreApplication::translate("CaptureHotkeyAction", names(action).title);
}

QString settingsTitle(CaptureHotkeyAction action) {
  return QCoreApplication::translate("CaptureHotkeyAction", names(action).settingsTitle);
}

quint32 hotKeyID(CaptureHotkeyAction action) { return quint32(action) + 1; }

std::optional<CaptureHotkeyAction> captureHotkeyActionFromHotKeyID(quint32 id) {
  if (id < 1 || id > kAllCaptureHotkeyActions.size()) return std::nullopt;
  return kAllCaptureHotkeyActions[id - 1];
}

void perform(CaptureHotkeyAction action, CaptureCoordinator &coordinator) {
  switch (action) {
  case CaptureHotkeyAction::fullscreen:
    coordinator.captureFullscreen();
    return;
  case CaptureHotkeyAction::window:
    coordinator.captureWindow();
    return;
  case CaptureHotkeyAction::area:
    coordinator.captureArea();
    return;
  case CaptureHotkeyAction::screenRecording:
    return;
  case CaptureHotkeyAction::textCapture:
    coordinator.captureText();
    return;
  }
}
