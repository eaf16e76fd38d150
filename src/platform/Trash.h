#pragma once

#include "platform/Result.h"

#include <QString>

// The user's Trash as desktops share it (the freedesktop.org Trash layout):
// "$XDG_DATA_HOME/Trash" with the item in "files" and a ".trashinfo" record in
// "info" naming where it came from and when, so that a file manager can put
// it back. Items on another file system are copied into the Trash and then
// removed from where they were.
// Thread-safety: every function may run on any thread; two processes never
// take the same name (the record is created exclusively first).
namespace Trash {

// "$XDG_DATA_HOME/Trash".
[[nodiscard]] QString homeTrashDirectory();

// Moves a file, a folder or a symbolic link into the Trash; returns where the
// item now lies. Nothing is changed when it fails.
Result<QString> moveToTrash(const QString &path);

// The contents of a ".trashinfo" record.
[[nodiscard]] QByteArray trashInfo(const QString &originalPath, const QDateTime &deletionDate);

}  // namespace Trash
