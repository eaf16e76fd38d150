#include "CaptureLibraryScanner.h"

#include "recording/CaptureManifest.h"
#include "recording/RecordingProjectMetadata.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <sys/stat.h>

#include <map>

namespace CaptureLibraryScanner {

namespace {

bool scanCancelled(const std::atomic<bool> *cancelled) { return cancelled && cancelled->load(); }

std::optional<QJsonObject> readJsonObject(const QString &path) {
  const auto bytes = CaptureManifest::readFile(path);
  if (!bytes) return std::nullopt;
  return CaptureManifest::decodeDocument(*bytes);
}

// What the library reads of "capture.json": the store's manifest and its source.
struct ScanManifest {
  CaptureManifest manifest;
  std::optional<CaptureSource> source;
};

std::optional<ScanManifest> readManifest(const QString &folder) {
  const QString path = folder + QStringLiteral("/capture.json");
  const auto manifest = CaptureManifest::read(path);
  if (!manifest) return std::nullopt;
  ScanManifest result{*manifest, std::nullopt};
  if (const auto object = readJsonObject(path)) {
    const QJsonObject source = object->value(QStringLiteral("source")).toObject();
    if (source.value(QStringLiteral("appName")).isString()) {
      CaptureSource value;
      value.appName = source.value(QStringLiteral("appName")).toString();
      if (source.value(QStringLiteral("bundleIdentifier")).isString())
        value.bundleIdentifier = source.value(QStringLiteral("bundleIdentifier")).toString();
      if (source.value(QStringLiteral("windowTitle")).isString())
        value.windowTitle = source.value(QStringLiteral("windowTitle")).toString();
      result.source = value;
    }
  }
  return result;
}

// A file's date and size from one stat. The date stays in UTC: a local date
// takes the process's time-zone lock for every file, and a scan preempted
// while holding it stalls any GUI-thread use of the local time or of qgetenv.
struct FileStatus {
  QDateTime modified;
  qint64 byteCount = 0;
};

std::optional<FileStatus> fileStatus(const QString &path) {
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) != 0) return std::nullopt;
  const qint64 milliseconds = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
  return FileStatus{QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC), qint64(status.st_blocks) * 512};
}

std::optional<QDateTime> modificationDate(const QString &path) {
  if (const auto status = fileStatus(path)) return status->modified;
  return std::nullopt;
}

bool isRecordingFolder(const QString &path) {
  return QFileInfo(path).suffix() == QLatin1String("glimmora-rec") && QFileInfo::exists(path + QStringLiteral("/screen.mov"));
}

CaptureLibraryItem recordingItem(const RecordingSession &session,
                                 const std::vector<const CaptureLibraryHistorySnapshot *> &group) {
  const QString folder = session.directoryURL.toLocalFile();
  const CaptureLibraryHistorySnapshot *first = group.empty() ? nullptr : group.front();
  const auto manifest = readManifest(folder);
  CaptureLibraryItem item;
  // Named by the path it is listed under, as the index has stored it.
  item.id = QStringLiteral("recording:") + recordingKey(folder);
  for (const CaptureLibraryHistorySnapshot *snapshot : group) item.historyIDs.insert(snapshot->id);
  item.name = recordingDisplayName(session);
  item.fileURL = session.existingFinalURL().value_or(session.screenURL());
  item.session = session;
  if (manifest && manifest->manifest.createdAt.isValid()) item.createdAt = manifest->manifest.createdAt;
  else if (first) item.createdAt = first->createdAt;
  else if (const QDateTime birth = QFileInfo(folder).birthTime(); birth.isValid()) item.createdAt = birth;
  else item.createdAt = QDateTime::fromSecsSinceEpoch(-62135596800LL, Qt::UTC);  // the distant past

  std::optional<QDateTime> latest;
  const QString media = item.fileURL.toLocalFile();
  const QStringList datedFiles{folder + QStringLiteral("/edit.json"), folder + QStringLiteral("/edit.draft.json"),
                              folder + QStringLiteral("/project.json"), media};
  for (const QString &path : datedFiles)
    if (const auto date = modificationDate(path); date && (!latest || *date > *latest)) latest = date;
  item.modifiedAt = latest ? *latest : (first ? first->modifiedAt : item.createdAt);

  item.pixelWidth = manifest ? manifest->manifest.pixelWidth : (first ? first->width : 0);
  item.pixelHeight = manifest ? manifest->manifest.pixelHeight : (first ? first->height : 0);
  if (manifest) item.duration = manifest->manifest.duration;
  else if (first) item.duration = first->duration;
  item.isVideo = true;
  item.hasEdits = QFileInfo::exists(folder + QStringLiteral("/edit.json"));
  item.hasDraft = recordingHasUnsavedDraft(session);
  if (manifest && manifest->source) item.source = manifest->source;
  else
    for (const CaptureLibraryHistorySnapshot *snapshot : group)
      if (snapshot->source) {
        item.source = snapshot->source;
        break;
      }
  item.thumbnailKey = media + QLatin1Char(':') + keySeconds(item.modifiedAt);
  item.byteCount = fileSize(media);
  return item;
}

CaptureLibraryItem historyItem(const CaptureLibraryHistorySnapshot &snapshot, const QString &path, const FileStatus &file) {
  const QDateTime &fileDate = file.modified;
  CaptureLibraryItem item;
  item.id = snapshot.id.toString(QUuid::WithoutBraces).toUpper();
  item.historyIDs = {snapshot.id};
  item.name = snapshot.name;
  item.fileURL = QUrl::fromLocalFile(path);
  item.createdAt = snapshot.createdAt;
  item.modifiedAt = fileDate > snapshot.modifiedAt ? fileDate : snapshot.modifiedAt;
  item.pixelWidth = snapshot.width;
  item.pixelHeight = snapshot.height;
  item.duration = snapshot.duration;
  item.isVideo = snapshot.isVideo;
  item.hasEdits = snapshot.hasEdits;
  item.source = snapshot.source;
  item.capturedText = snapshot.capturedText;
  item.pageURL = snapshot.pageURL;
  item.thumbnailKey = path + QLatin1Char(':') + keySeconds(fileDate);
  item.byteCount = file.byteCount;
  return item;
}

}  // namespace

QString recordingKey(const QString &path) {
  QString clean = QDir::cleanPath(QDir(path).absolutePath());
  while (clean.size() > 1 && clean.endsWith(QLatin1Char('/'))) clean.chop(1);
  return clean;
}

QString recordingIdentity(const QString &path) {
  const QString key = recordingKey(path);
  const QString canonical = QFileInfo(key).canonicalFilePath();
  return canonical.isEmpty() ? key : canonical;
}

QString keySeconds(const QDateTime &date) {
  const double seconds = double(date.toMSecsSinceEpoch()) / 1000.0;
  QString text = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
  if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
  return text;
}

QString recordingDisplayName(const RecordingSession &session) {
  const QString folder = session.directoryURL.toLocalFile();
  if (const auto project = readJsonObject(folder + QStringLiteral("/project.json"))) {
    const QString name = RecordingProjectMetadata::shownName(project->value(QStringLiteral("displayName")).toString());
    if (!name.isEmpty()) return name;
  }
  return QFileInfo(folder).completeBaseName();
}

bool recordingHasUnsavedDraft(const RecordingSession &session) {
  const QString folder = session.directoryURL.toLocalFile();
  const auto draft = readJsonObject(folder + QStringLiteral("/edit.draft.json"));
  if (!draft) return false;
  const auto saved = readJsonObject(folder + QStringLiteral("/edit.json"));
  return !saved || *saved != *draft;
}

qint64 fileSize(const QString &path) {
  const auto status = fileStatus(path);
  return status ? status->byteCount : 0;
}

qint64 sizeOnDisk(const QString &path, const std::atomic<bool> *cancelled) {
  const QFileInfo info(path);
  if (!info.exists()) return 0;
  if (!info.isDir()) return fileSize(path);
  qint64 total = 0;
  QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    if (scanCancelled(cancelled)) return total;
    total += fileSize(it.next());
  }
  return total;
}

CaptureLibraryScan scan(const CaptureLibraryHistory &history, const QString &historyDirectory, const QString &recordingsDirectory,
                        const std::optional<QString> &excludingSessionPath, const std::atomic<bool> *cancelled) {
  CaptureLibraryScan result;
  result.complete = history.complete;

  // Groups by recording identity, in order of first appearance, records in
  // history order: records that spell one folder differently (through a
  // link) are one recording, found at the first record's path.
  std::vector<QString> groupOrder;
  QHash<QString, std::vector<const CaptureLibraryHistorySnapshot *>> groups;
  QHash<QString, QString> groupPaths;
  for (const CaptureLibraryHistorySnapshot &snapshot : history.records) {
    if (!snapshot.sessionPath) continue;
    const QString identity = recordingIdentity(*snapshot.sessionPath);
    auto &group = groups[identity];
    if (group.empty()) {
      groupOrder.push_back(identity);
      groupPaths.insert(identity, recordingKey(*snapshot.sessionPath));
    }
    group.push_back(&snapshot);
  }

  std::map<QString, RecordingSession> sessions;
  const QDir recordings(recordingsDirectory);
  if (recordings.exists()) {
    const QFileInfoList entries = recordings.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (entries.isEmpty() && !QFileInfo(recordingsDirectory).isReadable()) result.complete = false;
    for (const QFileInfo &entry : entries) {
      if (entry.suffix() != QLatin1String("glimmora-rec") || !QFileInfo::exists(entry.filePath() + QStringLiteral("/screen.mov")))
        continue;
      sessions.try_emplace(recordingIdentity(entry.filePath()), RecordingSession{QUrl::fromLocalFile(entry.filePath())});
    }
  }
  // A folder of the Recordings folder keeps the path it is listed under there.
  for (const QString &identity : groupOrder) {
    const QString path = groupPaths.value(identity);
    if (isRecordingFolder(path)) sessions.try_emplace(identity, RecordingSession{QUrl::fromLocalFile(path)});
  }

  const std::vector<const CaptureLibraryHistorySnapshot *> noRecords;
  const std::optional<QString> excluded =
      excludingSessionPath ? std::optional(recordingIdentity(*excludingSessionPath)) : std::nullopt;
  for (const auto &[identity, session] : sessions) {
    if (scanCancelled(cancelled)) return {};
    if (excluded && *excluded == identity) continue;
    const auto group = groups.constFind(identity);
    result.items.push_back(recordingItem(session, group == groups.constEnd() ? noRecords : *group));
  }

  const QFileInfo historyFolder(historyDirectory);
  bool historyFolderReadable = historyFolder.isDir() && historyFolder.isReadable() && historyFolder.isExecutable();
  for (const CaptureLibraryHistorySnapshot &snapshot : history.records) {
    if (snapshot.sessionPath) continue;
    if (scanCancelled(cancelled)) return {};
    const QString path = historyDirectory + QLatin1Char('/') + snapshot.fileName;
    const auto file = fileStatus(path);
    if (!file) {
      // A record whose folder cannot be read is not known to be gone.
      if (!historyFolderReadable) result.complete = false;
      continue;
    }
    result.items.push_back(historyItem(snapshot, path, *file));
  }
  return result;
}

}  // namespace CaptureLibraryScanner
