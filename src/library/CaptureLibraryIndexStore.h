#pragma once

#include "library/CaptureAnalysis.h"

#include <QFuture>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The index's files: per item one analysis ("<32 hex digits>.json") and, when
// there is one, its feature print ("<same>.print"), in one folder.
// Every operation runs on the store's own serial worker thread, in the order
// the calls were made; the futures resolve there (attach continuations with a
// context object to come back to the GUI thread). Feature prints are read
// lazily for similarity questions and kept in memory.
class CaptureLibraryIndexStore final {
public:
  // The folder is created by the first save, not here.
  explicit CaptureLibraryIndexStore(QString directory);
  ~CaptureLibraryIndexStore();
  CaptureLibraryIndexStore(const CaptureLibraryIndexStore &) = delete;
  CaptureLibraryIndexStore &operator=(const CaptureLibraryIndexStore &) = delete;

  [[nodiscard]] QString directory() const { return m_directory; }

  // The first 16 bytes of the SHA-256 of the id's UTF-8, in lower-case hex.
  [[nodiscard]] static QString fileStem(const QString &id);
  [[nodiscard]] QString filePath(const QString &id, const QString &extension) const;

  // Every analysis file that reads, keyed by the id inside it; others are skipped.
  [[nodiscard]] QFuture<QHash<QString, CaptureAnalysis>> loadAll();

  // Writes the analysis, then the print when given (each atomically). A
  // failure is logged once per run ("[Glimmora] Failed to save Library index
  // entry: ..."), and the future carries false.
  [[nodiscard]] QFuture<bool> save(const CaptureAnalysis &analysis, const std::optional<QByteArray> &featurePrint);

  // Deletes both files of each id; missing files are no failure.
  QFuture<void> remove(const QStringList &ids);

  // Up to `limit` of the candidates with a readable print, nearest to the
  // print of `id` first (equal distances keep the candidates' order).
  [[nodiscard]] QFuture<QStringList> nearest(const QString &id, const QStringList &among, int limit);

private:
  struct Worker;
  QString m_directory;
  std::unique_ptr<Worker> d;
};
