#pragma once

#include "platform/EnumNames.h"

#include <QSizeF>
#include <QString>

#include <optional>

// The aspect of the canvas and of an exported movie: the recording's own or
// one of four aspects for social video.
enum class ExportAspectPreset { original, wide16x9, vertical9x16, square, portrait4x5 };

template <>
struct EnumNames<ExportAspectPreset> {
  static constexpr std::array names{"original", "wide16x9", "vertical9x16", "square", "portrait4x5"};
};

// With any aspect but the recording's own: the whole recording framed inside
// the canvas (fit), or a crop that follows the pointer and the zoom (fill).
enum class ExportAspectContentMode { fill, fit };

template <>
struct EnumNames<ExportAspectContentMode> {
  static constexpr std::array names{"fill", "fit"};
};

namespace ExportAspect {

// Width over height of the canvas; none for `original`, which keeps the recording's.
[[nodiscard]] std::optional<double> targetAspect(ExportAspectPreset preset);
// The largest rectangle of the preset's aspect inside the source, each side
// rounded (halves away from zero), made even and at least 2; `original`, or a
// source side that is not positive, gives the size back unchanged.
[[nodiscard]] QSizeF canvasSize(ExportAspectPreset preset, QSizeF sourceSize);

[[nodiscard]] QString title(ExportAspectPreset preset);
[[nodiscard]] QString help(ExportAspectPreset preset);
[[nodiscard]] QString title(ExportAspectContentMode mode);
[[nodiscard]] QString help(ExportAspectContentMode mode);

}  // namespace ExportAspect
