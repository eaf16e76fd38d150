#pragma once

#include "capture/CaptureHotkeyAction.h"
#include "capture/HotkeyShortcut.h"

#include <QList>
#include <QString>

#include <map>
#include <optional>

class UserDefaults;

// The stored capture shortcuts with their built-in defaults (Alt+1 to Alt+5).
// A default is never stored: an absent key means the default. Nothing is
// cached; every call reads the store.
namespace CaptureHotkeyPreferences {

inline const QString kStorageKeyPrefix = QStringLiteral("captureHotkey.");
// kStorageKeyPrefix followed by the action's raw value.
[[nodiscard]] QString storageKey(CaptureHotkeyAction action);
// Option alone with the key "1", "2", "3", "4" or "5" (key codes 18, 19, 20, 21, 23).
[[nodiscard]] HotkeyShortcut defaultShortcut(CaptureHotkeyAction action);

// The stored shortcut; the default when nothing is stored, the stored value
// cannot be decoded, or it holds no modifier at all.
[[nodiscard]] HotkeyShortcut shortcut(CaptureHotkeyAction action, const UserDefaults &defaults);
// Each listed action with its effective shortcut.
[[nodiscard]] std::map<CaptureHotkeyAction, HotkeyShortcut> shortcuts(const QList<CaptureHotkeyAction> &actions,
                                                                       const UserDefaults &defaults);
// The action's own default removes its key; anything else is stored as JSON.
void saveShortcut(const HotkeyShortcut &shortcut, CaptureHotkeyAction action, UserDefaults &defaults);
// The first other action, in case order, whose effective shortcut equals
// `shortcut` exactly (raw modifiers and key code).
[[nodiscard]] std::optional<CaptureHotkeyAction> conflictingAction(const HotkeyShortcut &shortcut,
                                                                   CaptureHotkeyAction excluding,
                                                                   const UserDefaults &defaults);

}  // namespace CaptureHotkeyPreferences
