#pragma once

#include "platform/EnumNames.h"

#include <QString>

// The tabs of the settings window, in the order of its sidebar.
enum class SettingsTab { general, screenshots, video, about };

template <>
struct EnumNames<SettingsTab> {
  static constexpr std::array names{"general", "screenshots", "video", "about"};
};

// "General", "Captures", "Recordings", "About".
[[nodiscard]] QString title(SettingsTab tab);
// The symbol of the tab's sidebar row.
[[nodiscard]] QString symbolName(SettingsTab tab);
