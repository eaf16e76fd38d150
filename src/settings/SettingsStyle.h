#pragma once

#include "ui/DynamicColor.h"

// The settings and welcome windows' own colours; everything else comes from
// the kit's palette. Each resolves to its light or dark value when drawn.
namespace SettingsStyle {

[[nodiscard]] const DynamicColor &sidebarColumn();  // ground of the sidebar column
[[nodiscard]] const DynamicColor &sidebarPanel();   // the panel inside the sidebar
[[nodiscard]] const DynamicColor &switchOff();      // track of a switch that is off
[[nodiscard]] const DynamicColor &chosenSegment();  // the chosen segment's background
[[nodiscard]] const DynamicColor &control();        // fill of a control pill and the header buttons
[[nodiscard]] const DynamicColor &controlEdge();    // their 0.5-point border
[[nodiscard]] const DynamicColor &groupEdge();      // outline of group cards and the welcome's cards
[[nodiscard]] const DynamicColor &card();           // fill of the welcome's cards
[[nodiscard]] const DynamicColor &poboTile();       // fill of the mascot tile
[[nodiscard]] const DynamicColor &keyCap();         // face of a key cap
[[nodiscard]] const DynamicColor &keyCapEdge();     // hard edge under a key cap

}  // namespace SettingsStyle
