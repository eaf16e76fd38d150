#include "GlimmoraPreferences.h"

#include "platform/AppPaths.h"
#include "platform/JsonCoding.h"
#include "platform/UserDefaults.h"

#include <QDir>

#include <algorithm>

QString fileExtension(ScreenshotExportFormat format) {
  return format == ScreenshotExportFormat::jpeg ? QStringLiteral("jpg") : enumName(format);
}

QString mimeType(ScreenshotExportFormat format) {
  switch (format) {
  case ScreenshotExportFormat::png: return QStringLiteral("image/png");
  case ScreenshotExportFormat::jpeg: return QStringLiteral("image/jpeg");
  case ScreenshotExportFormat::heic: return QStringLiteral("image/heic");
  }
  return {};
}

namespace GlimmoraPreferences {

namespace {

// When the key holds any value, its Boolean reading; otherwise true.
bool presentThenRead(const UserDefaults &defaults, const QString &key) {
  const auto value = defaults.object(key);
  return value ? UserDefaults::boolFromValue(*value) : true;
}

// Only a stored Boolean counts; anything else, or nothing, gives true.
bool booleanOrTrue(const UserDefaults &defaults, const QString &key) {
  return defaults.storedBool(key).value_or(true);
}

}  // namespace

QString exportDirectory(const UserDefaults &defaults) {
  const auto stored = defaults.string(GlimmoraPreferenceKeys::kExportDirectoryPath);
  if (stored && !stored->isEmpty()) return *stored;
  return defaultExportDirectory();
}

QString defaultExportDirectory() { return QDir(AppPaths::picturesDirectory()).filePath(QStringLiteral("Glimmora")); }

QDateTime libraryAutoSortSince(UserDefaults &defaults) {
  const QString key = GlimmoraPreferenceKeys::kLibraryAutoSortSince;
  const double stored = defaults.doubleValue(key);
  if (stored > 0 && stored < 1e12) return JsonCoding::dateFromReferenceSeconds(stored);
  const QDateTime now = QDateTime::currentDateTimeUtc();
  defaults.setDouble(key, JsonCoding::referenceSeconds(now));
  return now;
}

bool lowResolutionEditorPreview(const UserDefaults &defaults) {
  return presentThenRead(defaults, GlimmoraPreferenceKeys::kLowResolutionEditorPreview);
}

ScreenshotExportFormat exportFormat(const UserDefaults &defaults) {
  const auto stored = defaults.object(GlimmoraPreferenceKeys::kExportFormat);
  if (stored && stored->isString())
    if (auto format = enumFromName<ScreenshotExportFormat>(stored->toString())) return *format;
  return defaults.boolValue(GlimmoraPreferenceKeys::kAutoCompressScreenshots) ? ScreenshotExportFormat::jpeg
                                                                       : ScreenshotExportFormat::png;
}

double compressionQuality(const UserDefaults &defaults) {
  const auto stored = defaults.object(GlimmoraPreferenceKeys::kCompressionQuality);
  const double value = stored ? JsonCoding::finiteNumber(*stored).value_or(0.8) : 0.8;
  return std::min(std::max(value, 0.1), 1.0);
}

bool trimFullscreenMenuBar(const UserDefaults &defaults) {
  return presentThenRead(defaults, GlimmoraPreferenceKeys::kTrimFullscreenMenuBar);
}

bool playSounds(const UserDefaults &defaults) { return presentThenRead(defaults, GlimmoraPreferenceKeys::kPlaySounds); }

bool savesCapturedTexts(const UserDefaults &defaults) {
  return booleanOrTrue(defaults, GlimmoraPreferenceKeys::kSavesCapturedTexts);
}

bool saveButtonUsesConfiguredFolder(const UserDefaults &defaults) {
  if (defaults.contains(GlimmoraPreferenceKeys::kSaveButtonUsesConfiguredFolder))
    return defaults.boolValue(GlimmoraPreferenceKeys::kSaveButtonUsesConfiguredFolder);
  return defaults.boolValue(GlimmoraPreferenceKeys::kAutoSaveScreenshots);
}

bool previewCloseAfterDragging(const UserDefaults &defaults) {
  return presentThenRead(defaults, GlimmoraPreferenceKeys::kPreviewCloseAfterDragging);
}

bool revealExportInFinder(const UserDefaults &defaults) {
  return presentThenRead(defaults, GlimmoraPreferenceKeys::kRevealExportInFinder);
}

bool libraryAnalyzeCaptures(const UserDefaults &defaults) {
  return booleanOrTrue(defaults, GlimmoraPreferenceKeys::kLibraryAnalyzeCaptures);
}

PreviewOverlayPosition previewPosition(const UserDefaults &defaults) {
  const auto stored = defaults.object(GlimmoraPreferenceKeys::kPreviewPosition);
  if (!stored || !stored->isString()) return PreviewOverlayPosition::right;
  return enumFromName<PreviewOverlayPosition>(stored->toString()).value_or(PreviewOverlayPosition::right);
}

}  // namespace GlimmoraPreferences
