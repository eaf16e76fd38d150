#pragma once

#include "platform/Result.h"

#include <QImage>
#include <QString>
#include <QUrl>

// What the shelf does with a recording's movie file where the Studio's own
// export does not take its place: find the playable movie,
// copy it to the clipboard, save it, and read its first picture.
// Thread-safety: all but copyToClipboard may run on any thread.
namespace ShelfRecordingFiles {

// A recording project's final movie when it has one, else the movie itself.
[[nodiscard]] QUrl deliverable(const QUrl &movie);

// Puts the movie's file URL on the clipboard. GUI thread.
Result<void> copyToClipboard(const QUrl &movie);

// Copies the movie to `destination`; a destination whose extension names the
// other container (".mov" or ".mp4") gets the streams rewritten into it. A
// file already there is replaced only once the new one is complete.
Result<void> save(const QUrl &movie, const QUrl &destination);

// Saves into `folder` (created when missing) under the movie's name with the
// extension "mov", made unique there; returns the new file.
Result<QUrl> saveToFolder(const QUrl &movie, const QString &folder);

// The first picture, upright, at most `maxPixelSize` on each side; null when
// the movie has none.
[[nodiscard]] QImage thumbnail(const QUrl &movie, int maxPixelSize);

}  // namespace ShelfRecordingFiles
