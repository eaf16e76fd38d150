#pragma once

#include "platform/JsonReader.h"

#include <QUuid>

#include <initializer_list>

// Readers of the members that lane items share: an optional identifier and
// optional members that keep their defaults when absent. Each gives false at
// a present member of the wrong type (the reader records why).
namespace StudioLaneJson {

// Absent: a new random identifier; present: a UUID string.
[[nodiscard]] bool readIdentifier(JsonReader &reader, const QJsonObject &object, const QString &path, QUuid &into);
[[nodiscard]] bool readOptionalNumbers(JsonReader &reader, const QJsonObject &object, const QString &path,
                                       std::initializer_list<JsonReader::NumberField> fields);
[[nodiscard]] bool readOptionalString(JsonReader &reader, const QJsonObject &object, const char *key,
                                      const QString &path, QString &into);

}  // namespace StudioLaneJson
