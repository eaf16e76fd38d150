#include "BarMetrics.h"

#include "ui/Palette.h"

namespace BarMetrics {

const DynamicColor &activeTint() { return Palette::label(); }

const DynamicColor &inactiveTint() {
  static const DynamicColor colour = Palette::label().withOpacity(0.4);
  return colour;
}

const DynamicColor &edge() {
  static const DynamicColor colour = Palette::label().withOpacity(0.12);
  return colour;
}

const DynamicColor &stroke() {
  static const DynamicColor colour = Palette::label().withOpacity(0.16);
  return colour;
}

const DynamicColor &recordTint() {
  // The system red of each appearance.
  static const DynamicColor colour = Color::dynamic(0xFF3B30, 0xFF453A);
  return colour;
}

const DynamicColor &hoverFill() {
  static const DynamicColor colour = Palette::label().withOpacity(0.11);
  return colour;
}

}  // namespace BarMetrics
