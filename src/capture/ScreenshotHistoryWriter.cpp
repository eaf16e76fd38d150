#include "ScreenshotHistoryWriter.h"

#include "capture/CaptureLog.h"
#include "platform/AtomicFile.h"
#include "platform/JsonCoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThreadPool>

#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

struct HistoryChange {
  enum class Kind { put, remove, compact };
  Kind kind = Kind::put;
  ScreenshotHistoryItem item;
  QSet<QUuid> ids;
  QStringList syncFirst;
  // Called on the writer's thread once the change is written (or failed).
  std::function<void()> done;
};

// Puts a file's bytes on the disk; a file that is gone needs nothing.
void syncFile(const QString &path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  if (::fsync(fd) != 0)
    logPlain(lcCapture, QStringLiteral("Failed to save screenshot history: %1 could not be synced").arg(path));
  ::close(fd);
}

// Held on the folder of the files while they are looked at and written, so
// that two writers that both take it never interleave a read and a write.
// (The folder, since the file itself is replaced by every whole write.)
class HistoryFileLock {
public:
  explicit HistoryFileLock(const QString &folder) {
    QDir().mkpath(folder);
    m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd >= 0) {
      while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~HistoryFileLock() {
    if (m_fd >= 0) ::close(m_fd);
  }
  HistoryFileLock(const HistoryFileLock &) = delete;
  HistoryFileLock &operator=(const HistoryFileLock &) = delete;

private:
  int m_fd = -1;
};

void logSaveFailure(const QString &reason) { logPlain(lcCapture, QStringLiteral("Failed to save screenshot history: ") + reason); }

}  // namespace

struct ScreenshotHistoryWriter::Shared {
  Paths paths;
  Callbacks callbacks;

  std::mutex mutex;
  std::condition_variable idle;
  std::vector<HistoryChange> pending;
  bool running = false;

  // From here on, the writer's thread only (handed over under the mutex).
  // The list as the files hold it once every change handed over is written.
  QList<ScreenshotHistoryItem> records;
  ScreenshotHistoryFile::Stamp fileStamp;
  ScreenshotHistoryFile::Stamp journalStamp;
  qint64 fileBytes = 0;
  qint64 journalBytes = 0;
  bool wholeWriteNeeded = false;
  bool moveFileAside = false;
  QJsonArray undecodable;
  bool keptAsideToReport = false;
  // Our changes not yet written: what a merge must not take for another's.
  QSet<QUuid> unwrittenPuts;
  QSet<QUuid> unwrittenRemovals;

  void handOver(HistoryChange change, QThreadPool &pool);
  void drain();
  void process(std::vector<HistoryChange> &batch);
  void mergeFromDisk();
  bool writeWhole();
  void apply(const HistoryChange &change);
};

namespace {

void insertByDate(QList<ScreenshotHistoryItem> &items, ScreenshotHistoryItem item) {
  const auto at = std::find_if(items.cbegin(), items.cend(),
                               [&](const ScreenshotHistoryItem &other) { return other.createdAt < item.createdAt; });
  items.insert(at - items.cbegin(), std::move(item));
}

qsizetype indexOfID(const QList<ScreenshotHistoryItem> &items, const QUuid &id) {
  for (qsizetype i = 0; i < items.size(); ++i)
    if (items[i].id == id) return i;
  return -1;
}

}  // namespace

void ScreenshotHistoryWriter::Shared::apply(const HistoryChange &change) {
  if (change.kind == HistoryChange::Kind::put) {
    if (const qsizetype index = indexOfID(records, change.item.id); index >= 0)
      records[index] = change.item;
    else
      records.prepend(change.item);
    unwrittenPuts.insert(change.item.id);
    unwrittenRemovals.remove(change.item.id);
  } else if (change.kind == HistoryChange::Kind::remove) {
    records.removeIf([&](const ScreenshotHistoryItem &item) { return change.ids.contains(item.id); });
    for (const QUuid &id : change.ids) {
      unwrittenRemovals.insert(id);
      unwrittenPuts.remove(id);
    }
  }
}

// Someone else wrote the files since our last write: their records are taken
// in, except where a change of ours that is not written yet says otherwise.
void ScreenshotHistoryWriter::Shared::mergeFromDisk() {
  wholeWriteNeeded = true;
  ScreenshotHistoryFile::Contents disk = ScreenshotHistoryFile::read(paths.history, paths.journal);
  if (disk.state == ScreenshotHistoryFile::Contents::State::unreadable) {
    moveFileAside = true;
    return;
  }
  for (const QJsonValue &record : std::as_const(disk.undecodable)) undecodable.append(record);

  QHash<QUuid, qsizetype> ours;
  for (qsizetype i = 0; i < records.size(); ++i) ours.insert(records[i].id, i);
  ScreenshotHistoryMerge merge;
  QSet<QUuid> onDisk;
  for (ScreenshotHistoryItem &item : disk.items) {
    onDisk.insert(item.id);
    if (unwrittenPuts.contains(item.id) || unwrittenRemovals.contains(item.id)) continue;
    const auto known = ours.constFind(item.id);
    if (known == ours.constEnd()) {
      merge.added.append(std::move(item));
    } else if (!(records[*known] == item)) {
      records[*known] = item;
      merge.replaced.append(std::move(item));
    }
  }
  for (const ScreenshotHistoryItem &item : std::as_const(records))
    if (!onDisk.contains(item.id) && !unwrittenPuts.contains(item.id)) merge.removed.insert(item.id);
  if (!merge.removed.isEmpty())
    records.removeIf([&](const ScreenshotHistoryItem &item) { return merge.removed.contains(item.id); });
  for (const ScreenshotHistoryItem &item : std::as_const(merge.added)) insertByDate(records, item);
  if (!merge.isEmpty() && callbacks.merged) callbacks.merged(std::move(merge));
}

bool ScreenshotHistoryWriter::Shared::writeWhole() {
  if (moveFileAside) {
    const bool present = QFileInfo::exists(paths.history) || QFileInfo(paths.history).isSymLink();
    if (present && JsonCoding::moveAside(paths.history).isEmpty()) {
      logSaveFailure(QStringLiteral("the unreadable file %1 could not be moved aside").arg(paths.history));
      return false;
    }
    moveFileAside = false;
  }
  if (!undecodable.isEmpty()) {
    if (const auto kept = ScreenshotHistoryFile::keepAside(paths.recovery, undecodable); !kept) {
      logSaveFailure(kept.errorMessage());
      return false;
    }
    undecodable = QJsonArray();
  }
  const Result<QByteArray> bytes = ScreenshotHistoryFile::encode(records);
  if (!bytes) {
    logSaveFailure(bytes.errorMessage());
    return false;
  }
  if (const auto written = AtomicFile::write(paths.history, bytes.value()); !written) {
    logSaveFailure(written.errorMessage());
    return false;
  }
  // Folded into the file now; were it left by a failure here, replaying it again changes nothing.
  ::unlink(QFile::encodeName(paths.journal).constData());
  fileBytes = bytes.value().size();
  journalBytes = 0;
  fileStamp = ScreenshotHistoryFile::stampOf(paths.history);
  journalStamp = ScreenshotHistoryFile::stampOf(paths.journal);
  wholeWriteNeeded = false;
  unwrittenPuts.clear();
  unwrittenRemovals.clear();
  if (std::exchange(keptAsideToReport, false) && callbacks.keptAside) callbacks.keptAside();
  return true;
}

void ScreenshotHistoryWriter::Shared::process(std::vector<HistoryChange> &batch) {
  const HistoryFileLock lock(paths.folder);
  if (ScreenshotHistoryFile::stampOf(paths.history) != fileStamp ||
      ScreenshotHistoryFile::stampOf(paths.journal) != journalStamp)
    mergeFromDisk();

  // The files a record stands for reach the disk before the record does.
  for (const HistoryChange &change : batch)
    for (const QString &file : change.syncFirst) syncFile(file);

  QByteArray lines;
  bool compactAsked = false;
  for (HistoryChange &change : batch) {
    if (change.kind == HistoryChange::Kind::compact) {
      compactAsked = true;
      continue;
    }
    if (change.kind == HistoryChange::Kind::put) {
      const Result<QByteArray> line = ScreenshotHistoryFile::journalPut(change.item);
      if (!line) {
        logSaveFailure(line.errorMessage());
        continue;
      }
      lines += line.value();
    } else {
      lines += ScreenshotHistoryFile::journalRemove(change.ids);
    }
    apply(change);
  }

  // With nothing new and the journal empty, the file already holds the list: a
  // fold would write the same bytes again, which takes a while for a long history.
  if (lines.isEmpty() && !wholeWriteNeeded && (!compactAsked || journalBytes == 0)) return;
  const bool whole = wholeWriteNeeded || compactAsked || fileBytes < kWholeFileBelowBytes ||
                     journalBytes + lines.size() > fileBytes / kJournalShare;
  if (whole) {
    writeWhole();
    return;
  }
  if (const auto appended = ScreenshotHistoryFile::appendToJournal(paths.journal, lines); !appended) {
    logSaveFailure(appended.errorMessage());
    // The journal may hold part of a line now; the next write puts the whole list down instead.
    wholeWriteNeeded = true;
    journalStamp = ScreenshotHistoryFile::stampOf(paths.journal);
    return;
  }
  journalBytes += lines.size();
  journalStamp = ScreenshotHistoryFile::stampOf(paths.journal);
  unwrittenPuts.clear();
  unwrittenRemovals.clear();
}

void ScreenshotHistoryWriter::Shared::drain() {
  for (;;) {
    std::vector<HistoryChange> batch;
    {
      std::lock_guard guard(mutex);
      if (pending.empty()) {
        running = false;
        idle.notify_all();
        return;
      }
      batch.swap(pending);
    }
    process(batch);
    for (const HistoryChange &change : batch)
      if (change.done) change.done();
  }
}

ScreenshotHistoryWriter::ScreenshotHistoryWriter(Paths paths, Callbacks callbacks)
    : d(std::make_unique<Shared>()), m_pool(std::make_unique<QThreadPool>()) {
  d->paths = std::move(paths);
  d->callbacks = std::move(callbacks);
  m_pool->setMaxThreadCount(1);
}

ScreenshotHistoryWriter::~ScreenshotHistoryWriter() { waitUntilWritten(); }

void ScreenshotHistoryWriter::start(QList<ScreenshotHistoryItem> records, ScreenshotHistoryFile::Stamp file,
                                    ScreenshotHistoryFile::Stamp journal, bool journalFound, bool moveFileAside,
                                    QJsonArray undecodable) {
  {
    std::lock_guard guard(d->mutex);
    d->records = std::move(records);
    d->fileStamp = file;
    d->journalStamp = journal;
    d->fileBytes = file.exists ? file.size : 0;
    d->journalBytes = journal.exists ? journal.size : 0;
    d->moveFileAside = moveFileAside;
    d->undecodable = std::move(undecodable);
    d->keptAsideToReport = moveFileAside || !d->undecodable.isEmpty();
    // What must be kept aside is, before the file is rewritten.
    d->wholeWriteNeeded = d->keptAsideToReport;
  }
  // Readers that know no journal see its changes from now on.
  if (journalFound) compact();
}

void ScreenshotHistoryWriter::Shared::handOver(HistoryChange change, QThreadPool &pool) {
  std::lock_guard guard(mutex);
  pending.push_back(std::move(change));
  if (running) return;
  running = true;
  pool.start([this] { drain(); });
}

void ScreenshotHistoryWriter::put(const ScreenshotHistoryItem &item, const QStringList &syncFirst) {
  d->handOver(HistoryChange{HistoryChange::Kind::put, item, {}, syncFirst, {}}, *m_pool);
}

void ScreenshotHistoryWriter::remove(const QSet<QUuid> &ids) {
  d->handOver(HistoryChange{HistoryChange::Kind::remove, {}, ids, {}, {}}, *m_pool);
}

void ScreenshotHistoryWriter::compact(std::function<void()> done) {
  d->handOver(HistoryChange{HistoryChange::Kind::compact, {}, {}, {}, std::move(done)}, *m_pool);
}

void ScreenshotHistoryWriter::waitUntilWritten() {
  std::unique_lock guard(d->mutex);
  d->idle.wait(guard, [this] { return !d->running && d->pending.empty(); });
}
