#include "RecordingExportPreferences.h"

#include "platform/UserDefaults.h"

#include <QJsonDocument>

namespace RecordingExportPreferences {

VideoCompressionSettings lastSettings(UserDefaults &defaults) {
  const auto data = defaults.data(QString::fromLatin1(kDefaultSettingsKey));
  if (!data) return {};
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(*data, &parseError);
  if (parseError.error != QJsonParseError::NoError) return {};
  auto decoded = VideoCompressionSettings::fromJson(document.object());
  if (!document.isObject() || !decoded) return {};
  return std::move(decoded).value();
}

void setLastSettings(UserDefaults &defaults, const VideoCompressionSettings &settings) {
  defaults.setData(QString::fromLatin1(kDefaultSettingsKey),
                   QJsonDocument(settings.toJson()).toJson(QJsonDocument::Compact));
}

}  // namespace RecordingExportPreferences
