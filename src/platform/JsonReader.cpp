#include "JsonReader.h"

#include <cmath>

QString JsonReader::member(const QString &path, const QString &key) {
  return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

QString JsonReader::element(const QString &path, qsizetype index) {
  return path + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

void JsonReader::fail(JsonDecodeError kind, const QString &path, const QString &description) {
  if (m_failed) return;
  m_failed = true;
  m_failedPath = path;
  m_failure = Failure(kind, path.isEmpty() ? description : path + QStringLiteral(": ") + description);
}

Failure JsonReader::failure() const {
  if (!m_failed) return Failure(JsonDecodeError::dataCorrupted, QStringLiteral("The value could not be read."));
  return m_failure;
}

namespace {
QString typeName(const QJsonValue &value) {
  switch (value.type()) {
  case QJsonValue::Null: return QStringLiteral("null");
  case QJsonValue::Bool: return QStringLiteral("a boolean");
  case QJsonValue::Double: return QStringLiteral("a number");
  case QJsonValue::String: return QStringLiteral("a string");
  case QJsonValue::Array: return QStringLiteral("an array");
  case QJsonValue::Object: return QStringLiteral("an object");
  case QJsonValue::Undefined: break;
  }
  return QStringLiteral("nothing");
}
}  // namespace

std::optional<QJsonObject> JsonReader::object(const QJsonValue &value, const QString &path) {
  if (value.isObject()) return value.toObject();
  if (value.isNull() || value.isUndefined())
    fail(JsonDecodeError::valueNotFound, path, QStringLiteral("Expected an object but found null."));
  else
    fail(JsonDecodeError::typeMismatch, path, QStringLiteral("Expected an object but found ") + typeName(value));
  return std::nullopt;
}

std::optional<QJsonArray> JsonReader::array(const QJsonValue &value, const QString &path) {
  if (value.isArray()) return value.toArray();
  if (value.isNull() || value.isUndefined())
    fail(JsonDecodeError::valueNotFound, path, QStringLiteral("Expected an array but found null."));
  else
    fail(JsonDecodeError::typeMismatch, path, QStringLiteral("Expected an array but found ") + typeName(value));
  return std::nullopt;
}

std::optional<QJsonValue> JsonReader::required(const QJsonObject &object, const QString &key, const QString &path) {
  const auto it = object.constFind(key);
  if (it == object.constEnd()) {
    fail(JsonDecodeError::keyNotFound, member(path, key), QStringLiteral("No value associated with key ") + key);
    return std::nullopt;
  }
  if (it->isNull()) {
    fail(JsonDecodeError::valueNotFound, member(path, key), QStringLiteral("Expected a value but found null."));
    return std::nullopt;
  }
  return *it;
}

std::optional<double> JsonReader::number(const QJsonObject &object, const QString &key, const QString &path) {
  const auto value = required(object, key, path);
  if (!value) return std::nullopt;
  if (!value->isDouble()) {
    fail(JsonDecodeError::typeMismatch, member(path, key),
         QStringLiteral("Expected a number but found ") + typeName(*value));
    return std::nullopt;
  }
  return value->toDouble();
}

std::optional<qint64> JsonReader::integer(const QJsonObject &object, const QString &key, const QString &path) {
  const auto value = number(object, key, path);
  if (!value) return std::nullopt;
  // Beyond 2^53 a JSON number no longer names one integer.
  constexpr double kLimit = 9007199254740992.0;
  if (std::floor(*value) != *value || std::abs(*value) > kLimit) {
    fail(JsonDecodeError::dataCorrupted, member(path, key),
         QStringLiteral("Parsed JSON number does not fit in Int."));
    return std::nullopt;
  }
  return static_cast<qint64>(*value);
}

std::optional<bool> JsonReader::boolean(const QJsonObject &object, const QString &key, const QString &path) {
  const auto value = required(object, key, path);
  if (!value) return std::nullopt;
  if (!value->isBool()) {
    fail(JsonDecodeError::typeMismatch, member(path, key),
         QStringLiteral("Expected a boolean but found ") + typeName(*value));
    return std::nullopt;
  }
  return value->toBool();
}

std::optional<QString> JsonReader::string(const QJsonObject &object, const QString &key, const QString &path) {
  const auto value = required(object, key, path);
  if (!value) return std::nullopt;
  if (!value->isString()) {
    fail(JsonDecodeError::typeMismatch, member(path, key),
         QStringLiteral("Expected a string but found ") + typeName(*value));
    return std::nullopt;
  }
  return value->toString();
}

std::optional<QJsonObject> JsonReader::object(const QJsonObject &object, const QString &key, const QString &path) {
  const auto value = required(object, key, path);
  if (!value) return std::nullopt;
  return this->object(*value, member(path, key));
}

std::optional<QJsonArray> JsonReader::array(const QJsonObject &object, const QString &key, const QString &path) {
  const auto value = required(object, key, path);
  if (!value) return std::nullopt;
  return array(*value, member(path, key));
}

