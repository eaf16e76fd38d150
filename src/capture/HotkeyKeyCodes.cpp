#include "HotkeyKeyCodes.h"

#include <X11/keysym.h>

#include <QtCore/qnamespace.h>

#include <array>

namespace HotkeyKeyCodes {

namespace {

struct KeyEntry {
  qint64 keyCode;
  quint32 keysym;
  int qtKey;
};

constexpr std::array kKeys = {
    KeyEntry{0, XK_a, Qt::Key_A},
    KeyEntry{1, XK_s, Qt::Key_S},
    KeyEntry{2, XK_d, Qt::Key_D},
    KeyEntry{3, XK_f, Qt::Key_F},
    KeyEntry{4, XK_h, Qt::Key_H},
    KeyEntry{5, XK_g, Qt::Key_G},
    KeyEntry{6, XK_z, Qt::Key_Z},
    KeyEntry{7, XK_x, Qt::Key_X},
    KeyEntry{8, XK_c, Qt::Key_C},
    KeyEntry{9, XK_v, Qt::Key_V},
    KeyEntry{11, XK_b, Qt::Key_B},
    KeyEntry{12, XK_q, Qt::Key_Q},
    KeyEntry{13, XK_w, Qt::Key_W},
    KeyEntry{14, XK_e, Qt::Key_E},
    KeyEntry{15, XK_r, Qt::Key_R},
    KeyEntry{16, XK_y, Qt::Key_Y},
    KeyEntry{17, XK_t, Qt::Key_T},
    KeyEntry{18, XK_1, Qt::Key_1},
    KeyEntry{19, XK_2, Qt::Key_2},
    KeyEntry{20, XK_3, Qt::Key_3},
    KeyEntry{21, XK_4, Qt::Key_4},
    KeyEntry{22, XK_6, Qt::Key_6},
    KeyEntry{23, XK_5, Qt::Key_5},
    KeyEntry{24, XK_equal, Qt::Key_Equal},
    KeyEntry{25, XK_9, Qt::Key_9},
    KeyEntry{26, XK_7, Qt::Key_7},
    KeyEntry{27, XK_minus, Qt::Key_Minus},
    KeyEntry{28, XK_8, Qt::Key_8},
    KeyEntry{29, XK_0, Qt::Key_0},
    KeyEntry{30, XK_bracketright, Qt::Key_BracketRight},
    KeyEntry{31, XK_o, Qt::Key_O},
    KeyEntry{32, XK_u, Qt::Key_U},
    KeyEntry{33, XK_bracketleft, Qt::Key_BracketLeft},
    KeyEntry{34, XK_i, Qt::Key_I},
    KeyEntry{35, XK_p, Qt::Key_P},
    KeyEntry{36, XK_Return, Qt::Key_Return},
    KeyEntry{37, XK_l, Qt::Key_L},
    KeyEntry{38, XK_j, Qt::Key_J},
    KeyEntry{39, XK_apostrophe, Qt::Key_Apostrophe},
    KeyEntry{40, XK_k, Qt::Key_K},
    KeyEntry{41, XK_semicolon, Qt::Key_Semicolon},
    KeyEntry{42, XK_backslash, Qt::Key_Backslash},
    KeyEntry{43, XK_comma, Qt::Key_Comma},
    KeyEntry{44, XK_slash, Qt::Key_Slash},
    KeyEntry{45, XK_n, Qt::Key_N},
    KeyEntry{46, XK_m, Qt::Key_M},
    KeyEntry{47, XK_period, Qt::Key_Period},
    KeyEntry{48, XK_Tab, Qt::Key_Tab},
    KeyEntry{49, XK_space, Qt::Key_Space},
    KeyEntry{50, XK_grave, Qt::Key_QuoteLeft},
    KeyEntry{51, XK_BackSpace, Qt::Key_Backspace},
    KeyEntry{53, XK_Escape, Qt::Key_Escape},
    KeyEntry{65, XK_KP_Decimal, Qt::Key_unknown},
    KeyEntry{67, XK_KP_Multiply, Qt::Key_unknown},
    KeyEntry{69, XK_KP_Add, Qt::Key_unknown},
    KeyEntry{75, XK_KP_Divide, Qt::Key_unknown},
    KeyEntry{76, XK_KP_Enter, Qt::Key_Enter},
    KeyEntry{78, XK_KP_Subtract, Qt::Key_unknown},
    KeyEntry{81, XK_KP_Equal, Qt::Key_unknown},
    KeyEntry{82, XK_KP_0, Qt::Key_unknown},
    KeyEntry{83, XK_KP_1, Qt::Key_unknown},
    KeyEntry{84, XK_KP_2, Qt::Key_unknown},
    KeyEntry{85, XK_KP_3, Qt::Key_unknown},
    KeyEntry{86, XK_KP_4, Qt::Key_unknown},
    KeyEntry{87, XK_KP_5, Qt::Key_unknown},
    KeyEntry{88, XK_KP_6, Qt::Key_unknown},
    KeyEntry{89, XK_KP_7, Qt::Key_unknown},
    KeyEntry{91, XK_KP_8, Qt::Key_unknown},
    KeyEntry{92, XK_KP_9, Qt::Key_unknown},
    KeyEntry{96, XK_F5, Qt::Key_F5},
    KeyEntry{97, XK_F6, Qt::Key_F6},
    KeyEntry{98, XK_F7, Qt::Key_F7},
    KeyEntry{99, XK_F3, Qt::Key_F3},
    KeyEntry{100, XK_F8, Qt::Key_F8},
    KeyEntry{101, XK_F9, Qt::Key_F9},
    KeyEntry{103, XK_F11, Qt::Key_F11},
    KeyEntry{105, XK_Print, Qt::Key_Print},
    KeyEntry{106, XK_F16, Qt::Key_F16},
    KeyEntry{107, XK_F14, Qt::Key_F14},
    KeyEntry{109, XK_F10, Qt::Key_F10},
    KeyEntry{111, XK_F12, Qt::Key_F12},
    KeyEntry{113, XK_F15, Qt::Key_F15},
    KeyEntry{114, XK_Insert, Qt::Key_Insert},
    KeyEntry{115, XK_Home, Qt::Key_Home},
    KeyEntry{116, XK_Prior, Qt::Key_PageUp},
    KeyEntry{117, XK_Delete, Qt::Key_Delete},
    KeyEntry{118, XK_F4, Qt::Key_F4},
    KeyEntry{119, XK_End, Qt::Key_End},
    KeyEntry{120, XK_F2, Qt::Key_F2},
    KeyEntry{121, XK_Next, Qt::Key_PageDown},
    KeyEntry{122, XK_F1, Qt::Key_F1},
    KeyEntry{123, XK_Left, Qt::Key_Left},
    KeyEntry{124, XK_Right, Qt::Key_Right},
    KeyEntry{125, XK_Down, Qt::Key_Down},
    KeyEntry{126, XK_Up, Qt::Key_Up},
    KeyEntry{64, XK_F17, Qt::Key_F17},
    KeyEntry{79, XK_F18, Qt::Key_F18},
    KeyEntry{80, XK_F19, Qt::Key_F19},
    KeyEntry{90, XK_F20, Qt::Key_F20},
};

}  // namespace

std::optional<quint32> keysym(qint64 keyCode) {
  for (const KeyEntry &entry : kKeys)
    if (entry.keyCode == keyCode) return entry.keysym;
  return std::nullopt;
}

std::optional<qint64> keyCodeForKeysym(quint32 keysym) {
  for (const KeyEntry &entry : kKeys)
    if (entry.keysym == keysym) return entry.keyCode;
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
