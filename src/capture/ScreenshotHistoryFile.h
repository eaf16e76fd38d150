#pragma once

#include "capture/ScreenshotHistoryItem.h"
#include "platform/Result.h"

#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

// The history file "history.json": a compact JSON array of records, newest
// first. Reading is record by record: one record that cannot be decoded is
// kept aside instead of emptying the history.
// Beside it, the journal "history.journal" holds the changes made since the
// file was last written whole, one JSON object per line: {"put": record} (a
// new record goes first, a known one is replaced in its place) or
// {"remove": [ids]}. Replaying it twice gives the same list, so a journal that
// outlives the rewrite it was folded into does no harm; a line cut off by a
// crash is skipped. Readers that know nothing of the journal still read the
// file, which is at most one rewrite behind.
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
  QList<ScreenshotHistoryItem> items;  // in file order, the journal's changes applied
  QJsonArray undecodable;              // records that failed to decode, as found
  bool journalApplied = false;         // the journal held changes
};

// Reads the file, then replays the journal when `journalPath` names one.
[[nodiscard]] Contents read(const QString &path, const QString &journalPath = {});

// The records whose file (url()) still exists, newest first; records with the
// same creation date keep their order.
[[nodiscard]] QList<ScreenshotHistoryItem> loadable(QList<ScreenshotHistoryItem> items, const QString &historyDirectory,
                                                   const ScreenshotHistoryRecordings &recordings);
// Newest first, records with the same creation date in their order.
void sortNewestFirst(QList<ScreenshotHistoryItem> &items);

// The file's bytes for the list.
[[nodiscard]] Result<QByteArray> encode(const QList<ScreenshotHistoryItem> &items);
// Writes the list atomically.
[[nodiscard]] Result<void> write(const QString &path, const QList<ScreenshotHistoryItem> &items);

// Journal lines, each ending with a line break.
[[nodiscard]] Result<QByteArray> journalPut(const ScreenshotHistoryItem &item);
[[nodiscard]] QByteArray journalRemove(const QSet<QUuid> &ids);
// Appends to the journal (created when missing, never through a link) and
// syncs; a failure may leave part of the last line, which reading skips.
[[nodiscard]] Result<void> appendToJournal(const QString &journalPath, const QByteArray &lines);

// Where a file stands, to tell whether someone else wrote it since.
struct Stamp {
  bool exists = false;
  quint64 device = 0;
  quint64 inode = 0;
  qint64 size = 0;
  qint64 modifiedNs = 0;
  bool operator==(const Stamp &) const = default;
};
[[nodiscard]] Stamp stampOf(const QString &path);

// Adds records to the recovery file (a JSON array), skipping ones it already
// holds. A recovery file that cannot be read is moved aside first.
[[nodiscard]] Result<void> keepAside(const QString &recoveryPath, const QJsonArray &records);

}  // namespace ScreenshotHistoryFile
