#pragma once

#include "Engine/JsonReader.h"

#include <QJsonObject>
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

// Reading the optional members of the stored background forms: an absent or
// null member gives no value without failing; a present one must decode.
namespace StoredJson {

[[nodiscard]] inline bool isAbsent(const QJsonObject &object, const QString &key) {
  const auto it = object.constFind(key);
  return it == object.constEnd() || it->isNull();
}

// Reads the member with `read` unless it is absent. False on a decoding failure.
template <typename T, typename Read>
[[nodiscard]] bool readOptional(const QJsonObject &object, const QString &key, std::optional<T> &into, Read read) {
  if (isAbsent(object, key)) {
    into.reset();
    return true;
  }
  auto value = read();
  if (!value) return false;
  into = std::move(*value);
  return true;
}

// Reads required numbers into their fields, in order. False at the first failure.
using NumberField = std::pair<const char *, double *>;
[[nodiscard]] inline bool readNumbers(Engine::JsonReader &reader, const QJsonObject &object, const QString &path,
                                      std::initializer_list<NumberField> fields) {
  for (const auto &[name, field] : fields) {
    const auto number = reader.number(object, QString::fromLatin1(name), path);
    if (!number) return false;
    *field = *number;
  }
  return true;
}

}  // namespace StoredJson
