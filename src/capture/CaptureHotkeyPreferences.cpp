#include "CaptureHotkeyPreferences.h"

#include "platform/UserDefaults.h"

namespace CaptureHotkeyPreferences {

namespace {

qint64 defaultKeyCode(CaptureHotkeyAction action) {
  switch (action) {
  case CaptureHotkeyAction::fullscreen: return 18;
  case CaptureHotkeyAction::window: return 19;
  case CaptureHotkeyAction::area: return 20;
  case CaptureHotkeyAction::screenRecording: return 21;
  // The key "5" is 23 in this numbering; 22 is "6".
  case CaptureHotkeyAction::textCapture: return 23;
  }
  return 18;
}

}  // namespace

QString storageKey(CaptureHotkeyAction action) { return kStorageKeyPrefix + enumName(action); }

// Ctrl+Alt with a digit: Alt with a digit alone switches tabs in browsers and terminals.
HotkeyShortcut defaultShortcut(CaptureHotkeyAction action) {
  using Modifiers = HotkeyShortcut::Modifiers;
  return HotkeyShortcut{Modifiers{Modifiers::command | Modifiers::option}, defaultKeyCode(action)};
}

HotkeyShortcut shortcut(CaptureHotkeyAction action, const UserDefaults &defaults) {
  const std::optional<QByteArray> data = defaults.data(storageKey(action));
  if (!data) return defaultShortcut(action);
  const std::optional<HotkeyShortcut> decoded = HotkeyShortcut::fromJson(*data);
  if (!decoded || decoded->modifiers.isEmpty()) return defaultShortcut(action);
  return *decoded;
}

std::map<CaptureHotkeyAction, HotkeyShortcut> shortcuts(const QList<CaptureHotkeyAction> &actions,
                                                        const UserDefaults &defaults) {
  std::map<CaptureHotkeyAction, HotkeyShortcut> result;
  for (CaptureHotkeyAction action : actions) result.insert_or_assign(action, shortcut(action, defaults));
  return result;
}

void saveShortcut(const HotkeyShortcut &shortcut, CaptureHotkeyAction action, UserDefaults &defaults) {
  if (shortcut == defaultShortcut(action)) {
    defaults.remove(storageKey(action));
    return;
  }
  defaults.setData(storageKey(action), shortcut.toJson());
}

std::optional<CaptureHotkeyAction> conflictingAction(const HotkeyShortcut &candidate, CaptureHotkeyAction excluding,
                                                     const UserDefaults &defaults) {
  for (CaptureHotkeyAction action : kAllCaptureHotkeyActions) {
    if (action == excluding) continue;
    if (shortcut(action, defaults) == candidate) return action;
  }
  return std::nullopt;
}

}  // namespace CaptureHotkeyPreferences
