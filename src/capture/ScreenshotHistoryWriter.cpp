#include "ScreenshotHistoryWriter.h"

#include "capture/CaptureLog.h"
#include "capture/ScreenshotHistoryFile.h"
#include "platform/JsonCoding.h"

#include <QFileInfo>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>
#include <optional>

struct ScreenshotHistoryWriter::Shared {
  QString historyPath;
  QString recoveryPath;

  std::mutex mutex;
  std::condition_variable idle;
  std::optional<QList<ScreenshotHistoryItem>> pending;
  // Lists that were handed over but never written; they are let go of on the
  // writer's thread, which keeps their cost off the caller's.
  QList<QList<ScreenshotHistoryItem>> superseded;
  bool running = false;
  std::function<void()> idleCallback;
  bool moveFileAside = false;
  QJsonArray undecodableRecords;
};

// One write, with what must be kept aside first; a failure message or nothing.
std::optional<QString> ScreenshotHistoryWriter::writeOnce(Shared &shared, const QList<ScreenshotHistoryItem> &items,
                                                          bool moveFileAside, const QJsonArray &undecodable) {
  const QString &path = shared.historyPath;
  if (moveFileAside) {
    const bool present = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    if (present && JsonCoding::moveAside(path).isEmpty())
      return QStringLiteral("the unreadable file %1 could not be moved aside").arg(path);
    std::lock_guard lock(shared.mutex);
    shared.moveFileAside = false;
  }
  if (!undecodable.isEmpty()) {
    if (const auto kept = ScreenshotHistoryFile::keepAside(shared.recoveryPath, undecodable); !kept)
      return kept.errorMessage();
    std::lock_guard lock(shared.mutex);
    shared.undecodableRecords = QJsonArray();
  }
  if (const auto written = ScreenshotHistoryFile::write(path, items); !written) return written.errorMessage();
  return std::nullopt;
}

void ScreenshotHistoryWriter::drain(Shared &shared) {
  for (;;) {
    QList<ScreenshotHistoryItem> items;
    QList<QList<ScreenshotHistoryItem>> superseded;
    bool moveFileAside = false;
    QJsonArray undecodable;
    {
      std::lock_guard lock(shared.mutex);
      superseded.swap(shared.superseded);
      if (!shared.pending) {
        if (shared.idleCallback) shared.idleCallback();
        shared.running = false;
        shared.idle.notify_all();
        return;
      }
      items = std::move(*shared.pending);
      shared.pending.reset();
      moveFileAside = shared.moveFileAside;
      undecodable = shared.undecodableRecords;
    }
    if (const auto failure = writeOnce(shared, items, moveFileAside, undecodable))
      logPlain(lcCapture, QStringLiteral("Failed to save screenshot history: ") + *failure);
  }
}

ScreenshotHistoryWriter::ScreenshotHistoryWriter(QString historyPath, QString recoveryPath)
    : d(std::make_unique<Shared>()), m_pool(std::make_unique<QThreadPool>()) {
  d->historyPath = std::move(historyPath);
  d->recoveryPath = std::move(recoveryPath);
  m_pool->setMaxThreadCount(1);
}

ScreenshotHistoryWriter::~ScreenshotHistoryWriter() { waitUntilWritten(); }

void ScreenshotHistoryWriter::keepAsideBeforeNextWrite(bool moveFileAside, const QJsonArray &undecodableRecords) {
  std::lock_guard lock(d->mutex);
  d->moveFileAside = moveFileAside;
  d->undecodableRecords = undecodableRecords;
}

void ScreenshotHistoryWriter::write(QList<ScreenshotHistoryItem> items) {
  std::lock_guard lock(d->mutex);
  if (d->pending) d->superseded.append(std::move(*d->pending));
  d->pending = std::move(items);
  if (d->running) return;
  d->running = true;
  m_pool->start([shared = d.get()] { drain(*shared); });
}

bool ScreenshotHistoryWriter::isWriting() const {
  std::lock_guard lock(d->mutex);
  return d->running;
}

void ScreenshotHistoryWriter::setIdleCallback(std::function<void()> callback) {
  std::lock_guard lock(d->mutex);
  d->idleCallback = std::move(callback);
}

void ScreenshotHistoryWriter::waitUntilWritten() {
  std::unique_lock lock(d->mutex);
  d->idle.wait(lock, [this] { return !d->running; });
}
