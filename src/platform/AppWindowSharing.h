#pragma once

#include <QString>

// Whether the application's own windows may appear in screenshots and
// recordings. Read by the still captures, the recorder's window list and the
// settings; written by the settings and the recording bar's banner.
namespace AppWindowSharing {

// Boolean, off when missing.
inline const QString kIncludeInCapturesKey = QStringLiteral("includeAppWindowsInCaptures");

}  // namespace AppWindowSharing
