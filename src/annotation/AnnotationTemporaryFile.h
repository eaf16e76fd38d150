#pragma once

#include "platform/Result.h"

#include <QString>

// The editor's temporary images (crop results, crop snapshots, renderings):
// new empty files of this user only in the private temporary folder, created
// exclusively and swept away at the next start.
namespace AnnotationTemporaryFile {

// "<prefix><first `idLength` characters of a new upper-case UUID>.<extension>",
// retried with a new UUID when the name is taken. Fails when no file can be made.
[[nodiscard]] Result<QString> create(const QString &prefix, int idLength, const QString &extension);

// A new file as above holding a copy of the file at `source`; fails, and
// leaves no file behind, when it cannot be made.
[[nodiscard]] Result<QString> copy(const QString &source, const QString &prefix, int idLength,
                                   const QString &extension);

}  // namespace AnnotationTemporaryFile
