#pragma once

#include <QString>

class QDateTime;

// The date stamp of generated capture file names, and the file-name splitting
// every capture file operation shares.
namespace ScreenshotFileNaming {

// "yyyy-MM-dd-HH-mm-ss" in local time, e.g. 2025-03-14-09-26-53. Always the
// Gregorian calendar and ASCII digits, whatever the user's locale, so that names
// sort by date and read the same everywhere.
[[nodiscard]] QString timestamp(const QDateTime &moment);

// The text after the last dot of a file name; empty when there is no dot or the
// only dot starts the name (".hidden"). "a.tar.gz" gives "gz".
[[nodiscard]] QString pathExtension(const QString &fileName);
// The name without its extension (and the dot before it).
[[nodiscard]] QString deletingPathExtension(const QString &fileName);

}  // namespace ScreenshotFileNaming
