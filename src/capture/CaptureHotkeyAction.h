#pragma once

#include "platform/EnumNames.h"

#include <QString>

#include <array>
#include <optional>

class CaptureCoordinator;

// The five actions a global capture shortcut can run, in their fixed order;
// the position plus one is the action's hot-key identifier.
enum class CaptureHotkeyAction { fullscreen, window, area, screenRecording, textCapture };

// The raw value names the action's settings key, "captureHotkey.<raw>".
template <>
struct EnumNames<CaptureHotkeyAction> {
  static constexpr std::array names{"fullscreen", "window", "area", "screenRecording", "textCapture"};
};

inline constexpr auto kAllCaptureHotkeyActions = enumCases<CaptureHotkeyAction>();

// Names the action in console lines ("Fullscreen", "Screen Recording", ...).
[[nodiscard]] QString title(CaptureHotkeyAction action);
// Names the action in the settings rows ("Full screen", "Screen recording", ...).
[[nodiscard]] QString settingsTitle(CaptureHotkeyAction action);

// 1 to 5 in case order.
[[nodiscard]] quint32 hotKeyID(CaptureHotkeyAction action);
// 1 to 5 give the actions in order; every other identifier gives nothing.
[[nodiscard]] std::optional<CaptureHotkeyAction> captureHotkeyActionFromHotKeyID(quint32 id);

// Runs a capture action and returns at once through the coordinator's capture
// entries. The recording action is no capture road: the application binds it
// to the recording bar, and here it does nothing.
void perform(CaptureHotkeyAction action, CaptureCoordinator &coordinator);
