#pragma once

#include "ui/DynamicColor.h"

// The recording bar's colours. Each follows the light or dark appearance the
// bar draws in.
namespace BarMetrics {

// Symbols of controls that are on, tooltip text, texts of the bar and its popover.
[[nodiscard]] const DynamicColor &activeTint();
// Symbols of controls that are off, the grip's dots, dimmed texts.
[[nodiscard]] const DynamicColor &inactiveTint();
// Hairline edges of the tooltip pill, the bar, its banner and its popover.
[[nodiscard]] const DynamicColor &edge();
// The dividers between groups of controls.
[[nodiscard]] const DynamicColor &stroke();
// The stop control and the recording dot.
[[nodiscard]] const DynamicColor &recordTint();
// The disc behind a hovered or selected control.
[[nodiscard]] const DynamicColor &hoverFill();

}  // namespace BarMetrics
