#pragma once

#include "platform/EnumNames.h"
#include "platform/JsonDecodeError.h"
#include "platform/Result.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <initializer_list>
#include <optional>
#include <utility>

// The one reader of stored JSON documents. Getters are strict: each fails
// (gives nothing) when the member is missing, null or of the wrong type, and
// the reader records the first failure with its path ("shapes[2].kind.geo").
// Optional members go through readOptional, where absent or null is no value
// rather than a failure. Format conversions (dates, identifiers, geometry)
// live in JsonCoding.
//
// A reader is the decoding context handed down through nested decoders; it
// keeps the first failure, and the outermost decoder turns it into a Result.
class JsonReader {
public:
  JsonReader() = default;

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
    if (const auto value = enumFromName<E>(*text)) return value;
    fail(JsonDecodeError::dataCorrupted, member(path, key),
         QStringLiteral("Cannot initialize from invalid raw value ") + *text);
    return std::nullopt;
  }

  // Absent and null members both count as no value.
  [[nodiscard]] static bool isAbsent(const QJsonObject &object, const QString &key) {
    const auto it = object.constFind(key);
    return it == object.constEnd() || it->isNull();
  }

  // Reads the member with `read` unless it is absent (then `into` is reset).
  // False on a decoding failure of a present member.
  template <typename T, typename Read>
  [[nodiscard]] static bool readOptional(const QJsonObject &object, const QString &key, std::optional<T> &into,
                                         Read read) {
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
  [[nodiscard]] bool readNumbers(const QJsonObject &object, const QString &path,
                                 std::initializer_list<NumberField> fields) {
    for (const auto &[name, field] : fields) {
      const auto value = number(object, QString::fromLatin1(name), path);
      if (!value) return false;
      *field = *value;
    }
    return true;
  }

  [[nodiscard]] bool failed() const { return m_failed; }
  // The first failure: its kind (a JsonDecodeError) and "path: description";
  // a dataCorrupted failure when none was recorded.
  [[nodiscard]] Failure failure() const;
  // The path of the member the first failure names; empty before one.
  [[nodiscard]] const QString &failedPath() const { return m_failedPath; }

  // The decoded value, or the first failure when there is none.
  template <typename T>
  [[nodiscard]] Result<T> result(std::optional<T> value) const {
    if (value && !m_failed) return std::move(*value);
    return failure();
  }

  void fail(JsonDecodeError kind, const QString &path, const QString &description);
  // Takes over the failure of a decoder that records its own.

private:
  Failure m_failure;
  QString m_failedPath;
  bool m_failed = false;
};

