#include "CaptureLibrarySettings.h"

#include "platform/JsonCoding.h"
#include "platform/UserDefaults.h"

namespace CaptureLibrarySettings {

bool analyzeCaptures(const UserDefaults &defaults) {
  return defaults.storedBool(QStringLiteral("libraryAnalyzeCaptures")).value_or(true);
}

bool sortExistingCaptures(const UserDefaults &defaults) {
  return defaults.storedBool(QStringLiteral("librarySortExistingCaptures")).value_or(false);
}

QDateTime autoSortSince(UserDefaults &defaults) {
  const QString key = QStringLiteral("libraryAutoSortSince");
  const double stored = defaults.doubleValue(key);
  if (stored > 0) return JsonCoding::dateFromReferenceSeconds(stored);
  const QDateTime now = QDateTime::currentDateTimeUtc();
  defaults.setDouble(key, JsonCoding::referenceSeconds(now));
  return now;
}

}  // namespace CaptureLibrarySettings
