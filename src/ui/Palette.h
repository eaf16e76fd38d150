#pragma once

#include "ui/DynamicColor.h"

// The application's named colours. Each is made once, on first use, and
// resolves to its light or dark value when drawn (DynamicColor::resolve).
namespace Palette {

[[nodiscard]] const DynamicColor &accent();
[[nodiscard]] const DynamicColor &onAccent();  // ink on an accent fill
[[nodiscard]] const DynamicColor &dot();
[[nodiscard]] const DynamicColor &highlight();  // dot's values, its own colour
[[nodiscard]] const DynamicColor &success();    // the very colour dot()
[[nodiscard]] const DynamicColor &record();
[[nodiscard]] const DynamicColor &danger();
[[nodiscard]] const DynamicColor &warning();    // the desktop-style orange
[[nodiscard]] const DynamicColor &layoutCue();  // yellow
[[nodiscard]] const DynamicColor &textCue();    // purple

[[nodiscard]] const DynamicColor &label();  // the very colour Color::ink()
[[nodiscard]] const DynamicColor &secondaryLabel();
[[nodiscard]] const DynamicColor &tertiaryLabel();
[[nodiscard]] const DynamicColor &disabledLabel();

[[nodiscard]] const DynamicColor &fill();
[[nodiscard]] const DynamicColor &hoverFill();
[[nodiscard]] const DynamicColor &pressedFill();
[[nodiscard]] const DynamicColor &selectedRow();
[[nodiscard]] const DynamicColor &onSelectedRow();
[[nodiscard]] const DynamicColor &hairline();
[[nodiscard]] const DynamicColor &strongHairline();

[[nodiscard]] const DynamicColor &page();
[[nodiscard]] const DynamicColor &panel();
[[nodiscard]] const DynamicColor &band();

// The library's grounds, toolbar pills and badges.
[[nodiscard]] const DynamicColor &libraryGround();
[[nodiscard]] const DynamicColor &inspectorGround();
[[nodiscard]] const DynamicColor &libraryControl();
[[nodiscard]] const DynamicColor &libraryControlEdge();
[[nodiscard]] const DynamicColor &badge();    // the same in both appearances
[[nodiscard]] const DynamicColor &onBadge();  // the same in both appearances

// The editor windows: workspace ground and dots, side panel, Studio dock.
[[nodiscard]] const DynamicColor &editorGround();
[[nodiscard]] const DynamicColor &editorDots();
[[nodiscard]] const DynamicColor &editorPanel();
[[nodiscard]] const DynamicColor &editorDock();

}  // namespace Palette
