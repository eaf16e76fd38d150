#include "PreferenceShelfSettings.h"

#include "desktop/GlimmoraPreferences.h"

bool PreferenceShelfSettings::isAfterCaptureEnabled(AfterCaptureAction action, AfterCaptureType type) const {
  return AfterCaptureActions::isEnabled(action, type, m_defaults);
}

bool PreferenceShelfSettings::saveButtonUsesConfiguredFolder() const {
  return GlimmoraPreferences::saveButtonUsesConfiguredFolder(m_defaults);
}

bool PreferenceShelfSettings::previewCloseAfterDragging() const {
  return GlimmoraPreferences::previewCloseAfterDragging(m_defaults);
}

QString PreferenceShelfSettings::exportDirectory() const { return GlimmoraPreferences::exportDirectory(m_defaults); }

std::pair<QString, QString> PreferenceShelfSettings::exportFormatFile() const {
  const ScreenshotExportFormat format = GlimmoraPreferences::exportFormat(m_defaults);
  const QString extension = fileExtension(format);
  return std::pair(extension, QStringLiteral("%1 (*.%2)").arg(enumName(format).toUpper(), extension));
}
