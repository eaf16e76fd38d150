#include "Palette.h"

#define GLIMMORA_PALETTE_COLOR(name, ...)        \
  const DynamicColor &name() {                   \
    static const DynamicColor color = __VA_ARGS__; \
    return color;                                \
  }

namespace Palette {

using Color::dynamic;

GLIMMORA_PALETTE_COLOR(accent, dynamic(0x12141C, 0x2FD78B))
GLIMMORA_PALETTE_COLOR(onAccent, dynamic(0xF6F4EF, 0x12141C))
GLIMMORA_PALETTE_COLOR(dot, dynamic(0x0B8A5E, 0x2FD78B))
GLIMMORA_PALETTE_COLOR(highlight, dynamic(0x0B8A5E, 0x2FD78B))
const DynamicColor &success() { return dot(); }
GLIMMORA_PALETTE_COLOR(record, dynamic(0xE5383B, 0xFF5252))
GLIMMORA_PALETTE_COLOR(danger, dynamic(0xB3261E, 0xFF8A80))
// The desktop-style system colours, in their light and dark variants.
GLIMMORA_PALETTE_COLOR(warning, dynamic(0xFF9500, 0xFF9F0A))
GLIMMORA_PALETTE_COLOR(layoutCue, dynamic(0xFFCC00, 0xFFD60A))
GLIMMORA_PALETTE_COLOR(textCue, dynamic(0xAF52DE, 0xBF5AF2))

const DynamicColor &label() { return Color::ink(); }
GLIMMORA_PALETTE_COLOR(secondaryLabel, dynamic(0x4A4D5A, 0xA8ACBA))
GLIMMORA_PALETTE_COLOR(tertiaryLabel, dynamic(0x5E6270, 0x9397A6))
GLIMMORA_PALETTE_COLOR(disabledLabel, Color::ink().withOpacity(0.32))

GLIMMORA_PALETTE_COLOR(fill, dynamic(0x12141C, 0xF6F4EF, 0.05, 0.07))
GLIMMORA_PALETTE_COLOR(hoverFill, dynamic(0x12141C, 0xF6F4EF, 0.07, 0.09))
GLIMMORA_PALETTE_COLOR(pressedFill, dynamic(0x12141C, 0xF6F4EF, 0.12, 0.14))
GLIMMORA_PALETTE_COLOR(selectedRow, dynamic(0x12141C, 0xF6F4EF, 1.0, 0.16))
GLIMMORA_PALETTE_COLOR(onSelectedRow, dynamic(0xF6F4EF, 0xF6F4EF))
GLIMMORA_PALETTE_COLOR(hairline, dynamic(0x12141C, 0xF6F4EF, 0.10, 0.10))
GLIMMORA_PALETTE_COLOR(strongHairline, dynamic(0x12141C, 0xF6F4EF, 0.18, 0.18))

GLIMMORA_PALETTE_COLOR(page, dynamic(0xF6F4EF, 0x12141C))
GLIMMORA_PALETTE_COLOR(panel, dynamic(0xFBFAF6, 0x1C1F2B))
GLIMMORA_PALETTE_COLOR(band, dynamic(0xFBFAF6, 0x0E1016))

GLIMMORA_PALETTE_COLOR(libraryGround, dynamic(0xFBFAF6, 0x12141C))
GLIMMORA_PALETTE_COLOR(inspectorGround, dynamic(0xF2F0EA, 0x1C1F2B))
GLIMMORA_PALETTE_COLOR(libraryControl, dynamic(0xFFFFFF, 0x383C4E, 0.72, 0.62))
GLIMMORA_PALETTE_COLOR(libraryControlEdge, dynamic(0x12141C, 0x000000, 0.16, 0.60))
GLIMMORA_PALETTE_COLOR(badge, dynamic(0x12141C, 0x12141C, 0.74, 0.74))
GLIMMORA_PALETTE_COLOR(onBadge, dynamic(0xF6F4EF, 0xF6F4EF))

GLIMMORA_PALETTE_COLOR(editorGround, dynamic(0xE8E6E1, 0x17191F))
GLIMMORA_PALETTE_COLOR(editorDots, dynamic(0x12141C, 0xF6F4EF, 0.16, 0.10))
GLIMMORA_PALETTE_COLOR(editorPanel, dynamic(0xF4F2EC, 0x1C1F2B))
GLIMMORA_PALETTE_COLOR(editorDock, dynamic(0xF1EFEA, 0x15171D))

}  // namespace Palette
