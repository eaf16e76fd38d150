#pragma once

#include "ui/DynamicColor.h"

// The colours of one kind of timeline block: its fill at rest and selected,
// and the ink drawn on each. Resolved when drawn, so an appearance switch
// recolours the lanes without rebuilding anything.
struct StudioBlockStyle {
  DynamicColor rest;
  DynamicColor selected;
  DynamicColor onRest;
  DynamicColor onSelected;

  [[nodiscard]] const DynamicColor &fill(bool isSelected) const { return isSelected ? selected : rest; }
  [[nodiscard]] const DynamicColor &ink(bool isSelected) const { return isSelected ? onSelected : onRest; }

  [[nodiscard]] static const StudioBlockStyle &zoom();
  [[nodiscard]] static const StudioBlockStyle &layout();
  [[nodiscard]] static const StudioBlockStyle &text();
  [[nodiscard]] static const StudioBlockStyle &image();
  [[nodiscard]] static const StudioBlockStyle &effect();
  [[nodiscard]] static const StudioBlockStyle &audio();

  bool operator==(const StudioBlockStyle &) const = default;
};
