#pragma once

#include "Engine/EnumNames.h"
#include "Engine/JsonDecodeError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace Engine {

// Strict reader of the engine's stored forms: every getter fails (nothing)
// when the member is missing, null or of the wrong type, and records the first
// failure with its path. Used by the fromJson functions of the shape model.
class JsonReader {
public:
  explicit JsonReader(JsonDecodeError *error) : m_error(error) {}

  [[nodiscard]] static QString member(const QString &path, const QString &key);
  [[nodiscard]] static QString element(const QString &path, qsizetype index);

  [[nodiscard]] std::optional<QJsonObject> object(const QJsonValue &value, const QString &path);
  [[nodiscard]] std::optional<QJsonArray> array(const QJsonValue &value, const QString &path);
  // The member's value; fails with keyNotFound when absent and valueNotFound when null.
  [[nodiscard]] std::optional<QJsonValue> required(const QJsonObject &object, const QString &key,
                                                   const QString &path);
  [[nodiscard]] std::optional<double> number(const QJsonObject &object, const QString &key, const QString &path);
  [[nodiscard]] std::optional<qint64> integer(const QJsonObject &object, const QString &key, const QString &path);
  [[nodiscard]] std::optional<bool> boolean(const QJsonObject &object, const QString &key, const QString &path);
  [[nodiscard]] std::optional<QString> string(const QJsonObject &object, const QString &key, const QString &path);
  [[nodiscard]] std::optional<QJsonObject> object(const QJsonObject &object, const QString &key,
                                                  const QString &path);
  [[nodiscard]] std::optional<QJsonArray> array(const QJsonObject &object, const QString &key,
                                                const QString &path);

  template <typename E>
  [[nodiscard]] std::optional<E> enumeration(const QJsonObject &object, const QString &key, const QString &path) {
    const auto text = string(object, key, path);
    if (!text) return std::nullopt;
    if (const auto value = enumFromString<E>(*text)) return value;
    fail(JsonDecodeError::Kind::dataCorrupted, member(path, key),
         QStringLiteral("Cannot initialize from invalid raw value ") + *text);
    return std::nullopt;
  }

  void fail(JsonDecodeError::Kind kind, const QString &path, const QString &message);

private:
  JsonDecodeError *m_error;
  bool m_failed = false;
};

}  // namespace Engine
