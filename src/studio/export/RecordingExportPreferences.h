#pragma once

#include "studio/exportsettings/VideoCompressionSettings.h"

class UserDefaults;

// The user's default export settings, for projects without settings of their own.
namespace RecordingExportPreferences {

inline constexpr const char *kDefaultSettingsKey = "recordingExportDefaultSettings";
inline constexpr const char *kMovedToHevcKey = "recordingExportDefaultsMovedToHEVC";

// The stored settings; the default value when nothing usable is stored. The
// first successful read of an installation moves a stored H.264 default to
// HEVC once (and flags that it did).
[[nodiscard]] VideoCompressionSettings lastSettings(UserDefaults &defaults);
// Stores the settings as the default; a failed write keeps the previous one.
void setLastSettings(UserDefaults &defaults, const VideoCompressionSettings &settings);

}  // namespace RecordingExportPreferences
