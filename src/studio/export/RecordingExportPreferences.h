#pragma once

#include "studio/exportsettings/VideoCompressionSettings.h"

class UserDefaults;

// The user's default export settings, for projects without settings of their own.
namespace RecordingExportPreferences {

inline constexpr const char *kDefaultSettingsKey = "recordingExportDefaultSettings";

// The stored settings as they were stored; the default value when nothing
// usable is stored.
[[nodiscard]] VideoCompressionSettings lastSettings(UserDefaults &defaults);
// Stores the settings as the default; a failed write keeps the previous one.
void setLastSettings(UserDefaults &defaults, const VideoCompressionSettings &settings);

}  // namespace RecordingExportPreferences
