#pragma once

#include "recording/PointerCaptureFile.h"

#include <optional>

// The arrow the Studio draws where a recording's pointer has no artwork of
// its own, tagged "pointer-default".
namespace StudioDefaultPointer {

[[nodiscard]] std::optional<PointerArtwork> artwork();

}  // namespace StudioDefaultPointer
