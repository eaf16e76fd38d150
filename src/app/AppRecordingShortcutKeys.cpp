#include "AppRecordingShortcutKeys.h"

#include "capture/CaptureHotkeyPreferences.h"
#include "capture/HotkeyKeyCodes.h"

QList<RecordingShortcutKey> AppRecordingShortcutKeys::recordingShortcutKeys() const {
  const HotkeyShortcut shortcut = CaptureHotkeyPreferences::shortcut(CaptureHotkeyAction::screenRecording, m_defaults);
  const auto keysym = HotkeyKeyCodes::keysym(shortcut.keyCode);
  // A key the keyboard cannot give is never grabbed, so never pressed as ours.
  if (!keysym) return {};
  return {{*keysym, shortcut.modifiers.qtModifiers()}};
}
