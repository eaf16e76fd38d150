#include "CaptureLibrarySettings.h"

#include "desktop/GlimmoraPreferences.h"
#include "platform/JsonCoding.h"
#include "platform/UserDefaults.h"

namespace CaptureLibrarySettings {

bool analyzeCaptures(const UserDefaults &defaults) {
  return defaults.storedBool(GlimmoraPreferenceKeys::kLibraryAnalyzeCaptures).value_or(true);
}

bool sortExistingCaptures(const UserDefaults &defaults) {
  return defaults.storedBool(kSortExistingCapturesKey).value_or(false);
}

QDateTime autoSortSince(UserDefaults &defaults) {
  const QString key = GlimmoraPreferenceKeys::kLibraryAutoSortSince;
  const double stored = defaults.doubleValue(key);
  if (stored > 0) return JsonCoding::dateFromReferenceSeconds(stored);
  const QDateTime now = QDateTime::currentDateTimeUtc();
  defaults.setDouble(key, JsonCoding::referenceSeconds(now));
  return now;
}

}  // namespace CaptureLibrarySettings
