#pragma once

#include "platform/Result.h"

#include <QString>

// Unpacks zip and other archives that come from outside: every entry must be
// a plain file or folder with a relative path that stays inside the
// destination. Absolute paths, ".." components, symbolic and hard links,
// sparse files (whose holes would fill the disk once copied) and device, pipe
// or socket entries refuse the whole archive, as do more entries or more
// unpacked bytes than the limits allow. Sizes are counted as the entries
// declare them, before anything is written, and again as the data comes.
// Nothing is ever written outside the destination; after a refusal the
// destination may hold part of the archive, so callers unpack into a folder
// of their own and remove it.
// Thread-safety: a pure function; run it on a worker thread.
namespace ArchiveExtractor {

struct Limits {
  qint64 maximumEntries = 4096;
  qint64 maximumTotalBytes = qint64(1) << 30;
  // Beyond the allowance, the unpacked bytes may be at most this many times
  // the archive's own size: pictures hardly compress, a bomb compresses a
  // thousandfold.
  double maximumExpansionRatio = 100;
  qint64 expansionAllowanceBytes = qint64(64) << 20;
};

enum class Refusal { unreadable, unsafeEntry, tooManyEntries, tooLarge, writeFailed };

// Failure messages name the archive's own entry where one is at fault.
[[nodiscard]] Result<void> extract(const QString &archivePath, const QString &destination, const Limits &limits = {});

}  // namespace ArchiveExtractor
