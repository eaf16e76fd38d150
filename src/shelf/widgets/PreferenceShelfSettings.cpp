#include "PreferenceShelfSettings.h"

#include "desktop/GlimmoraPreferences.h"

bool PreferenceShelfSettings::isAfterCaptureEnabled(AfterCaptureAction action, AfterCaptureType type) const {
  return AfterCaptureActions::isEnabled(action, type);
}

bool PreferenceShelfSettings::saveButtonUsesConfiguredFolder() const {
  return GlimmoraPreferences::saveButtonUsesConfiguredFolder();
}

bool PreferenceShelfSettings::previewCloseAfterDragging() const { return GlimmoraPreferences::previewCloseAfterDragging(); }

QString PreferenceShelfSettings::exportDirectory() const { return GlimmoraPreferences::exportDirectory(); }

std::pair<QString, QString> PreferenceShelfSettings::exportFormatFile() const {
  const ScreenshotExportFormat format = GlimmoraPreferences::exportFormat();
  const QString extension = fileExtension(format);
  return std::pair(extension, QStringLiteral("%1 (*.%2)").arg(enumName(format).toUpper(), extension));
}
