#pragma once

#include <QString>

// Small rules of how the settings show and round their values.
namespace SettingsFormatting {

// A folder as the export-folder row shows it: the home folder as "~", a
// folder inside it as "~/rest"; any other path unchanged.
[[nodiscard]] QString abbreviatedPath(const QString &path, const QString &homePath);
[[nodiscard]] QString abbreviatedPath(const QString &path);

// The compression quality a slider position stores: the nearest multiple of
// 0.05 (halves away from zero).
[[nodiscard]] double steppedCompressionQuality(double sliderValue);
// The quality as a whole percentage in the user's locale ("80%").
[[nodiscard]] QString percentText(double quality);

}  // namespace SettingsFormatting
