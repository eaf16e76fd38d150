#pragma once

#include <QtGlobal>

#include <optional>

// The key codes of stored shortcuts are the virtual key codes of the ANSI
// keyboard numbering (0 "A", 18 "1", 122 "F1", ...). This table ties each of
// them to the X11 keysym that is grabbed for it and the Qt key the recorder
// sees. Keys without an entry can be stored but neither grabbed nor recorded.
namespace HotkeyKeyCodes {

[[nodiscard]] std::optional<quint32> keysym(qint64 keyCode);
// Letters by their lower-case keysym, as the keyboard's first level has them.
[[nodiscard]] std::optional<qint64> keyCodeForKeysym(quint32 keysym);
[[nodiscard]] std::optional<qint64> keyCodeForQtKey(int qtKey);
// The Qt key of a code; nothing for keypad keys, which Qt names like the main ones.
[[nodiscard]] std::optional<int> qtKey(qint64 keyCode);

}  // namespace HotkeyKeyCodes
