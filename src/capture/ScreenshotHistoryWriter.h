#pragma once

#include "capture/ScreenshotHistoryFile.h"
#include "capture/ScreenshotHistoryItem.h"

#include <QJsonArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>

class QThreadPool;

// What another writer of the same files changed, for the list in memory to follow.
struct ScreenshotHistoryMerge {
  QList<ScreenshotHistoryItem> added;
  QList<ScreenshotHistoryItem> replaced;
  QSet<QUuid> removed;
  [[nodiscard]] bool isEmpty() const { return added.isEmpty() && replaced.isEmpty() && removed.isEmpty(); }
};

// Writes the history on a thread of its own, in proportion to each change:
// a change is appended to the journal beside "history.json" (see
// ScreenshotHistoryFile), and the file is written whole only now and then
// (when the journal has grown to an eighth of it, when the file is small
// anyway, or when asked to, as at quit), from the writer's own copy of the
// list, so that the caller's list is never shared or copied. Changes handed
// over while the writer is busy go out together.
// Another process (an older version, say) may write the same files: each
// write first looks whether they changed since the writer's last one, and if
// so reads them, takes in the other's changes (records it added, changed or
// removed; the caller hears of them through the merge callback) and writes
// the merged list whole. A lock on the folder serialises writers that take it.
// What loading found unreadable is kept aside before the first whole write.
// Failures go to the console as "Failed to save screenshot history: " and the
// reason; the changes stay in the writer's copy and the next write carries them.
// Thread-safety: members are called from one thread (the GUI thread); the
// writing happens on the writer's thread. Destruction waits for the last write.
class ScreenshotHistoryWriter final {
public:
  struct Paths {
    QString history;
    QString journal;
    QString recovery;
    QString folder;  // where they are; locked while they are written
  };
  // Both are called on the writer's thread and must only post work: the
  // merged changes of another writer; and, once, that what loading found
  // unreadable is now kept aside (the file then reads completely).
  struct Callbacks {
    std::function<void(ScreenshotHistoryMerge)> merged;
    std::function<void()> keptAside;
  };

  ScreenshotHistoryWriter(Paths paths, Callbacks callbacks);
  ~ScreenshotHistoryWriter();
  ScreenshotHistoryWriter(const ScreenshotHistoryWriter &) = delete;
  ScreenshotHistoryWriter &operator=(const ScreenshotHistoryWriter &) = delete;

  // What was read (the records as the files hold them, newest first), before
  // any change is handed over. The file that could not be read is moved
  // aside (`moveFileAside`), and the undecodable records added to the
  // recovery file, before the file is next written whole. A journal that was
  // found is folded into the file at once.
  void start(QList<ScreenshotHistoryItem> records, ScreenshotHistoryFile::Stamp file,
             ScreenshotHistoryFile::Stamp journal, bool journalFound, bool moveFileAside, QJsonArray undecodable);

  // A new record (at the front) or a changed one (in its place), written only
  // once `syncFirst` (files the record stands for) are synced to the disk.
  void put(const ScreenshotHistoryItem &item, const QStringList &syncFirst = {});
  void remove(const QSet<QUuid> &ids);
  // Writes the file whole and empties the journal, unless the file holds
  // everything already; then calls `done` on the writer's thread (it must only post).
  void compact(std::function<void()> done = {});

  // Returns once everything handed over so far is written or has failed.
  void waitUntilWritten();

  // The journal's size, relative to the file's, past which the file is written whole.
  static constexpr int kJournalShare = 8;
  // Files smaller than this are written whole at every change, as the journal would save little.
  static constexpr qint64 kWholeFileBelowBytes = 1024 * 1024;

private:
  struct Shared;
  std::unique_ptr<Shared> d;
  // One thread: writes never overlap and happen in the order handed over.
  // Declared last, so that it is joined before the state it works on goes.
  std::unique_ptr<QThreadPool> m_pool;
};
