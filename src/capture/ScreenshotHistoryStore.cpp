#include "ScreenshotHistoryStore.h"

#include "capture/AnnotationCommit.h"
#include "capture/CapturedText.h"
#include "capture/ScreenshotFileNaming.h"
#include "capture/ScreenshotHistoryFile.h"
#include "capture/ScreenshotHistoryImport.h"
#include "capture/ScreenshotHistoryRecordings.h"
#include "capture/ScreenshotHistoryWriter.h"
#include "platform/ScreenshotImageLoader.h"
#include "platform/AppPaths.h"
#include "platform/JsonCoding.h"
#include "capture/CaptureLog.h"
#include "media/MovieProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/FutureContinuation.h"

namespace {

constexpr int kDisplayNameLimit = 60;
// The import thread reads the history at launch, then imports a capture now
// and then: it ends this soon after its last job rather than idling for Qt's 30 s.
constexpr int kImportThreadExpiryMs = 2000;

// A capture of ours (in the private temporary folder, or kept after a failed
// import) is moved into the history; anything else is the user's and is copied.
Result<ScreenshotHistoryImport::CopiedFile> bringIntoFolder(const QString &sourcePath, const QString &folder,
                                                            bool ours, const std::atomic<bool> *cancelled) {
  if (ours) return ScreenshotHistoryImport::moveIntoFolder(sourcePath, folder, cancelled);
  return ScreenshotHistoryImport::copyIntoFolder(sourcePath, folder, cancelled);
}

bool isInsideFolder(const QString &path, const QString &folder) {
  return !folder.isEmpty() && AppPaths::isInside(path, folder);
}

QString standardizedPath(const QUrl &url) {
  const QString path = url.toLocalFile();
  if (path.isEmpty()) return {};
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}


QSize storedImageSize(const QUrl &file) { return ScreenshotImageLoader::imageSize(file).value_or(QSize(0, 0)); }

}  // namespace

// What the first read found: the file's records for the writer, and the list
// (records whose files exist, newest first).
struct ScreenshotHistoryStore::FirstLoad {
  ScreenshotHistoryFile::Stamp file;
  ScreenshotHistoryFile::Stamp journal;
  ScreenshotHistoryFile::Contents contents;
  QList<ScreenshotHistoryItem> items;
  ScreenshotHistoryRuns runs;
  QSet<QUuid> dropped;
};

struct ScreenshotHistoryStore::Loading {
  QFuture<FirstLoad> future;
};

ScreenshotHistoryStore::ScreenshotHistoryStore(QString rootDirectory, ScreenshotHistoryRecordings &recordings,
                                               QObject *parent)
    : QObject(parent), m_root(std::move(rootDirectory)), m_recordings(recordings),
      m_importPool(std::make_unique<QThreadPool>()), m_checkPool(std::make_unique<QThreadPool>()) {
  ScreenshotHistoryWriter::Callbacks callbacks;
  callbacks.merged = [this](ScreenshotHistoryMerge merge) {
    QMetaObject::invokeMethod(this, [this, merge = std::move(merge)] { applyMerge(merge); }, Qt::QueuedConnection);
  };
  callbacks.keptAside = [this] {
    QMetaObject::invokeMethod(this, [this] { m_fileReadsCompletely = true; }, Qt::QueuedConnection);
  };
  m_writer = std::make_unique<ScreenshotHistoryWriter>(
      ScreenshotHistoryWriter::Paths{historyFilePath(), journalFilePath(), recoveryFilePath(), m_root},
      std::move(callbacks));
  m_importPool->setMaxThreadCount(1);
  m_importPool->setExpiryTimeout(kImportThreadExpiryMs);
  m_checkPool->setMaxThreadCount(1);
  // Tens of thousands of records take a while to parse and to look for on the
  // disk: the first read runs on the import thread (before any import), and
  // the GUI thread goes on until the list is first used or the read is done.
  m_loading = std::make_unique<Loading>();
  m_loading->future = QtConcurrent::run(
      m_importPool.get(), [file = historyFilePath(), journal = journalFilePath(), folder = historyDirectory(),
                           &recordings = std::as_const(m_recordings)] {
        FirstLoad loaded;
        // Looked at before reading: a write by someone else after this is found at our first write.
        loaded.file = ScreenshotHistoryFile::stampOf(file);
        loaded.journal = ScreenshotHistoryFile::stampOf(journal);
        loaded.contents = ScreenshotHistoryFile::read(file, journal);
        ScreenshotHistoryFile::sortNewestFirst(loaded.contents.items);
        // The list in memory is a copy of its own (the writer keeps the file's):
        // records whose file vanished leave it now, and the file with the next write.
        loaded.items.reserve(loaded.contents.items.size());
        for (const ScreenshotHistoryItem &item : std::as_const(loaded.contents.items)) {
          if (QFileInfo::exists(item.url(folder, recordings).toLocalFile()))
            loaded.items.append(item);
          else
            loaded.dropped.insert(item.id);
        }
        // Room at the front for the captures to come, made here: without it
        // the first capture moves every record into a larger list on the GUI thread.
        if (!loaded.items.isEmpty()) {
          const ScreenshotHistoryItem newest = loaded.items.constFirst();
          loaded.items.prepend(newest);
          loaded.items.removeFirst();
        }
        loaded.runs = ScreenshotHistoryRuns(loaded.items);
        return loaded;
      });
  FutureContinuation::whenReady(m_loading->future, this, [this](const FirstLoad &) { ensureLoaded(); });
}

void ScreenshotHistoryStore::ensureLoaded() const {
  if (!m_loading) return;
  // The read began in the constructor; taking it in completes the object, so
  // readers of the list (const) may do it.
  auto *self = const_cast<ScreenshotHistoryStore *>(this);
  const std::unique_ptr<Loading> loading = std::move(self->m_loading);
  loading->future.waitForFinished();
  // A copy: workers given itemsOnWorker() may still read the result.
  self->finishFirstLoad(loading->future.result());
}

std::function<QList<ScreenshotHistoryItem>()> ScreenshotHistoryStore::itemsOnWorker() const {
  if (m_loading) return [future = m_loading->future] { return future.result().items; };
  return [runs = m_runs] { return runs.toList(); };
}

void ScreenshotHistoryStore::finishFirstLoad(FirstLoad read) {
  ScreenshotHistoryFile::Contents &contents = read.contents;
  const bool unreadable = contents.state == ScreenshotHistoryFile::Contents::State::unreadable;
  m_fileReadsCompletely = !unreadable && contents.undecodable.isEmpty();
  if (!contents.undecodable.isEmpty())
    logPlain(lcCapture, QStringLiteral("Screenshot history: %1 record(s) could not be read; they are kept in %2")
                 .arg(contents.undecodable.size())
                 .arg(recoveryFilePath()));
  m_droppedRecords.unite(read.dropped);
  m_writer->start(std::move(contents.items), read.file, read.journal, contents.journalApplied, unreadable,
                  std::move(contents.undecodable));
  setItems(std::move(read.items), std::move(read.runs));
  // Also when the read found nothing: whoever showed the list unread shows it now.
  Q_EMIT loaded();
  if (std::exchange(m_orphanSearchWaits, false)) recoverOrphanedCaptures();
}

ScreenshotHistoryStore::~ScreenshotHistoryStore() { finishPendingWork(); }

QString ScreenshotHistoryStore::keptCapturesDirectory() const {
  return AppPaths::privateCacheDirectory(m_root, kKeptCapturesFolderName);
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
QString ScreenshotHistoryStore::journalFilePath() const { return m_root + QStringLiteral("/history.journal"); }
QString ScreenshotHistoryStore::recoveryFilePath() const { return m_root + QStringLiteral("/history.recovery.json"); }
QString ScreenshotHistoryStore::recordingsDirectory() const { return m_root + QStringLiteral("/Recordings"); }

QUrl ScreenshotHistoryStore::url(const ScreenshotHistoryItem &item) const {
  return item.url(historyDirectory(), m_recordings);
}

bool ScreenshotHistoryStore::isInHistory(const QUrl &file) const {
  return file.isLocalFile() && AppPaths::isInside(file.toLocalFile(), historyDirectory());
}

void ScreenshotHistoryStore::setItems(QList<ScreenshotHistoryItem> items, ScreenshotHistoryRuns runs) {
  if (items == m_items) return;
  m_items = std::move(items);
  m_runs = std::move(runs);
  Q_EMIT itemsChanged();
}

// Changes are made in place and handed to the writer one by one, so that
// one costs the same at a hundred records and at a hundred thousand. Each is
// written, also when it changed nothing.
void ScreenshotHistoryStore::insertFirst(ScreenshotHistoryItem item, const QStringList &syncFirst) {
  ensureLoaded();
  m_items.prepend(item);
  m_runs.insert(0, item);
  Q_EMIT itemsChanged();
  writeChange(item, syncFirst);
}

void ScreenshotHistoryStore::replaceItem(qsizetype index, ScreenshotHistoryItem item) {
  ensureLoaded();
  if (!(std::as_const(m_items)[index] == item)) {
    m_items[index] = item;
    m_runs.replace(index, item);
    Q_EMIT itemsChanged();
  }
  writeChange(item);
}

QSet<QUuid> ScreenshotHistoryStore::removeItems(const std::function<bool(const ScreenshotHistoryItem &)> &matches) {
  ensureLoaded();
  QSet<QUuid> removed;
  m_items.removeIf([&](const ScreenshotHistoryItem &item) {
    if (!matches(item)) return false;
    removed.insert(item.id);
    return true;
  });
  if (removed.isEmpty()) return removed;
  m_runs.removeIf([&](const ScreenshotHistoryItem &item) { return removed.contains(item.id); });
  Q_EMIT itemsChanged();
  return removed;
}

void ScreenshotHistoryStore::flushDroppedRecords() {
  ensureLoaded();
  if (m_droppedRecords.isEmpty()) return;
  m_writer->remove(std::exchange(m_droppedRecords, {}));
}

void ScreenshotHistoryStore::writeChange(const ScreenshotHistoryItem &item, const QStringList &syncFirst) {
  flushDroppedRecords();
  m_writer->put(item, syncFirst);
}

void ScreenshotHistoryStore::writeRemoval(const QSet<QUuid> &ids) {
  flushDroppedRecords();
  m_writer->remove(ids);
}

void ScreenshotHistoryStore::applyMerge(const ScreenshotHistoryMerge &merge) {
  bool changed = false;
  const auto removedByMerge = [&](const ScreenshotHistoryItem &item) { return merge.removed.contains(item.id); };
  if (!merge.removed.isEmpty() && m_items.removeIf(removedByMerge) > 0) {
    m_runs.removeIf(removedByMerge);
    changed = true;
  }
  for (const ScreenshotHistoryItem &item : merge.replaced) {
    const auto it = std::find_if(m_items.begin(), m_items.end(), [&](const auto &known) { return known.id == item.id; });
    if (it == m_items.end() || *it == item) continue;
    *it = item;
    m_runs.replace(it - m_items.begin(), item);
    changed = true;
  }
  if (!merge.added.isEmpty()) {
    QSet<QUuid> known;
    for (const ScreenshotHistoryItem &item : std::as_const(m_items)) known.insert(item.id);
    for (const ScreenshotHistoryItem &item : merge.added) {
      if (known.contains(item.id)) continue;
      insertByDate(item);
      changed = true;
    }
  }
  if (changed) Q_EMIT itemsChanged();
}

void ScreenshotHistoryStore::insertByDate(const ScreenshotHistoryItem &item) {
  ensureLoaded();
  const auto at = std::find_if(m_items.cbegin(), m_items.cend(),
                               [&](const ScreenshotHistoryItem &other) { return other.createdAt < item.createdAt; });
  const qsizetype index = at - m_items.cbegin();
  m_items.insert(index, item);
  m_runs.insert(index, item);
}

void ScreenshotHistoryStore::waitForPendingWrites() {
  ensureLoaded();
  m_writer->waitUntilWritten();
}

void ScreenshotHistoryStore::finishPendingWork() {
  ensureLoaded();
  m_cancelImports = true;
  m_importPool->waitForDone();
  // Copies that completed before the end are recorded; the others removed their files.
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  m_cancelImports = false;
  flushDroppedRecords();
  // Readers that know no journal find everything in the file.
  m_writer->compact();
  waitForPendingWrites();
}

void ScreenshotHistoryStore::writeWholeThen(std::function<void()> then) {
  ensureLoaded();
  flushDroppedRecords();
  // The store outlives the write (its end waits for it); a call posted to it goes with it.
  m_writer->compact([this, then = std::move(then)] { QMetaObject::invokeMethod(this, then, Qt::QueuedConnection); });
}

void ScreenshotHistoryStore::load() {
  // The first load is the read the constructor began.
  ensureLoaded();
  const QString folder = historyDirectory();
  QList<ScreenshotHistoryItem> kept;
  kept.reserve(m_items.size());
  for (const ScreenshotHistoryItem &item : std::as_const(m_items)) {
    if (QFileInfo::exists(item.url(folder, m_recordings).toLocalFile()))
      kept.append(item);
    else
      m_droppedRecords.insert(item.id);
  }
  ScreenshotHistoryFile::sortNewestFirst(kept);
  ScreenshotHistoryRuns runs(kept);
  setItems(std::move(kept), std::move(runs));
}

void ScreenshotHistoryStore::loadInBackground() {
  if (m_loading) return;  // the first read finds what is there
  // The list as it is now: records added meanwhile have their files.
  const quint64 generation = ++m_checkGeneration;
  FutureContinuation::whenReady(
      QtConcurrent::run(m_checkPool.get(),
                        [runs = m_runs, folder = historyDirectory(), &recordings = std::as_const(m_recordings)] {
                          QSet<QUuid> vanished;
                          for (const ScreenshotHistoryItem &item : runs.toList())
                            if (!QFileInfo::exists(item.url(folder, recordings).toLocalFile())) vanished.insert(item.id);
                          return vanished;
                        }),
      this, [this, generation](const QSet<QUuid> &vanished) {
        if (generation != m_checkGeneration || vanished.isEmpty()) return;
        // A record may have come back (an edit rewrote its file) since it was looked for.
        const QString folder = historyDirectory();
        const QSet<QUuid> removed = removeItems([&](const ScreenshotHistoryItem &item) {
          return vanished.contains(item.id) && !QFileInfo::exists(item.url(folder, m_recordings).toLocalFile());
        });
        m_droppedRecords.unite(removed);
      });
}

qsizetype ScreenshotHistoryStore::indexOfFile(const QUrl &file) const {
  ensureLoaded();
  const QString wanted = standardizedPath(file);
  if (wanted.isEmpty()) return -1;
  // A still's file is its name in the History folder: compared by name, so
  // that a long history is not turned into paths one by one.
  const QFileInfo wantedInfo(wanted);
  const bool inHistoryFolder = wantedInfo.path() == standardizedPath(QUrl::fromLocalFile(historyDirectory()));
  const QString wantedName = wantedInfo.fileName();
  for (qsizetype i = 0; i < m_items.size(); ++i) {
    const ScreenshotHistoryItem &item = m_items[i];
    if (!item.recordingSessionPath) {
      if (inHistoryFolder && item.fileName == wantedName) return i;
      continue;
    }
    if (standardizedPath(url(item)) == wanted) return i;
  }
  return -1;
}

qsizetype ScreenshotHistoryStore::indexOfFileName(const QString &fileName) const {
  ensureLoaded();
  for (qsizetype i = 0; i < m_items.size(); ++i)
    if (m_items[i].fileName == fileName) return i;
  return -1;
}

QUrl ScreenshotHistoryStore::importScreenshot(const QUrl &file, const std::optional<CaptureSource> &source,
                                              const std::optional<QString> &capturedText) {
  return tryImportScreenshot(file, source, capturedText).valueOr(file);
}

Result<QUrl> ScreenshotHistoryStore::tryImportScreenshot(const QUrl &file, const std::optional<CaptureSource> &source,
                                                         const std::optional<QString> &capturedText) {
  const QString sourcePath = file.toLocalFile();
  if (sourcePath.isEmpty()) return importFailed(file, ScreenshotFileError::noSuchFile(file.toString()));
  const auto copied = bringIntoFolder(sourcePath, historyDirectory(), isOurCapture(sourcePath), nullptr);
  if (!copied) return importFailed(file, copied.error());
  return recordImport(*copied, source, capturedText, sourcePath);
}

void ScreenshotHistoryStore::importScreenshotInBackground(const QUrl &file, const std::optional<CaptureSource> &source,
                                                          const std::optional<QString> &capturedText, QObject *context,
                                                          std::function<void(const Result<QUrl> &)> done) {
  const QString sourcePath = file.toLocalFile();
  const QString folder = historyDirectory();
  const bool hasContext = context != nullptr;
  QPointer<QObject> guard(context);
  auto finish = [this, file, source, capturedText, hasContext, guard, done = std::move(done)](
                    const Result<ScreenshotHistoryImport::CopiedFile> &copied) {
    const Result<QUrl> outcome =
        copied ? Result<QUrl>(recordImport(copied.value(), source, capturedText, file.toLocalFile()))
               : Result<QUrl>(importFailed(file, copied.error()));
    // While quitting nobody is told: nothing may open any more.
    if (m_cancelImports || !done || (hasContext && !guard)) return;
    done(outcome);
  };
  if (sourcePath.isEmpty()) {
    QMetaObject::invokeMethod(this, [finish, file] { finish(ScreenshotFileError::noSuchFile(file.toString())); },
                              Qt::QueuedConnection);
    return;
  }
  m_importPool->start([this, sourcePath, folder, ours = isOurCapture(sourcePath), finish = std::move(finish)] {
    auto copied = bringIntoFolder(sourcePath, folder, ours, &m_cancelImports);
    QMetaObject::invokeMethod(this, [finish, copied = std::move(copied)] { finish(copied); }, Qt::QueuedConnection);
  });
}

QUrl ScreenshotHistoryStore::recordImport(const ScreenshotHistoryImport::CopiedFile &copied,
                                          const std::optional<CaptureSource> &source,
                                          const std::optional<QString> &capturedText, const QString &sourcePath) {
  const QString &storedPath = copied.path;
  const QSize pixelSize = copied.pixelSize;
  ScreenshotHistoryItem item;
  item.id = QUuid::createUuid();
  item.createdAt = QDateTime::currentDateTimeUtc();
  item.updatedAt = QDateTime::currentDateTimeUtc();
  item.fileName = QFileInfo(storedPath).fileName();
  item.pixelWidth = pixelSize.width();
  item.pixelHeight = pixelSize.height();
  item.kind = PreviewMediaKind::image;
  if (capturedText) item.displayName = CapturedText::summary(*capturedText, kDisplayNameLimit);
  item.source = source;
  item.capturedText = capturedText;

  insertFirst(std::move(item), copied.synced ? QStringList() : QStringList{storedPath});

  // A capture of ours handed over is ours to remove (a move has taken it already).
  if (isOurCapture(sourcePath)) QFile::remove(sourcePath);
  return QUrl::fromLocalFile(storedPath);
}

Failure ScreenshotHistoryStore::importFailed(const QUrl &file, const Failure &failure) {
  logPlain(lcCapture, QStringLiteral("Failed to import screenshot into history: ") + failure.message);
  Failure reported = failure;
  reported.message = QStringLiteral("The capture could not be added to the history: ") + failure.message;
  // A capture of ours in the temporary folder would be swept at the next
  // launch: it waits in the kept folder instead (one already there stays).
  const QString sourcePath = file.toLocalFile();
  const QString kept = keptCapturesDirectory();
  if (sourcePath.isEmpty() || kept.isEmpty() || !isOurCapture(sourcePath) ||
      ScreenshotFileError::kindOf(failure) == ScreenshotFileError::Kind::refused || !QFileInfo(sourcePath).isFile())
    return reported;
  bool keeps = isInsideFolder(sourcePath, kept);
  if (!keeps && QDir().mkpath(kept)) {
    const QString name = QFileInfo(sourcePath).fileName();
    QString target = QDir(kept).filePath(name);
    for (int n = 2; QFileInfo::exists(target) && n < 10000; ++n)
      target = QDir(kept).filePath(QStringLiteral("%1-%2").arg(n).arg(name));
    keeps = QFile::rename(sourcePath, target);
  }
  if (keeps)
    reported.message += QStringLiteral(" It is kept and will be added the next time Glimmora starts.");
  return reported;
}

bool ScreenshotHistoryStore::isOurCapture(const QString &path) const {
  return isInsideFolder(path, AppPaths::temporaryDirectory()) || isInsideFolder(path, keptCapturesDirectory());
}

void ScreenshotHistoryStore::recoverInterruptedImports() {
  // Listing a History folder of tens of thousands of files holds a thread for
  // tens of milliseconds: done on the (serial) import thread, before the
  // imports asked for below and after those asked for before.
  m_importPool->start([folder = historyDirectory()] { ScreenshotHistoryImport::removeInterruptedCopies(folder); });
  const QString kept = keptCapturesDirectory();
  if (!kept.isEmpty()) {
    const QFileInfoList captures = QDir(kept).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Time | QDir::Reversed);
    for (const QFileInfo &capture : captures) {
      // Only what this instance put there: a file of ours, never a link or a device.
      if (!ScreenshotHistoryImport::isOwnRegularFile(capture.absoluteFilePath())) continue;
      importScreenshotInBackground(QUrl::fromLocalFile(capture.absoluteFilePath()), std::nullopt, std::nullopt, this,
                                   [name = capture.fileName()](const Result<QUrl> &imported) {
                                     if (imported)
                                       logLine(lcCapture, QStringLiteral("Recovered the capture %1 into the history").arg(name));
                                   });
    }
  }
  recoverOrphanedCaptures();
}

// Captures in the History folder that no record names (a record lost to a
// crash, or to another writer of the file) are recorded again, dated by their
// files. Looked for on the import thread, after the kept captures.
void ScreenshotHistoryStore::recoverOrphanedCaptures() {
  // Called at launch: the search waits for the first read rather than the GUI thread.
  if (m_loading) {
    m_orphanSearchWaits = true;
    return;
  }
  // The names recorded are gathered there too, from the records' runs.
  m_importPool->start([this, folder = historyDirectory(), runs = m_runs]() mutable {
    QSet<QString> recorded;
    recorded.reserve(runs.size());
    for (const ScreenshotHistoryItem &item : runs.toList())
      if (!item.recordingSessionPath) recorded.insert(item.fileName);
    // Let go before the long listing.
    runs = ScreenshotHistoryRuns();
    QList<ScreenshotHistoryImport::OrphanedCapture> orphans =
        ScreenshotHistoryImport::findOrphanedCaptures(folder, recorded, &m_cancelImports);
    if (orphans.isEmpty()) return;
    QMetaObject::invokeMethod(this, [this, orphans = std::move(orphans)] { adoptOrphans(orphans); }, Qt::QueuedConnection);
  });
}

void ScreenshotHistoryStore::adoptOrphans(const QList<ScreenshotHistoryImport::OrphanedCapture> &orphans) {
  ensureLoaded();
  QSet<QString> recorded;
  for (const ScreenshotHistoryItem &item : std::as_const(m_items)) recorded.insert(item.fileName);
  bool changed = false;
  for (const ScreenshotHistoryImport::OrphanedCapture &orphan : orphans) {
    // Recorded meanwhile (a capture, or a kept capture brought in first).
    if (recorded.contains(orphan.fileName)) continue;
    ScreenshotHistoryItem item;
    item.id = QUuid::createUuid();
    item.createdAt = orphan.modified.toUTC();
    item.updatedAt = item.createdAt;
    item.fileName = orphan.fileName;
    item.pixelWidth = orphan.pixelSize.width();
    item.pixelHeight = orphan.pixelSize.height();
    item.kind = PreviewMediaKind::image;
    insertByDate(item);
    writeChange(item);
    changed = true;
    logLine(lcCapture, QStringLiteral("Recovered the capture %1 into the history").arg(orphan.fileName));
  }
  if (changed) Q_EMIT itemsChanged();
}

QUrl ScreenshotHistoryStore::importRecordingSession(const QUrl &projectFolder) {
  ensureLoaded();
  const QString path = standardizedPath(projectFolder);
  for (const ScreenshotHistoryItem &item : std::as_const(m_items))
    if (item.recordingSessionPath == path) return url(item);
  if (!m_recordings.isProject(path)) return m_recordings.movieURL(path);

  const auto manifest = m_recordings.manifest(path);
  ScreenshotHistoryItem item;
  item.id = QUuid::createUuid();
  if (manifest && manifest->pixelWidth > 0 && manifest->pixelHeight > 0 && manifest->durationSeconds > 0) {
    item.pixelWidth = manifest->pixelWidth;
    item.pixelHeight = manifest->pixelHeight;
    item.duration = manifest->durationSeconds;
    item.createdAt = manifest->createdAt.toUTC();
  } else {
    const auto movie = MovieProbe::probe(m_recordings.movieURL(path).toLocalFile());
    const QSize size = movie ? movie->displaySize.value_or(QSize(0, 0)) : QSize(0, 0);
    item.pixelWidth = size.width();
    item.pixelHeight = size.height();
    item.duration = movie ? movie->positiveDurationSeconds() : std::nullopt;
    item.createdAt = manifest ? manifest->createdAt.toUTC() : QDateTime::currentDateTimeUtc();
  }
  item.updatedAt = QDateTime::currentDateTimeUtc();
  item.fileName = ScreenshotFileNaming::deletingPathExtension(QFileInfo(path).fileName()) + QStringLiteral(".mov");
  item.kind = PreviewMediaKind::video;
  item.recordingSessionPath = path;

  insertFirst(std::move(item));
  return m_recordings.movieURL(path);
}

void ScreenshotHistoryStore::setPageURL(const QUrl &file, const QString &pageURL) {
  const qsizetype index = indexOfFile(file);
  if (index < 0) return;
  ScreenshotHistoryItem item = m_items[index];
  item.pageURL = pageURL;
  replaceItem(index, std::move(item));
}

void ScreenshotHistoryStore::rename(const QUuid &id, const QString &name) {
  ensureLoaded();
  const auto it = std::find_if(m_items.cbegin(), m_items.cend(), [&](const auto &item) { return item.id == id; });
  if (it == m_items.cend()) return;
  ScreenshotHistoryItem item = *it;
  const QString trimmed = name.trimmed();
  item.displayName = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
  item.updatedAt = QDateTime::currentDateTimeUtc();
  replaceItem(it - m_items.cbegin(), std::move(item));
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

  if (item.recordingSessionPath && m_recordings.isProject(*item.recordingSessionPath)) {
    // A record names its folder by a path read from the history file: only a
    // project inside our own Recordings folder is ever removed, judged (and
    // removed) where the file system puts it, so that a symbolic link on the
    // way cannot lead the removal elsewhere.
    const QString folder = AppPaths::resolvedPath(*item.recordingSessionPath);
    if (!AppPaths::isInside(folder, recordingsDirectory())) {
      logPlain(lcCapture, QStringLiteral("Failed to delete history file: ") + *item.recordingSessionPath +
               QStringLiteral(" is not inside the Recordings folder; it is left in place"));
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
  removeItems([&](const ScreenshotHistoryItem &candidate) { return candidate.id == item.id; });
  writeRemoval({item.id});
  if (item.recordingSessionPath) m_recordings.recordDeleted(*item.recordingSessionPath);
}

void ScreenshotHistoryStore::deleteRecordingSession(const QUrl &projectFolder) {
  const QString path = standardizedPath(projectFolder);
  const QSet<QUuid> removed =
      removeItems([&](const ScreenshotHistoryItem &item) { return item.recordingSessionPath == path; });
  if (removed.isEmpty()) return;
  writeRemoval(removed);
}

void ScreenshotHistoryStore::removeTrashedItems(const QSet<QUuid> &ids) {
  if (ids.isEmpty()) return;
  removeItems([&](const ScreenshotHistoryItem &item) { return ids.contains(item.id); });
  // Written also when none matched.
  writeRemoval(ids);
}

QUrl ScreenshotHistoryStore::editorURL(const QUrl &file) const {
  const qsizetype index = indexOfFile(file);
  return index < 0 ? file : m_items[index].editorURL(historyDirectory(), m_recordings);
}

Result<QUrl> ScreenshotHistoryStore::commitAnnotations(const QUrl &displayURL, const QUrl &baseURL,
                                                                     const QUrl &renderedURL, const QJsonObject &document) {
  if (!isInHistory(displayURL)) {
    // An image from elsewhere is brought into the history first; the file
    // outside is never changed. The imported copy holds the unedited pixels
    // and becomes the base image.
    const Result<QUrl> imported = tryImportScreenshot(baseURL, std::nullopt, std::nullopt);
    if (!imported) return imported.error();
    return commitAnnotations(imported.value(), imported.value(), renderedURL, document);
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
  ScreenshotHistoryItem item = m_items[index];
  item.updatedAt = QDateTime::currentDateTimeUtc();
  const QSize size = storedImageSize(displayURL);
  item.pixelWidth = size.width();
  item.pixelHeight = size.height();
  item.hasEdits = hasEdits;
  replaceItem(index, std::move(item));
}
