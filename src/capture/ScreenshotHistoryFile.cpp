#include "ScreenshotHistoryFile.h"

#include "platform/JsonCoding.h"
#include "platform/BoundedFileReader.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>

namespace ScreenshotHistoryFile {

namespace {

std::optional<QJsonArray> readArray(const QString &path, bool *exists) {
  *exists = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
  // A file that is no history (a pipe, a link elsewhere, a huge file) is
  // unreadable: the store keeps it aside before it writes.
  const auto bytes = BoundedFileReader::read(path, kMaximumBytes);
  if (!bytes) return std::nullopt;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
  return document.array();
}

}  // namespace

Contents read(const QString &path) {
  Contents contents;
  bool exists = false;
  const auto array = readArray(path, &exists);
  if (!array) {
    contents.state = exists ? Contents::State::unreadable : Contents::State::missing;
    return contents;
  }
  contents.state = Contents::State::read;
  for (const QJsonValue &record : *array) {
    if (auto item = ScreenshotHistoryItem::fromJson(record))
      contents.items.append(std::move(*item));
    else
      contents.undecodable.append(record);
  }
  return contents;
}

QList<ScreenshotHistoryItem> loadable(QList<ScreenshotHistoryItem> items, const QString &historyDirectory) {
  items.removeIf([&](const ScreenshotHistoryItem &item) {
    return !QFileInfo::exists(item.url(historyDirectory).toLocalFile());
  });
  std::stable_sort(items.begin(), items.end(),
                   [](const ScreenshotHistoryItem &a, const ScreenshotHistoryItem &b) { return a.createdAt > b.createdAt; });
  return items;
}

Result<void> write(const QString &path, const QList<ScreenshotHistoryItem> &items) {
  QJsonArray array;
  for (const ScreenshotHistoryItem &item : items) array.append(item.toJson());
  return JsonCoding::writeDocumentAtomically(path, array);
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
