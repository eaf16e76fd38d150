#pragma once

#include <QDateTime>
#include <QString>

class UserDefaults;

// The library's analysis settings, read when used.
namespace CaptureLibrarySettings {

inline const QString kSortExistingCapturesKey = QStringLiteral("librarySortExistingCaptures");

// "libraryAnalyzeCaptures": a stored Boolean, true when absent or of another type.
[[nodiscard]] bool analyzeCaptures(const UserDefaults &defaults);
// "librarySortExistingCaptures": a stored true only.
[[nodiscard]] bool sortExistingCaptures(const UserDefaults &defaults);
// "libraryAutoSortSince" when above 0; otherwise now, which is stored.
[[nodiscard]] QDateTime autoSortSince(UserDefaults &defaults);

}  // namespace CaptureLibrarySettings
