#pragma once

#include "ui/DynamicColor.h"

// The settings window's own colours; everything else comes from the kit's palette.
namespace SettingsStyle {

[[nodiscard]] DynamicColor control();      // fill of a control pill
[[nodiscard]] DynamicColor controlEdge();  // its 0.5-point border
[[nodiscard]] DynamicColor groupEdge();    // outline of a group card

}  // namespace SettingsStyle
