#include "ScreenshotHistoryFile.h"

#include "platform/AtomicFile.h"
#include "platform/JsonCoding.h"
#include "platform/BoundedFileReader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ScreenshotHistoryFile {

namespace {

const QString kPut = QStringLiteral("put");
const QString kRemove = QStringLiteral("remove");

std::optional<QJsonArray> readArray(const QString &path, bool *exists) {
  // A file that is no history (a pipe, a link elsewhere, a huge file) is
  // unreadable: the store keeps it aside before it writes.
  const auto bytes = BoundedFileReader::read(path, kMaximumBytes);
  *exists = bytes || bytes.error().kind<BoundedFileReader::Error>() != BoundedFileReader::Error::missing ||
            QFileInfo(path).isSymLink();
  if (!bytes) return std::nullopt;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
  return document.array();
}

// The list under replay: the file's records in their slots, records new to it
// in the order they came; removal empties a slot.
class Replay {
public:
  explicit Replay(QList<ScreenshotHistoryItem> items) {
    m_slots.reserve(size_t(items.size()));
    for (ScreenshotHistoryItem &item : items) {
      m_where.insert(item.id, Where{false, m_slots.size()});
      m_slots.emplace_back(std::move(item));
    }
  }
  void put(ScreenshotHistoryItem item) {
    const auto found = m_where.constFind(item.id);
    if (found != m_where.constEnd()) {
      (found->added ? m_added : m_slots)[found->index] = std::move(item);
      return;
    }
    m_where.insert(item.id, Where{true, m_added.size()});
    m_added.emplace_back(std::move(item));
  }
  void remove(const QUuid &id) {
    const auto found = m_where.constFind(id);
    if (found == m_where.constEnd()) return;
    (found->added ? m_added : m_slots)[found->index].reset();
    m_where.erase(found);
  }
  QList<ScreenshotHistoryItem> result() && {
    QList<ScreenshotHistoryItem> items;
    items.reserve(qsizetype(m_where.size()));
    for (auto it = m_added.rbegin(); it != m_added.rend(); ++it)
      if (*it) items.append(std::move(**it));
    for (auto &slot : m_slots)
      if (slot) items.append(std::move(*slot));
    return items;
  }

private:
  struct Where {
    bool added;
    size_t index;
  };
  std::vector<std::optional<ScreenshotHistoryItem>> m_slots;
  std::vector<std::optional<ScreenshotHistoryItem>> m_added;
  QHash<QUuid, Where> m_where;
};

// Applies the journal's lines; false when it held none.
bool replayJournal(const QString &journalPath, QList<ScreenshotHistoryItem> &items, QJsonArray &undecodable) {
  const auto read = BoundedFileReader::read(journalPath, kMaximumBytes);
  if (!read || read->isEmpty()) return false;
  const QByteArray &bytes = *read;
  Replay replay(std::move(items));
  bool applied = false;
  for (const QByteArray &line : bytes.split('\n')) {
    if (line.trimmed().isEmpty()) continue;
    // A line cut off by a crash (or anything else that is not one of ours) is skipped.
    const QJsonObject change = QJsonDocument::fromJson(line).object();
    if (change.contains(kPut)) {
      if (auto item = ScreenshotHistoryItem::fromJson(change.value(kPut))) {
        replay.put(std::move(*item));
        applied = true;
      } else {
        undecodable.append(change.value(kPut));
      }
    } else if (change.value(kRemove).isArray()) {
      for (const QJsonValue &id : change.value(kRemove).toArray())
        if (const auto uuid = JsonCoding::uuid(id)) replay.remove(*uuid);
      applied = true;
    }
  }
  items = std::move(replay).result();
  return applied;
}

}  // namespace

Contents read(const QString &path, const QString &journalPath) {
  Contents contents;
  bool exists = false;
  const auto array = readArray(path, &exists);
  if (array) {
    contents.state = Contents::State::read;
    for (const QJsonValue &record : *array) {
      if (auto item = ScreenshotHistoryItem::fromJson(record))
        contents.items.append(std::move(*item));
      else
        contents.undecodable.append(record);
    }
  } else {
    contents.state = exists ? Contents::State::unreadable : Contents::State::missing;
  }
  if (!journalPath.isEmpty()) contents.journalApplied = replayJournal(journalPath, contents.items, contents.undecodable);
  return contents;
}

void sortNewestFirst(QList<ScreenshotHistoryItem> &items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const ScreenshotHistoryItem &a, const ScreenshotHistoryItem &b) { return a.createdAt > b.createdAt; });
}

QList<ScreenshotHistoryItem> loadable(QList<ScreenshotHistoryItem> items, const QString &historyDirectory,
                                      const ScreenshotHistoryRecordings &recordings) {
  items.removeIf([&](const ScreenshotHistoryItem &item) {
    return !QFileInfo::exists(item.url(historyDirectory, recordings).toLocalFile());
  });
  sortNewestFirst(items);
  return items;
}

Result<QByteArray> encode(const QList<ScreenshotHistoryItem> &items) {
  // Record by record, so that a long history never stands in memory as one
  // JSON tree beside its text.
  QByteArray bytes;
  bytes.append('[');
  for (qsizetype i = 0; i < items.size(); ++i) {
    const Result<QByteArray> record = JsonCoding::encode(items[i].toJson());
    if (!record) return record.error();
    if (i > 0) bytes.append(',');
    bytes.append(record.value());
  }
  bytes.append(']');
  return bytes;
}

Result<void> write(const QString &path, const QList<ScreenshotHistoryItem> &items) {
  const Result<QByteArray> bytes = encode(items);
  if (!bytes) return bytes.error();
  return AtomicFile::write(path, bytes.value());
}

Result<QByteArray> journalPut(const ScreenshotHistoryItem &item) {
  Result<QByteArray> line = JsonCoding::encode(QJsonObject{{kPut, item.toJson()}});
  if (!line) return line;
  return QByteArray(line.value() + '\n');
}

QByteArray journalRemove(const QSet<QUuid> &ids) {
  QJsonArray list;
  for (const QUuid &id : ids) list.append(JsonCoding::uuidString(id));
  return QJsonDocument(QJsonObject{{kRemove, list}}).toJson(QJsonDocument::Compact) + '\n';
}

Result<void> appendToJournal(const QString &journalPath, const QByteArray &lines) {
  const auto failed = [&](int error) {
    return Result<void>::failure(QStringLiteral("Could not write %1: %2").arg(journalPath, QString::fromLocal8Bit(std::strerror(error))));
  };
  const int fd = ::open(QFile::encodeName(journalPath).constData(),
                        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) return failed(errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return failed(EINVAL);
  }
  const char *data = lines.constData();
  qint64 left = lines.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, size_t(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      ::close(fd);
      return failed(error);
    }
    data += n;
    left -= n;
  }
  if (::fdatasync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    return failed(error);
  }
  if (::close(fd) != 0) return failed(errno);
  return Result<void>::success();
}

Stamp stampOf(const QString &path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return {};
  return Stamp{true, quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
               qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

Result<void> keepAside(const QString &recoveryPath, const QJsonArray &records) {
  bool exists = false;
  auto kept = readArray(recoveryPath, &exists);
  if (!kept) {
    if (exists && JsonCoding::moveAside(recoveryPath).isEmpty())
      return Result<void>::failure(QStringLiteral("The recovery file %1 cannot be read or moved aside").arg(recoveryPath));
    kept = QJsonArray();
  }
  bool changed = false;
  for (const QJsonValue &record : records) {
    if (kept->contains(record)) continue;
    kept->append(record);
    changed = true;
  }
  if (!changed) return Result<void>::success();
  return JsonCoding::writeDocumentAtomically(recoveryPath, *kept);
}

}  // namespace ScreenshotHistoryFile
