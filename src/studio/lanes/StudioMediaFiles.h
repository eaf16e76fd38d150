#pragma once

#include <QString>

#include <optional>

// Files named by the edit document live in the project's media folder and
// are named by bare file names only.
namespace StudioMediaFiles {

// True for a name without a path separator, without "..", and not empty.
[[nodiscard]] bool isBareFileName(const QString &name);

// The file's path inside `mediaFolder`; none for a name that is not bare.
[[nodiscard]] std::optional<QString> resolve(const QString &mediaFolder, const QString &fileName);

}  // namespace StudioMediaFiles
