#pragma once

#include "platform/EnumNames.h"

#include <QSizeF>
#include <QString>

#include <optional>

// Canvas shapes the export offers; `original` is the recording's own.
enum class ExportAspectPreset { original, wide16x9, vertical9x16, square, portrait4x5 };

template <>
struct EnumNames<ExportAspectPreset> {
  static constexpr std::array names{"original", "wide16x9", "vertical9x16", "square", "portrait4x5"};
};

// A recording on a canvas of another shape: letterboxed (fit), or cropped with
// the crop following the action (fill).
enum class ExportAspectContentMode { fill, fit };

template <>
struct EnumNames<ExportAspectContentMode> {
  static constexpr std::array names{"fill", "fit"};
};

namespace ExportAspect {

[[nodiscard]] std::optional<double> targetAspect(ExportAspectPreset preset);
// The export canvas cut from a recording of `sourceSize`, with sides an encoder
// takes; `original` and empty sizes come back as given.
[[nodiscard]] QSizeF canvasSize(ExportAspectPreset preset, QSizeF sourceSize);

[[nodiscard]] QString title(ExportAspectPreset preset);
[[nodiscard]] QString help(ExportAspectPreset preset);
[[nodiscard]] QString title(ExportAspectContentMode mode);
[[nodiscard]] QString help(ExportAspectContentMode mode);

}  // namespace ExportAspect
