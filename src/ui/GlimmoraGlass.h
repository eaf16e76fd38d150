#pragma once

#include "ui/DynamicColor.h"

#include <optional>

// Which glass a floating surface is drawn with.
struct GlimmoraGlass {
  enum class Variant { regular, clear };

  Variant variant = Variant::regular;
  // Laid over the material exactly as given (its own alpha included); none for no tint.
  std::optional<DynamicColor> tint;
  // Whether the glass reacts to the pointer; the material look has no such reaction.
  bool isInteractive = false;

  bool operator==(const GlimmoraGlass &) const = default;
};
