#include "StudioLaneJson.h"

#include "platform/JsonCoding.h"

namespace StudioLaneJson {

bool readIdentifier(JsonReader &reader, const QJsonObject &object, const QString &path, QUuid &into) {
  const QString key = QStringLiteral("id");
  if (JsonReader::isAbsent(object, key)) {
    into = QUuid::createUuid();
    return true;
  }
  const auto id = JsonCoding::uuid(object.value(key));
  if (!id) {
    reader.fail(JsonDecodeError::dataCorrupted, JsonReader::member(path, key),
                QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    return false;
  }
  into = *id;
  return true;
}

bool readOptionalNumbers(JsonReader &reader, const QJsonObject &object, const QString &path,
                         std::initializer_list<JsonReader::NumberField> fields) {
  for (const auto &[name, field] : fields) {
    const QString key = QString::fromLatin1(name);
    if (JsonReader::isAbsent(object, key)) continue;
    const auto value = reader.number(object, key, path);
    if (!value) return false;
    *field = *value;
  }
  return true;
}

bool readOptionalString(JsonReader &reader, const QJsonObject &object, const char *key, const QString &path,
                        QString &into) {
  const QString name = QString::fromLatin1(key);
  if (JsonReader::isAbsent(object, name)) return true;
  const auto value = reader.string(object, name, path);
  if (!value) return false;
  into = *value;
  return true;
}

}  // namespace StudioLaneJson
