#include "HotkeyKeyCodes.h"

#include "platform/Keysym.h"

#include <QtCore/qnamespace.h>

#include <array>

namespace HotkeyKeyCodes {

namespace {

struct KeyEntry {
  qint64 keyCode;
  const char *keysymName;  // as X names the keysym
  int qtKey;
};

constexpr std::array kKeys = {
    KeyEntry{0, "a", Qt::Key_A},
    KeyEntry{1, "s", Qt::Key_S},
    KeyEntry{2, "d", Qt::Key_D},
    KeyEntry{3, "f", Qt::Key_F},
    KeyEntry{4, "h", Qt::Key_H},
    KeyEntry{5, "g", Qt::Key_G},
    KeyEntry{6, "z", Qt::Key_Z},
    KeyEntry{7, "x", Qt::Key_X},
    KeyEntry{8, "c", Qt::Key_C},
    KeyEntry{9, "v", Qt::Key_V},
    KeyEntry{11, "b", Qt::Key_B},
    KeyEntry{12, "q", Qt::Key_Q},
    KeyEntry{13, "w", Qt::Key_W},
    KeyEntry{14, "e", Qt::Key_E},
    KeyEntry{15, "r", Qt::Key_R},
    KeyEntry{16, "y", Qt::Key_Y},
    KeyEntry{17, "t", Qt::Key_T},
    KeyEntry{18, "1", Qt::Key_1},
    KeyEntry{19, "2", Qt::Key_2},
    KeyEntry{20, "3", Qt::Key_3},
    KeyEntry{21, "4", Qt::Key_4},
    KeyEntry{22, "6", Qt::Key_6},
    KeyEntry{23, "5", Qt::Key_5},
    KeyEntry{24, "equal", Qt::Key_Equal},
    KeyEntry{25, "9", Qt::Key_9},
    KeyEntry{26, "7", Qt::Key_7},
    KeyEntry{27, "minus", Qt::Key_Minus},
    KeyEntry{28, "8", Qt::Key_8},
    KeyEntry{29, "0", Qt::Key_0},
    KeyEntry{30, "bracketright", Qt::Key_BracketRight},
    KeyEntry{31, "o", Qt::Key_O},
    KeyEntry{32, "u", Qt::Key_U},
    KeyEntry{33, "bracketleft", Qt::Key_BracketLeft},
    KeyEntry{34, "i", Qt::Key_I},
    KeyEntry{35, "p", Qt::Key_P},
    KeyEntry{36, "Return", Qt::Key_Return},
    KeyEntry{37, "l", Qt::Key_L},
    KeyEntry{38, "j", Qt::Key_J},
    KeyEntry{39, "apostrophe", Qt::Key_Apostrophe},
    KeyEntry{40, "k", Qt::Key_K},
    KeyEntry{41, "semicolon", Qt::Key_Semicolon},
    KeyEntry{42, "backslash", Qt::Key_Backslash},
    KeyEntry{43, "comma", Qt::Key_Comma},
    KeyEntry{44, "slash", Qt::Key_Slash},
    KeyEntry{45, "n", Qt::Key_N},
    KeyEntry{46, "m", Qt::Key_M},
    KeyEntry{47, "period", Qt::Key_Period},
    KeyEntry{48, "Tab", Qt::Key_Tab},
    KeyEntry{49, "space", Qt::Key_Space},
    KeyEntry{50, "grave", Qt::Key_QuoteLeft},
    KeyEntry{51, "BackSpace", Qt::Key_Backspace},
    KeyEntry{53, "Escape", Qt::Key_Escape},
    KeyEntry{65, "KP_Decimal", Qt::Key_unknown},
    KeyEntry{67, "KP_Multiply", Qt::Key_unknown},
    KeyEntry{69, "KP_Add", Qt::Key_unknown},
    KeyEntry{75, "KP_Divide", Qt::Key_unknown},
    KeyEntry{76, "KP_Enter", Qt::Key_Enter},
    KeyEntry{78, "KP_Subtract", Qt::Key_unknown},
    KeyEntry{81, "KP_Equal", Qt::Key_unknown},
    KeyEntry{82, "KP_0", Qt::Key_unknown},
    KeyEntry{83, "KP_1", Qt::Key_unknown},
    KeyEntry{84, "KP_2", Qt::Key_unknown},
    KeyEntry{85, "KP_3", Qt::Key_unknown},
    KeyEntry{86, "KP_4", Qt::Key_unknown},
    KeyEntry{87, "KP_5", Qt::Key_unknown},
    KeyEntry{88, "KP_6", Qt::Key_unknown},
    KeyEntry{89, "KP_7", Qt::Key_unknown},
    KeyEntry{91, "KP_8", Qt::Key_unknown},
    KeyEntry{92, "KP_9", Qt::Key_unknown},
    KeyEntry{96, "F5", Qt::Key_F5},
    KeyEntry{97, "F6", Qt::Key_F6},
    KeyEntry{98, "F7", Qt::Key_F7},
    KeyEntry{99, "F3", Qt::Key_F3},
    KeyEntry{100, "F8", Qt::Key_F8},
    KeyEntry{101, "F9", Qt::Key_F9},
    KeyEntry{103, "F11", Qt::Key_F11},
    KeyEntry{105, "Print", Qt::Key_Print},
    KeyEntry{106, "F16", Qt::Key_F16},
    KeyEntry{107, "F14", Qt::Key_F14},
    KeyEntry{109, "F10", Qt::Key_F10},
    KeyEntry{111, "F12", Qt::Key_F12},
    KeyEntry{113, "F15", Qt::Key_F15},
    KeyEntry{114, "Insert", Qt::Key_Insert},
    KeyEntry{115, "Home", Qt::Key_Home},
    KeyEntry{116, "Prior", Qt::Key_PageUp},
    KeyEntry{117, "Delete", Qt::Key_Delete},
    KeyEntry{118, "F4", Qt::Key_F4},
    KeyEntry{119, "End", Qt::Key_End},
    KeyEntry{120, "F2", Qt::Key_F2},
    KeyEntry{121, "Next", Qt::Key_PageDown},
    KeyEntry{122, "F1", Qt::Key_F1},
    KeyEntry{123, "Left", Qt::Key_Left},
    KeyEntry{124, "Right", Qt::Key_Right},
    KeyEntry{125, "Down", Qt::Key_Down},
    KeyEntry{126, "Up", Qt::Key_Up},
    KeyEntry{64, "F17", Qt::Key_F17},
    KeyEntry{79, "F18", Qt::Key_F18},
    KeyEntry{80, "F19", Qt::Key_F19},
    KeyEntry{90, "F20", Qt::Key_F20},
};

}  // namespace

std::optional<quint32> keysym(qint64 keyCode) {
  for (const KeyEntry &entry : kKeys)
    if (entry.keyCode == keyCode) return Keysym::fromName(entry.keysymName);
  return std::nullopt;
}

std::optional<qint64> keyCodeForKeysym(quint32 keysym) {
  for (const KeyEntry &entry : kKeys)
    if (Keysym::fromName(entry.keysymName) == keysym) return entry.keyCode;
  return std::nullopt;
}

std::optional<qint64> keyCodeForQtKey(int qtKey) {
  if (qtKey == Qt::Key_unknown) return std::nullopt;
  for (const KeyEntry &entry : kKeys)
    if (entry.qtKey == qtKey) return entry.keyCode;
  return std::nullopt;
}

std::optional<int> qtKey(qint64 keyCode) {
  for (const KeyEntry &entry : kKeys)
    if (entry.keyCode == keyCode && entry.qtKey != Qt::Key_unknown) return entry.qtKey;
  return std::nullopt;
}

}  // namespace HotkeyKeyCodes
