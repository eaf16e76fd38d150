#pragma once

#include "capture/ScreenshotHistoryItem.h"
#include "platform/Result.h"

#include <QJsonArray>
#include <QList>
#include <QString>

// The history file "history.json": a compact JSON array of records, newest
// first, written whole and atomically. Reading is record by record: one record
// that cannot be decoded is kept aside instead of emptying the history.
namespace ScreenshotHistoryFile {

// More than a history of a few hundred thousand records takes; a larger file is no history.
inline constexpr qint64 kMaximumBytes = qint64(256) << 20;

struct Contents {
  enum class State {
    missing,     // no file: an empty history
    read,        // a JSON array; `items` and `undecodable` hold its records
    unreadable,  // present but not readable as an array: never overwritten without a copy
  };
  State state = State::missing;
  QList<ScreenshotHistoryItem> items;  // in file order
  QJsonArray undecodable;              // records that failed to decode, as found
};

[[nodiscard]] Contents read(const QString &path);

// The records whose file (url()) still exists, newest first; records with the
// same creation date keep their order.
[[nodiscard]] QList<ScreenshotHistoryItem> loadable(QList<ScreenshotHistoryItem> items, const QString &historyDirectory);

// Writes the list atomically.
[[nodiscard]] Result<void> write(const QString &path, const QList<ScreenshotHistoryItem> &items);

// Adds records to the recovery file (a JSON array), skipping ones it already
// holds. A recovery file that cannot be read is moved aside first.
[[nodiscard]] Result<void> keepAside(const QString &recoveryPath, const QJsonArray &records);

}  // namespace ScreenshotHistoryFile
