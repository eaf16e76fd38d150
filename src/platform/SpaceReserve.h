#pragma once

#include "platform/Result.h"

#include <QString>

// Space held back on a file system for writes that must still succeed when it
// runs full: a new file at `path` given `bytes` of real blocks (fallocate, so
// that no byte is written and nothing waits). Removing the file gives the
// space back. A file system that cannot allocate ahead makes no reserve.
namespace SpaceReserve {

[[nodiscard]] Result<void> create(const QString &path, qint64 bytes);

}  // namespace SpaceReserve
