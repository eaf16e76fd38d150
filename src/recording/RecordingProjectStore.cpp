#include "RecordingProjectStore.h"

#include "platform/FutureContinuation.h"
#include "recording/CaptureManifest.h"
#include "recording/RecordingProjectMetadata.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <optional>
#include <sys/stat.h>

QDateTime RecordingProjectSummary::distantPast() {
  return QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
}

qint64 RecordingProjectSummary::allocatedSize(const QString &folder, const std::atomic<bool> *cancelled) {
  qint64 total = 0;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    if (cancelled && cancelled->load()) return total;
    struct stat info {};
    if (::lstat(QFile::encodeName(it.next()).constData(), &info) == 0) total += qint64(info.st_blocks) * 512;
  }
  return total;
}

RecordingProjectSummary RecordingProjectSummary::summarize(const RecordingSession &session,
                                                           const EditDocumentNormalizer &documents,
                                                           const std::atomic<bool> *cancelled) {
  const auto manifest = CaptureManifest::read(session.filePath(RecordingSession::kManifest));
  const auto metadata = RecordingProjectMetadata::read(session.filePath(RecordingSession::kProjectMetadata));
  const QDateTime born = QFileInfo(session.path()).birthTime();
  RecordingProjectSummary row;
  row.session = session;
  row.displayName = session.displayName();
  row.createdAt = manifest ? manifest->createdAt : (born.isValid() ? born.toUTC() : distantPast());
  row.duration = manifest ? manifest->duration : 0;
  row.pixelSize = manifest ? QSizeF(double(manifest->pixelWidth), double(manifest->pixelHeight)) : QSizeF(0, 0);
  row.isSaved = QFileInfo::exists(session.filePath(RecordingSession::kEditDocument));
  row.hasUnsavedDraft = session.hasUnsavedDraft(documents);
  row.sizeOnDisk = allocatedSize(session.path(), cancelled);
  row.lastOpenedAt = metadata ? metadata->lastOpenedAt : std::nullopt;
  return row;
}

QList<RecordingProjectSummary> RecordingProjectSummary::sorted(QList<RecordingProjectSummary> rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const RecordingProjectSummary &a, const RecordingProjectSummary &b) { return a.sortDate() > b.sortDate(); });
  return rows;
}

RecordingProjectStore::RecordingProjectStore(const EditDocumentNormalizer &documents, QObject *parent)
    : QObject(parent), m_documents(documents), m_work(std::make_unique<QThreadPool>()) {}

RecordingProjectStore::~RecordingProjectStore() {
  if (m_reloadCancelled) m_reloadCancelled->store(true);
  m_work->waitForDone();
}

void RecordingProjectStore::reload() {
  if (m_reloadCancelled) m_reloadCancelled->store(true);
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  m_reloadCancelled = cancelled;
  Q_EMIT reloadRequested();
  using Rows = std::optional<QList<RecordingProjectSummary>>;
  QFuture<Rows> reading = QtConcurrent::run(m_work.get(), [cancelled, &documents = m_documents]() -> Rows {
    QList<RecordingProjectSummary> rows;
    for (const RecordingSession &session : RecordingSessionStore::allSessions()) {
      if (cancelled->load()) return std::nullopt;
      rows.append(RecordingProjectSummary::summarize(session, documents, cancelled.get()));
    }
    if (cancelled->load()) return std::nullopt;
    return RecordingProjectSummary::sorted(std::move(rows));
  });
  FutureContinuation::whenReady(reading, this, [this, cancelled](const Rows &rows) {
    if (rows && !cancelled->load()) publish(*rows);
  });
}

void RecordingProjectStore::publish(QList<RecordingProjectSummary> rows) {
  if (rows == m_projects) return;
  m_projects = std::move(rows);
  Q_EMIT projectsChanged();
}
