#pragma once

#include "platform/Result.h"

#include <QString>

// Rewrites a movie into another container without decoding: every stream's
// packets are copied as they are (a QuickTime movie into MPEG-4 and back).
// The container is chosen by the destination's extension. The destination is
// written beside its final name and renamed into place, so an existing file
// there stays whole until the new one is complete.
// Thread-safety: reentrant; may run on any thread.
namespace MovieRemux {

Result<void> remux(const QString &source, const QString &destination);

}  // namespace MovieRemux
