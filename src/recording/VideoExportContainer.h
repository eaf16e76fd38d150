#pragma once

#include "platform/EnumNames.h"

#include <QString>

#include <optional>

// The two movie containers of a final video or an export; the file
// extension is the case name.
enum class VideoExportContainer { mov, mp4 };

template <>
struct EnumNames<VideoExportContainer> {
  static constexpr std::array names{"mov", "mp4"};
};

// The container whose extension this is, without regard to case; nothing for any other text.
[[nodiscard]] inline std::optional<VideoExportContainer> videoExportContainer(const QString &fileExtension) {
  return enumFromName<VideoExportContainer>(fileExtension.toLower());
}
