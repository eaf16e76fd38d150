#pragma once

#include <QIcon>
#include <QString>

#include <optional>

// Icons of source applications for the sidebar and the inspector: the icon
// theme's icon named after the application's identifier (its window class
// here), else the generic application icon. Cached for the life of the
// process, keyed by the identifier (the empty string when there is none).
// GUI thread.
namespace LibraryAppIcons {
[[nodiscard]] QIcon icon(const std::optional<QString> &bundleIdentifier);
}  // namespace LibraryAppIcons
