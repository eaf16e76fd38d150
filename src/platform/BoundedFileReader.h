#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

// The one way the application reads a stored document of its own: whole, and
// only when it is what a document can be. That is a regular file of at most
// `maxBytes`, reached without leaving its folder: a link is followed only to a
// file in the same folder, so a link to a device or to a file elsewhere is
// refused, and a pipe or device in the document's place is refused without
// being opened for waiting. A document replaced by a rename while it is read
// is read again, so a writer's atomic replace is never taken for a swap.
// Nothing here blocks or grows past the limit. Any thread.
namespace BoundedFileReader {

enum class Error {
  missing,     // nothing at the path (a dangling link counts as nothing)
  refused,     // not a regular file, a link out of the folder, or larger than the limit
  unreadable,  // the system refused to open or read it
};

// Whether a link may lead out of the document's folder: never for the
// application's own documents; anywhere for a file the user picked.
enum class Links { stayInFolder, followAnywhere };

// The file's bytes; the failure's kind() is an Error.
[[nodiscard]] Result<QByteArray> read(const QString &path, qint64 maxBytes, Links links = Links::stayInFolder);

// The same, and a refused file is moved aside ("<name>.recovery") and
// reported in the log, so that it is kept, the next write does not meet it,
// and the application goes on as if there were no document.
[[nodiscard]] Result<QByteArray> readDocument(const QString &path, qint64 maxBytes);

// Renames the entry at `path` (a link itself, never what it leads to) to
// "<path>.recovery", or "<path>.recovery-2" and on when that is taken, without
// ever replacing an entry. The new path, or empty when it could not be moved.
QString keepAside(const QString &path);

}  // namespace BoundedFileReader
