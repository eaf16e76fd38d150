#pragma once

#include <QString>

#include <array>
#include <optional>

// The five actions a global capture shortcut can run, in their fixed order;
// the position plus one is the action's hot-key identifier.
enum class CaptureHotkeyAction { fullscreen, window, area, screenRecording, textCapture };

inline constexpr std::array kAllCaptureHotkeyActions{CaptureHotkeyAction::fullscreen, CaptureHotkeyAction::window,
                                                     CaptureHotkeyAction::area, CaptureHotkeyAction::screenRecording,
                                                     CaptureHotkeyAction::textCapture};

// The case name: "fullscreen", "window", "area", "screenRecording", "textCapture".
[[nodiscard]] QString rawValue(CaptureHotkeyAction action);
[[nodiscard]] std::optional<CaptureHotkeyAction> captureHotkeyActionFromRaw(const QString &raw);

// Names the action in console lines ("Fullscreen", "Screen Recording", ...).
[[nodiscard]] QString title(CaptureHotkeyAction action);
// Names the action in the settings rows ("Full screen", "Screen recording", ...).
[[nodiscard]] QString settingsTitle(CaptureHotkeyAction action);

// 1 to 5 in case order.
[[nodiscard]] quint32 hotKeyID(CaptureHotkeyAction action);
// 1 to 5 give the actions in order; every other identifier gives nothing.
[[nodiscard]] std::optional<CaptureHotkeyAction> captureHotkeyActionFromHotKeyID(quint32 id);

// Runs the action and returns at once: a capture entry of the coordinator, or,
// for the recording action, a toggle of the recording bar on the next turn of
// the event loop.
void perform(CaptureHotkeyAction action);
