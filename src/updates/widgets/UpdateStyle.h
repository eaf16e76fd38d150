#pragma once

#include "ui/DynamicColor.h"

// The three colours of the update window, each resolved for the appearance it is drawn in.
namespace UpdateStyle {

// The notes box, the progress track, secondary buttons at rest.
[[nodiscard]] const DynamicColor &fill();
// The square behind the mascot's pose.
[[nodiscard]] const DynamicColor &poboBackground();
// The border of the checkbox.
[[nodiscard]] const DynamicColor &outline();

}  // namespace UpdateStyle
