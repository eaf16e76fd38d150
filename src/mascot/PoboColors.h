#pragma once

#include "mascot/PoboDot.h"
// Only the value type's inline half is used here: the widgets that resolve
// these colours link the ui.
#include "ui/DynamicColor.h"

// The mascot's colours, each with a value for the light and the dark
// appearance (the fixed ones have the same value in both).
namespace PoboColors {

// Two 0xRRGGBB values, opaque.
[[nodiscard]] DynamicColor dynamic(quint32 light, quint32 dark);

[[nodiscard]] const DynamicColor &green();
[[nodiscard]] const DynamicColor &red();
[[nodiscard]] const DynamicColor &gray();
[[nodiscard]] const DynamicColor &ink();         // fixed 0x12141C
[[nodiscard]] const DynamicColor &readyGreen();  // fixed 0x2FD78B
// Fully transparent in the light appearance, 0x3A3E4E in the dark one.
[[nodiscard]] const DynamicColor &pillDisk();

// green, red or gray by the dot.
[[nodiscard]] const DynamicColor &ofDot(PoboDot dot);

}  // namespace PoboColors
