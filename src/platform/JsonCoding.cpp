#include "JsonCoding.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace JsonCoding {

double referenceSeconds(const QDateTime &date) {
  return double(date.toMSecsSinceEpoch() - kReferenceDateOffset * 1000) / 1000.0;
}

QDateTime dateFromReferenceSeconds(double seconds) {
  if (!std::isfinite(seconds)) return {};
  return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)) + kReferenceDateOffset * 1000, Qt::UTC);
}

std::optional<QDateTime> date(const QJsonValue &value) {
  const auto seconds = finiteNumber(value);
  if (!seconds || std::abs(*seconds) > 1e12) return std::nullopt;
  return dateFromReferenceSeconds(*seconds);
}

QString uuidString(const QUuid &uuid) { return uuid.toString(QUuid::WithoutBraces).toUpper(); }

std::optional<QUuid> uuid(const QJsonValue &value) {
  if (!value.isString()) return std::nullopt;
  const QUuid parsed = QUuid::fromString(value.toString());
  if (parsed.isNull()) return std::nullopt;
  return parsed;
}

QJsonArray pointValue(QPointF point) { return {point.x(), point.y()}; }
QJsonArray sizeValue(QSizeF size) { return {size.width(), size.height()}; }
QJsonArray rectValue(const QRectF &rect) { return {pointValue(rect.topLeft()), sizeValue(rect.size())}; }

namespace {
std::optional<std::pair<double, double>> pair(const QJsonValue &value) {
  if (!value.isArray()) return std::nullopt;
  const QJsonArray array = value.toArray();
  if (array.size() != 2) return std::nullopt;
  const auto first = finiteNumber(array[0]);
  const auto second = finiteNumber(array[1]);
  if (!first || !second) return std::nullopt;
  return std::pair{*first, *second};
}
}  // namespace

std::optional<QPointF> point(const QJsonValue &value) {
  const auto p = pair(value);
  if (!p) return std::nullopt;
  return QPointF(p->first, p->second);
}

std::optional<QSizeF> size(const QJsonValue &value) {
  const auto p = pair(value);
  if (!p) return std::nullopt;
  return QSizeF(p->first, p->second);
}

std::optional<QRectF> rect(const QJsonValue &value) {
  if (!value.isArray() || value.toArray().size() != 2) return std::nullopt;
  const auto origin = point(value.toArray()[0]);
  const auto extent = size(value.toArray()[1]);
  if (!origin || !extent) return std::nullopt;
  return QRectF(*origin, *extent);
}

std::optional<double> finiteNumber(const QJsonValue &value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

bool containsNonFinite(const QJsonValue &value) {
  switch (value.type()) {
  case QJsonValue::Double: return !std::isfinite(value.toDouble());
  case QJsonValue::Array: {
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array)
      if (containsNonFinite(element)) return true;
    return false;
  }
  case QJsonValue::Object: {
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
      if (containsNonFinite(it.value())) return true;
    return false;
  }
  default: return false;
  }
}

Result<QByteArray> encode(const QJsonValue &document, bool indented) {
  if (containsNonFinite(document))
    return Result<QByteArray>::failure(QStringLiteral("The document holds a number that is not finite"));
  const auto format = indented ? QJsonDocument::Indented : QJsonDocument::Compact;
  if (document.isArray()) return QJsonDocument(document.toArray()).toJson(format);
  if (document.isObject()) return QJsonDocument(document.toObject()).toJson(format);
  return Result<QByteArray>::failure(QStringLiteral("Only arrays and objects can be stored as documents"));
}

Result<void> writeDocumentAtomically(const QString &path, const QJsonValue &document, bool indented) {
  const auto bytes = encode(document, indented);
  if (!bytes) return bytes.error();
  return AtomicFile::write(path, *bytes);
}

QString moveAside(const QString &path) {
  QString target = path + QStringLiteral(".recovery");
  for (int n = 2; QFileInfo::exists(target) && n < 1000; ++n)
    target = path + QStringLiteral(".recovery-") + QString::number(n);
  return QFile::rename(path, target) ? target : QString();
}

}  // namespace JsonCoding
