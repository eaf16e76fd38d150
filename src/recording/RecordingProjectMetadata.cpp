#include "RecordingProjectMetadata.h"

#include "platform/Graphemes.h"
#include "platform/JsonReader.h"
#include "recording/CaptureManifest.h"

QJsonObject RecordingProjectMetadata::toJson() const {
  QJsonObject object;
  if (version) object.insert(QStringLiteral("version"), *version);
  if (displayName) object.insert(QStringLiteral("displayName"), *displayName);
  if (savedAt) object.insert(QStringLiteral("savedAt"), CaptureManifest::dateString(*savedAt));
  if (lastOpenedAt) object.insert(QStringLiteral("lastOpenedAt"), CaptureManifest::dateString(*lastOpenedAt));
  return object;
}

std::optional<RecordingProjectMetadata> RecordingProjectMetadata::fromJson(const QJsonObject &object) {
  JsonReader reader;
  RecordingProjectMetadata metadata;
  const auto readDate = [&](const QString &key, std::optional<QDateTime> &into) {
    return JsonReader::readOptional(object, key, into, [&]() -> std::optional<QDateTime> {
      return CaptureManifest::date(object.value(key));
    });
  };
  if (!JsonReader::readOptional(object, QStringLiteral("version"), metadata.version,
                                [&] { return reader.integer(object, QStringLiteral("version"), QString()); }) ||
      !JsonReader::readOptional(object, QStringLiteral("displayName"), metadata.displayName,
                                [&] { return reader.string(object, QStringLiteral("displayName"), QString()); }) ||
      !readDate(QStringLiteral("savedAt"), metadata.savedAt) ||
      !readDate(QStringLiteral("lastOpenedAt"), metadata.lastOpenedAt))
    return std::nullopt;
  return metadata;
}

std::optional<RecordingProjectMetadata> RecordingProjectMetadata::read(const QString &path) {
  const auto bytes = CaptureManifest::readFile(path);
  if (!bytes) return std::nullopt;
  const auto object = CaptureManifest::decodeDocument(*bytes);
  if (!object) return std::nullopt;
  return fromJson(*object);
}

QString RecordingProjectMetadata::shownName(const QString &stored) {
  return Graphemes::shownName(stored);
}
