#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include "platform/Result.h"

#include <optional>

// The stored-format conventions shared by every document the application writes:
// dates as seconds since 2001-01-01T00:00:00Z, identifiers as upper-case UUID
// strings, rectangles as [[x, y], [width, height]], points as [x, y], sizes as
// [width, height]. Readers are lenient about types and give nothing for what
// they cannot read; writers refuse non-finite numbers.
namespace JsonCoding {

// Seconds between the Unix epoch and 2001-01-01T00:00:00Z.
inline constexpr qint64 kReferenceDateOffset = 978307200;

[[nodiscard]] double referenceSeconds(const QDateTime &date);
[[nodiscard]] QDateTime dateFromReferenceSeconds(double seconds);
[[nodiscard]] std::optional<QDateTime> date(const QJsonValue &value);

[[nodiscard]] QString uuidString(const QUuid &uuid);
[[nodiscard]] std::optional<QUuid> uuid(const QJsonValue &value);

[[nodiscard]] QJsonArray pointValue(QPointF point);
[[nodiscard]] QJsonArray sizeValue(QSizeF size);
[[nodiscard]] QJsonArray rectValue(const QRectF &rect);
[[nodiscard]] std::optional<QPointF> point(const QJsonValue &value);
[[nodiscard]] std::optional<QSizeF> size(const QJsonValue &value);
[[nodiscard]] std::optional<QRectF> rect(const QJsonValue &value);

// A finite number read from a JSON value (nothing for other types).
[[nodiscard]] std::optional<double> finiteNumber(const QJsonValue &value);

// True when the value holds NaN or an infinity anywhere inside it.
[[nodiscard]] bool containsNonFinite(const QJsonValue &value);

// Serialises a document, refusing non-finite numbers (which Qt would write as null).
[[nodiscard]] Result<QByteArray> encode(const QJsonValue &document, bool indented = false);

// Encodes and replaces the file at `path` through AtomicFile.
[[nodiscard]] Result<void> writeDocumentAtomically(const QString &path, const QJsonValue &document,
                                                   bool indented = false);

// Moves an unreadable document out of the way as "<path>.recovery" (or
// "<path>.recovery-2", ... when that exists) and returns the new path;
// empty when it could not be moved.
QString moveAside(const QString &path);

}  // namespace JsonCoding
