#include "SettingsStyle.h"

namespace SettingsStyle {

DynamicColor control() { return Color::dynamic(0xFFFFFF, 0x383C4E, 0.85, 0.70); }
DynamicColor controlEdge() { return Color::dynamic(0x12141C, 0x000000, 0.18, 0.60); }
DynamicColor groupEdge() { return Color::dynamic(0x12141C, 0x000000, 0.12, 0.50); }

}  // namespace SettingsStyle
