#pragma once

#include "mascot/PoboDot.h"

#include <QColor>

// The mascot's colours, each with a value for the light and the dark
// appearance (the fixed ones have the same value in both).
struct PoboColor {
  QColor light;
  QColor dark;

  [[nodiscard]] QColor resolve(bool isDark) const { return isDark ? dark : light; }
  bool operator==(const PoboColor &) const = default;
};

namespace PoboColors {

// Two 0xRRGGBB values, opaque.
[[nodiscard]] PoboColor dynamic(quint32 light, quint32 dark);

[[nodiscard]] const PoboColor &green();
[[nodiscard]] const PoboColor &red();
[[nodiscard]] const PoboColor &gray();
[[nodiscard]] const PoboColor &ink();         // fixed 0x12141C
[[nodiscard]] const PoboColor &readyGreen();  // fixed 0x2FD78B
// Fully transparent in the light appearance, 0x3A3E4E in the dark one.
[[nodiscard]] const PoboColor &pillDisk();

// green, red or gray by the dot.
[[nodiscard]] const PoboColor &ofDot(PoboDot dot);

}  // namespace PoboColors
