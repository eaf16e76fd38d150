#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// Every file that replaces another is written here: into a temporary file in
// the same folder, flushed and synced with every error checked, and only then
// renamed over the old one. On any failure the old file stays as it was and
// the caller gets the reason. Creates the parent folder.
// The name itself is replaced: when it is a symbolic link, the link gives way
// to the new file and whatever it pointed at is never written (nor is a file
// planted under the temporary name). An existing file's permissions are kept.
namespace AtomicFile {

[[nodiscard]] Result<void> write(const QString &path, const QByteArray &bytes);

// Writes whatever `produce` puts into the open device (an image encoder, say).
// A failure that `produce` reports, or any write error of the device, leaves
// the old file in place.
using Producer = std::function<Result<void>(QIODevice &device)>;
[[nodiscard]] Result<void> writeWith(const QString &path, const Producer &produce);

// The same through a temporary file of the caller's naming (a bare name, in
// the destination's folder; created exclusively and removed whatever happens),
// for formats that want the file in progress hidden under a name of their own.
[[nodiscard]] Result<void> writeVia(const QString &path, const QString &temporaryName, const Producer &produce);

// Writes a copy of the file at `source` (whose links are followed) to `path`.
[[nodiscard]] Result<void> copy(const QString &source, const QString &path);

// For files that a library writes by name (a movie, say): `written`, whole
// and closed, in the destination's folder, is synced and then renamed over
// `path`. `written` is gone afterwards, whatever happens; on a failure the
// old file stays as it was.
[[nodiscard]] Result<void> commit(const QString &written, const QString &path);

// As commit, for a caller that keeps `written` when it cannot be placed (to
// roll back with, say): on a failure both files stay as they were. When the
// two lie on different file systems, a synced copy takes the place and
// `written` is removed once it is whole.
[[nodiscard]] Result<void> place(const QString &written, const QString &path);

}  // namespace AtomicFile
