#include "ScreenshotHistoryStore.h"

#include "capture/AnnotationCommit.h"
#include "capture/CapturedText.h"
#include "capture/ScreenshotFileNaming.h"
#include "capture/ScreenshotHistoryFile.h"
#include "capture/ScreenshotImageLoader.h"
#include "platform/AppPaths.h"
#include "platform/JsonCoding.h"
#include "capture/CaptureLog.h"
#include "platform/MovieInfo.h"
#include "recording/CaptureManifest.h"
#include "recording/RecordingProjectStore.h"
#include "recording/RecordingSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kDisplayNameLimit = 60;
constexpr int kMaxNumberedName = 10000;

QString standardizedPath(const QUrl &url) {
  const QString path = url.toLocalFile();
  if (path.isEmpty()) return {};
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}


// Reserves a new, empty file exclusively. Fails with `exists` set when
// something is already at the path.
bool reserve(const QString &path, bool *exists, QString *error) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return true;
  const QFileInfo info(path);
  *exists = info.exists() || info.isSymLink();
  if (error) *error = file.errorString();
  return false;
}

// Picks and reserves the name of a new still: "Glimmora_<stamp>.<ext>", then
// "Glimmora_<stamp>-<n>.<ext>", then a UUID name.
std::optional<QString> reserveNewStill(const QString &folder, const QString &extension, QString *error) {
  const QString stamp = ScreenshotFileNaming::timestamp(QDateTime::currentDateTime());
  const QString dotted = QLatin1Char('.') + extension;
  for (int n = 0; n <= kMaxNumberedName; ++n) {
    const QString name = n == 0 ? QStringLiteral("Glimmora_") + stamp + dotted
                                : QStringLiteral("Glimmora_%1-%2%3").arg(stamp).arg(n).arg(dotted);
    const QString path = QDir(folder).filePath(name);
    bool exists = false;
    if (reserve(path, &exists, error)) return path;
    if (!exists) return std::nullopt;
  }
  const QString path = QDir(folder).filePath(QStringLiteral("Glimmora_") + JsonCoding::uuidString(QUuid::createUuid()) + dotted);
  bool exists = false;
  if (reserve(path, &exists, error)) return path;
  return std::nullopt;
}

bool copyInto(const QString &source, const QString &destination, QString *error) {
  QFile in(source);
  QFile out(destination);
  if (!in.open(QIODevice::ReadOnly)) {
    *error = in.errorString();
    return false;
  }
  if (!out.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Truncate)) {
    *error = out.errorString();
    return false;
  }
  QByteArray chunk;
  while (!(chunk = in.read(1 << 20)).isEmpty()) {
    if (out.write(chunk) != chunk.size()) {
      *error = out.errorString();
      return false;
    }
  }
  if (in.error() != QFileDevice::NoError) {
    *error = in.errorString();
    return false;
  }
  if (!out.flush()) {
    *error = out.errorString();
    return false;
  }
  return true;
}

QSize storedImageSize(const QUrl &file) { return ScreenshotImageLoader::imageSize(file).value_or(QSize(0, 0)); }

}  // namespace

ScreenshotHistoryStore &ScreenshotHistoryStore::shared() {
  static ScreenshotHistoryStore *instance = new ScreenshotHistoryStore(applicationSupportDirectory());
  return *instance;
}

ScreenshotHistoryStore::ScreenshotHistoryStore(QString rootDirectory, QObject *parent)
    : QObject(parent), m_root(std::move(rootDirectory)) {
  load();
}

QString ScreenshotHistoryStore::applicationSupportDirectory() { return AppPaths::applicationSupportDirectory(); }

QUrl ScreenshotHistoryStore::baseImageURL(const QUrl &displayURL) {
  const QFileInfo info(displayURL.toLocalFile());
  const QString name = info.fileName();
  const QString extension = ScreenshotFileNaming::pathExtension(name);
  const QString stem = ScreenshotFileNaming::deletingPathExtension(name);
  QString baseName = stem + QStringLiteral(".base");
  if (!extension.isEmpty()) baseName += QLatin1Char('.') + extension;
  return QUrl::fromLocalFile(QDir(info.path()).filePath(baseName));
}

QUrl ScreenshotHistoryStore::sidecarURL(const QUrl &displayURL) {
  return QUrl::fromLocalFile(displayURL.toLocalFile() + QStringLiteral(".glimmora"));
}

QString ScreenshotHistoryStore::historyDirectory() const { return m_root + QStringLiteral("/History"); }
QString ScreenshotHistoryStore::historyFilePath() const { return m_root + QStringLiteral("/history.json"); }
QString ScreenshotHistoryStore::recoveryFilePath() const { return m_root + QStringLiteral("/history.recovery.json"); }
QString ScreenshotHistoryStore::recordingsDirectory() const { return m_root + QStringLiteral("/Recordings"); }

QUrl ScreenshotHistoryStore::url(const ScreenshotHistoryItem &item) const { return item.url(historyDirectory()); }

bool ScreenshotHistoryStore::isInHistory(const QUrl &file) const {
  return file.isLocalFile() && AppPaths::isInside(file.toLocalFile(), historyDirectory());
}

void ScreenshotHistoryStore::setItems(QList<ScreenshotHistoryItem> items) {
  if (items == m_items) return;
  m_items = std::move(items);
  Q_EMIT itemsChanged();
}

void ScreenshotHistoryStore::save() {
  const QString path = historyFilePath();
  QString error;
  if (!QDir().mkpath(m_root)) {
    logPlain(lcCapture, QStringLiteral("Failed to save screenshot history: cannot create ") + m_root);
    return;
  }
  // What could not be read is kept before the file is replaced.
  if (m_fileNeedsSettingAside) {
    const bool present = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    if (present && JsonCoding::moveAside(path).isEmpty()) {
      logPlain(lcCapture, QStringLiteral("Failed to save screenshot history: the unreadable file %1 could not be moved aside").arg(path));
      return;
    }
    m_fileNeedsSettingAside = false;
  }
  if (!m_undecodableRecords.isEmpty()) {
    if (const auto kept = ScreenshotHistoryFile::keepAside(recoveryFilePath(), m_undecodableRecords); !kept) {
      logPlain(lcCapture, QStringLiteral("Failed to save screenshot history: ") + kept.errorMessage());
      return;
    }
    m_undecodableRecords = QJsonArray();
  }
  if (const auto written = ScreenshotHistoryFile::write(path, m_items); !written)
    logPlain(lcCapture, QStringLiteral("Failed to save screenshot history: ") + written.errorMessage());
}

void ScreenshotHistoryStore::load() {
  ScreenshotHistoryFile::Contents contents = ScreenshotHistoryFile::read(historyFilePath());
  m_fileNeedsSettingAside = contents.state == ScreenshotHistoryFile::Contents::State::unreadable;
  m_undecodableRecords = contents.undecodable;
  if (!m_undecodableRecords.isEmpty())
    logPlain(lcCapture, QStringLiteral("Screenshot history: %1 record(s) could not be read; they are kept in %2")
                 .arg(m_undecodableRecords.size())
                 .arg(recoveryFilePath()));
  setItems(ScreenshotHistoryFile::loadable(std::move(contents.items), historyDirectory()));
}

qsizetype ScreenshotHistoryStore::indexOfFile(const QUrl &file) const {
  const QString wanted = standardizedPath(file);
  if (wanted.isEmpty()) return -1;
  for (qsizetype i = 0; i < m_items.size(); ++i)
    if (standardizedPath(url(m_items[i])) == wanted) return i;
  return -1;
}

qsizetype ScreenshotHistoryStore::indexOfFileName(const QString &fileName) const {
  for (qsizetype i = 0; i < m_items.size(); ++i)
    if (m_items[i].fileName == fileName) return i;
  return -1;
}

QUrl ScreenshotHistoryStore::importScreenshot(const QUrl &file, const std::optional<CaptureSource> &source,
                                              const std::optional<QString> &capturedText) {
  const QString sourcePath = file.toLocalFile();
  const auto fail = [&](const QString &reason) {
    logPlain(lcCapture, QStringLiteral("Failed to import screenshot into history: ") + reason);
    return file;
  };
  if (sourcePath.isEmpty()) return fail(QStringLiteral("not a local file: ") + file.toString());
  if (!QDir().mkpath(historyDirectory())) return fail(QStringLiteral("cannot create ") + historyDirectory());

  QString extension = ScreenshotFileNaming::pathExtension(QFileInfo(sourcePath).fileName());
  if (extension.isEmpty()) extension = QStringLiteral("png");
  QString error;
  const auto destination = reserveNewStill(historyDirectory(), extension, &error);
  if (!destination) return fail(error);
  if (!copyInto(sourcePath, *destination, &error)) {
    QFile::remove(*destination);
    return fail(error);
  }
  const QUrl stored = QUrl::fromLocalFile(*destination);

  ScreenshotHistoryItem item;
  item.id = QUuid::createUuid();
  item.createdAt = QDateTime::currentDateTimeUtc();
  item.updatedAt = QDateTime::currentDateTimeUtc();
  item.fileName = QFileInfo(*destination).fileName();
  const QSize size = storedImageSize(stored);
  item.pixelWidth = size.width();
  item.pixelHeight = size.height();
  item.kind = PreviewMediaKind::image;
  if (capturedText) item.displayName = CapturedText::summary(*capturedText, kDisplayNameLimit);
  item.source = source;
  item.capturedText = capturedText;

  QList<ScreenshotHistoryItem> items = m_items;
  items.prepend(std::move(item));
  setItems(std::move(items));
  save();

  // A capture handed over from our private temporary folder is ours to remove.
  const QString temporary = AppPaths::temporaryDirectory();
  if (!temporary.isEmpty() && AppPaths::isInside(sourcePath, temporary)) QFile::remove(sourcePath);
  return stored;
}

QUrl ScreenshotHistoryStore::importRecordingSession(const RecordingSession &session) {
  const QString path = standardizedPath(session.directoryURL);
  const RecordingSession project{QUrl::fromLocalFile(path)};
  for (const ScreenshotHistoryItem &item : std::as_const(m_items))
    if (item.recordingSessionPath == path) return url(item);
  if (!RecordingSession::isSessionDirectory(project.directoryURL)) return project.screenURL();

  const auto manifest = CaptureManifest::read(QDir(path).filePath(QStringLiteral("capture.json")));
  ScreenshotHistoryItem item;
  item.id = QUuid::createUuid();
  if (manifest && manifest->pixelWidth > 0 && manifest->pixelHeight > 0 && manifest->duration > 0) {
    item.pixelWidth = manifest->pixelWidth;
    item.pixelHeight = manifest->pixelHeight;
    item.duration = manifest->duration;
    item.createdAt = manifest->createdAt.toUTC();
  } else {
    const MovieInfo movie = MovieInfo::probe(project.screenURL().toLocalFile());
    const QSize size = movie.videoSize.value_or(QSize(0, 0));
    item.pixelWidth = size.width();
    item.pixelHeight = size.height();
    item.duration = movie.durationSeconds;
    item.createdAt = manifest ? manifest->createdAt.toUTC() : QDateTime::currentDateTimeUtc();
  }
  item.updatedAt = QDateTime::currentDateTimeUtc();
  item.fileName = ScreenshotFileNaming::deletingPathExtension(QFileInfo(path).fileName()) + QStringLiteral(".mov");
  item.kind = PreviewMediaKind::video;
  item.recordingSessionPath = path;

  QList<ScreenshotHistoryItem> items = m_items;
  items.prepend(std::move(item));
  setItems(std::move(items));
  save();
  return project.existingFinalURL().value_or(project.screenURL());
}

void ScreenshotHistoryStore::setPageURL(const QUrl &file, const QString &pageURL) {
  const qsizetype index = indexOfFile(file);
  if (index < 0) return;
  QList<ScreenshotHistoryItem> items = m_items;
  items[index].pageURL = pageURL;
  setItems(std::move(items));
  save();
}

void ScreenshotHistoryStore::rename(const QUuid &id, const QString &name) {
  const auto it = std::find_if(m_items.cbegin(), m_items.cend(), [&](const auto &item) { return item.id == id; });
  if (it == m_items.cend()) return;
  QList<ScreenshotHistoryItem> items = m_items;
  ScreenshotHistoryItem &item = items[it - m_items.cbegin()];
  const QString trimmed = name.trimmed();
  item.displayName = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
  item.updatedAt = QDateTime::currentDateTimeUtc();
  setItems(std::move(items));
  save();
}

bool ScreenshotHistoryStore::deleteItem(const QUrl &file) {
  const qsizetype index = indexOfFile(file);
  if (index < 0) return false;
  deleteItem(ScreenshotHistoryItem(m_items[index]));
  return true;
}

void ScreenshotHistoryStore::removeFiles(const ScreenshotHistoryItem &item) {
  const auto removeFile = [](const QString &path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return;
    QFile file(path);
    if (!file.remove()) logPlain(lcCapture, QStringLiteral("Failed to delete history file: ") + path + QStringLiteral(": ") + file.errorString());
  };

  if (item.recordingSessionPath && RecordingSession::isSessionDirectory(QUrl::fromLocalFile(*item.recordingSessionPath))) {
    const QString folder = QDir::cleanPath(*item.recordingSessionPath);
    // A record names its folder by a path read from the history file: only a
    // project inside our own Recordings folder is ever removed.
    if (!AppPaths::isInside(folder, recordingsDirectory())) {
      logPlain(lcCapture, QStringLiteral("Failed to delete history file: ") + folder +
               QStringLiteral(" is not inside the Recordings folder; it is left in place"));
      return;
    }
    if (QFileInfo(folder).isSymLink()) {
      removeFile(folder);
      return;
    }
    if (!QDir(folder).removeRecursively())
      logPlain(lcCapture, QStringLiteral("Failed to delete history file: ") + folder + QStringLiteral(" could not be removed completely"));
    return;
  }
  const QUrl display = url(item);
  if (!isInHistory(display)) return;
  for (const QUrl &file : {display, baseImageURL(display), sidecarURL(display)}) removeFile(file.toLocalFile());
}

void ScreenshotHistoryStore::deleteItem(const ScreenshotHistoryItem &item) {
  removeFiles(item);
  QList<ScreenshotHistoryItem> items = m_items;
  items.removeIf([&](const ScreenshotHistoryItem &candidate) { return candidate.id == item.id; });
  setItems(std::move(items));
  save();
  if (item.recordingSessionPath) RecordingProjectStore::shared().reload();
}

void ScreenshotHistoryStore::deleteRecordingSession(const RecordingSession &session) {
  const QString path = standardizedPath(session.directoryURL);
  QList<ScreenshotHistoryItem> items = m_items;
  if (items.removeIf([&](const ScreenshotHistoryItem &item) { return item.recordingSessionPath == path; }) == 0) return;
  setItems(std::move(items));
  save();
}

void ScreenshotHistoryStore::removeTrashedItems(const QSet<QUuid> &ids) {
  if (ids.isEmpty()) return;
  QList<ScreenshotHistoryItem> items = m_items;
  items.removeIf([&](const ScreenshotHistoryItem &item) { return ids.contains(item.id); });
  setItems(std::move(items));
  save();
}

QUrl ScreenshotHistoryStore::editorURL(const QUrl &file) const {
  const qsizetype index = indexOfFile(file);
  return index < 0 ? file : m_items[index].editorURL(historyDirectory());
}

Result<QUrl> ScreenshotHistoryStore::commitAnnotations(const QUrl &displayURL, const QUrl &baseURL,
                                                                     const QUrl &renderedURL, const QJsonObject &document) {
  if (!isInHistory(displayURL)) {
    // An image from elsewhere is brought into the history first; the file
    // outside is never changed. The imported copy holds the unedited pixels
    // and becomes the base image.
    const QUrl imported = importScreenshot(baseURL, std::nullopt, std::nullopt);
    if (!isInHistory(imported)) return ScreenshotFileError::writeUnknown(displayURL.toLocalFile());
    return commitAnnotations(imported, imported, renderedURL, document);
  }
  const Result<void> status = AnnotationCommit::commitFiles(displayURL, baseURL, renderedURL, document);
  if (!status) return status.error();
  updateAfterEdit(displayURL, true);
  return displayURL;
}

Result<QUrl> ScreenshotHistoryStore::removeAnnotations(const QUrl &displayURL) {
  if (!isInHistory(displayURL)) return displayURL;
  const Result<void> status = AnnotationCommit::revertFiles(displayURL);
  if (!status) return status.error();
  updateAfterEdit(displayURL, false);
  return displayURL;
}

void ScreenshotHistoryStore::updateAfterEdit(const QUrl &displayURL, bool hasEdits) {
  const qsizetype index = indexOfFileName(displayURL.fileName());
  if (index < 0) return;
  QList<ScreenshotHistoryItem> items = m_items;
  ScreenshotHistoryItem &item = items[index];
  item.updatedAt = QDateTime::currentDateTimeUtc();
  const QSize size = storedImageSize(displayURL);
  item.pixelWidth = size.width();
  item.pixelHeight = size.height();
  item.hasEdits = hasEdits;
  setItems(std::move(items));
  save();
}
