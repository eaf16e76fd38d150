#pragma once

#include "platform/EnumNames.h"

#include <QSizeF>
#include <QString>

#include <optional>

// Shape of the canvas and of the exported movie. Video sites each favour their
// own; `original` leaves the recording's shape alone.
enum class ExportAspectPreset { original, wide16x9, vertical9x16, square, portrait4x5 };

template <>
struct EnumNames<ExportAspectPreset> {
  static constexpr std::array names{"original", "wide16x9", "vertical9x16", "square", "portrait4x5"};
};

// How a recording meets a canvas of another shape: shown whole with background
// around it (fit), or cropped to cover it, the crop tracking the pointer and
// the zoom (fill).
enum class ExportAspectContentMode { fill, fit };

template <>
struct EnumNames<ExportAspectContentMode> {
  static constexpr std::array names{"fill", "fit"};
};

namespace ExportAspect {

// Width / height; nothing for `original`.
[[nodiscard]] std::optional<double> targetAspect(ExportAspectPreset preset);
// Trims the source to the preset's shape, keeping as much of it as fits.
// Sides come out as whole even pixels, never under 2, as encoders need.
// `original` and sizes with a side that is not positive pass through as given.
[[nodiscard]] QSizeF canvasSize(ExportAspectPreset preset, QSizeF sourceSize);

[[nodiscard]] QString title(ExportAspectPreset preset);
[[nodiscard]] QString help(ExportAspectPreset preset);
[[nodiscard]] QString title(ExportAspectContentMode mode);
[[nodiscard]] QString help(ExportAspectContentMode mode);

}  // namespace ExportAspect
