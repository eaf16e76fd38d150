#pragma once

#include "capture/CaptureSource.h"
#include "capture/ScreenshotFileError.h"
#include "capture/ScreenshotHistoryImport.h"
#include "capture/ScreenshotHistoryItem.h"
#include "capture/ScreenshotHistoryRuns.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QThreadPool;
class ScreenshotHistoryWriter;
struct ScreenshotHistoryMerge;
class ScreenshotHistoryRecordings;

// The capture history: the "History" folder of still captures, the list of
// records (newest first) and its file "history.json", all under one root folder
// (the application support folder for the application's store, which the
// application makes once at its start). The writer of the
// file: each change is handed to a writer thread of its own as that one
// change, so no change waits for the disk or costs in proportion to the
// history; the list in memory is the truth, the file follows it (see
// ScreenshotHistoryWriter), and what another writer of the file changed
// comes back into the list. Nothing here shows anything: failures go to the
// console, and the imports that can fail say why.
// Thread-safety: GUI thread only.
class ScreenshotHistoryStore final : public QObject {
  Q_OBJECT
public:
  // A store over `rootDirectory`; starts reading its file on a thread of its
  // own at once (see isLoaded). `recordings` answers for the recording
  // projects it lists, from any thread, and outlives the store.
  ScreenshotHistoryStore(QString rootDirectory, ScreenshotHistoryRecordings &recordings, QObject *parent = nullptr);
  // Ends the imports in progress and waits for the last write.
  ~ScreenshotHistoryStore() override;

  // Where captures whose import failed wait for the next launch: a folder of
  // the private temporary folder that the launch's sweep keeps.
  static inline const QString kKeptCapturesFolderName = QStringLiteral("Unimported");
  // Per user and per data folder, in the private cache folder: what another
  // home's instance kept is never taken for ours.
  [[nodiscard]] QString keptCapturesDirectory() const;

  // $XDG_DATA_HOME/Glimmora.
  [[nodiscard]] static QString applicationSupportDirectory();
  // "<name>.base.<ext>" (or "<name>.base" without extension) beside the display image.
  [[nodiscard]] static QUrl baseImageURL(const QUrl &displayURL);
  // The annotation sidecar: the display image's name with ".glimmora" appended.
  [[nodiscard]] static QUrl sidecarURL(const QUrl &displayURL);

  [[nodiscard]] QString rootDirectory() const { return m_root; }
  [[nodiscard]] QString historyDirectory() const;
  [[nodiscard]] QString historyFilePath() const;
  // The changes since the file was last written whole (ScreenshotHistoryFile).
  [[nodiscard]] QString journalFilePath() const;
  // Where records that could not be decoded are kept before the file is rewritten.
  [[nodiscard]] QString recoveryFilePath() const;
  // Recording project folders; the only place a deletion removes a folder from.
  [[nodiscard]] QString recordingsDirectory() const;

  // Waits for the first read of the file when it is still running.
  [[nodiscard]] const QList<ScreenshotHistoryItem> &items() const {
    ensureLoaded();
    return m_items;
  }
  // The first five records.
  [[nodiscard]] QList<ScreenshotHistoryItem> recentItems() const { return items().mid(0, 5); }
  // True once the first read of the file is in the list (then loaded()). Until then every use of the list waits for it;
  // callers that must not wait, such as menus, look here first.
  [[nodiscard]] bool isLoaded() const { return !m_loading; }
  // For a worker thread, without waiting here: the list, or while the first
  // read runs the list it finds (waiting for it on the worker's thread).
  [[nodiscard]] std::function<QList<ScreenshotHistoryItem>()> itemsOnWorker() const;
  [[nodiscard]] QUrl url(const ScreenshotHistoryItem &item) const;
  // True when the file lies in the "History" folder (by path components).
  [[nodiscard]] bool isInHistory(const QUrl &file) const;

  // Copies a still capture into the History folder under a new dated name and
  // records it (text captures with their text). A source in the private
  // temporary folder is removed once copied. Returns the stored file, or the
  // source when the import failed (a capture of the temporary folder has then
  // been moved to keptCapturesDirectory(), see tryImportScreenshot).
  QUrl importScreenshot(const QUrl &file, const std::optional<CaptureSource> &source,
                        const std::optional<QString> &capturedText);
  // The same with the failure, for callers that must not take a failed import
  // for a stored capture. Only a regular file of at most
  // ScreenshotHistoryImport::kMaxBytes is read (kind `refused` otherwise). A
  // capture of the private temporary folder that could not be imported is
  // moved to keptCapturesDirectory(), and the message says so.
  Result<QUrl> tryImportScreenshot(const QUrl &file, const std::optional<CaptureSource> &source,
                                   const std::optional<QString> &capturedText);
  // The same with the copy made on a thread of its own (for files of any size
  // opened from elsewhere): `done` gets the outcome on the GUI thread, once,
  // unless `context` is gone by then. Imports complete in the order asked for.
  void importScreenshotInBackground(const QUrl &file, const std::optional<CaptureSource> &source,
                                    const std::optional<QString> &capturedText, QObject *context,
                                    std::function<void(const Result<QUrl> &)> done);

  // At launch: removes what interrupted imports left in the History folder,
  // imports the captures kept after failed imports, then records the
  // captures of the History folder that no record names (in the background).
  void recoverInterruptedImports();

  // Records the finished recording of `projectFolder` once; returns the
  // project's movie. Size and duration come from the manifest, else from the
  // movie's header (read here, synchronously: a header read, no decoding).
  QUrl importRecordingSession(const QUrl &projectFolder);

  void setPageURL(const QUrl &file, const QString &pageURL);
  // Trims white space; an empty name clears the display name.
  void rename(const QUuid &id, const QString &name);
  // Deletes the record standing for the file, with its files; false without one.
  bool deleteItem(const QUrl &file);
  // Removes the record's files (image, base image and sidecar; or a recording's
  // project folder when it lies in the Recordings folder) and every record with its id.
  void deleteItem(const ScreenshotHistoryItem &item);
  // Forgets the records of a project; touches no file.
  void deleteRecordingSession(const QUrl &projectFolder);
  // Forgets records whose files the library moved to the Trash; touches no file.
  void removeTrashedItems(const QSet<QUuid> &ids);

  // A recording's project folder for its movie; any other file as given.
  [[nodiscard]] QUrl editorURL(const QUrl &file) const;

  // The first load reads the file. The list in memory is the truth from then
  // on (the file may lag behind it, or a write may have failed), so later loads
  // apply the same rules to it: records whose files vanished drop out, newest first.
  void load();
  // The same without holding the GUI thread: the files are looked for on a
  // worker, and the records whose files are still missing then drop out
  // (itemsChanged). Nothing while the first read runs; a later call supersedes.
  void loadInBackground();
  // False while what the last load found unreadable is not yet kept aside:
  // the list may then lack records that still exist.
  [[nodiscard]] bool fileReadsCompletely() const {
    ensureLoaded();
    return m_fileReadsCompletely;
  }

  // Returns once everything changed so far is written to the file (or failed).
  void waitForPendingWrites();
  // When the application quits: ends the imports in progress (those already
  // complete are recorded), then waits for the last write.
  void finishPendingWork();
  // Before the quit: writes the file whole without holding this thread, then
  // calls `then` on it, so that finishPendingWork finds little or nothing
  // left to write. Not called when the store is gone first.
  void writeWholeThen(std::function<void()> then);

  // Replaces the display image with the rendering, keeps the unedited image as
  // its base image and writes the sidecar, all in one transaction; marks the
  // record edited. An image from outside the history is imported first.
  // `document` is the annotation document; its "baseImageFileName" is set here.
  // Returns the display image now holding the rendering.
  Result<QUrl> commitAnnotations(const QUrl &displayURL, const QUrl &baseURL, const QUrl &renderedURL,
                                               const QJsonObject &document);
  // Puts the base image back as the display image and removes base and sidecar.
  Result<QUrl> removeAnnotations(const QUrl &displayURL);


Q_SIGNALS:
  // The list changed: a record added, changed or removed, or a new list loaded.
  void itemsChanged();
  // The first read of the file is in the list (after itemsChanged, if it changed it).
  void loaded();

private:
  struct Loading;
  struct FirstLoad;
  // Takes in the first read, waiting for it if it still runs; the list and
  // the writer are only used after it.
  void ensureLoaded() const;
  void finishFirstLoad(FirstLoad read);
  void setItems(QList<ScreenshotHistoryItem> items, ScreenshotHistoryRuns runs);
  // `syncFirst`: files the record stands for that are not on the disk yet.
  void insertFirst(ScreenshotHistoryItem item, const QStringList &syncFirst = {});
  void replaceItem(qsizetype index, ScreenshotHistoryItem item);
  // Removes the matching records (nothing written); the ids that went.
  QSet<QUuid> removeItems(const std::function<bool(const ScreenshotHistoryItem &)> &matches);
  void writeChange(const ScreenshotHistoryItem &item, const QStringList &syncFirst = {});
  void writeRemoval(const QSet<QUuid> &ids);
  void flushDroppedRecords();
  // Another writer's changes to the file, taken in without writing them back.
  void applyMerge(const ScreenshotHistoryMerge &merge);
  // At its place by creation date, after records of the same date.
  void insertByDate(const ScreenshotHistoryItem &item);
  // Records a copy made in the History folder; removes the source when it is
  // a capture of the private temporary folder.
  QUrl recordImport(const ScreenshotHistoryImport::CopiedFile &copied, const std::optional<CaptureSource> &source,
                    const std::optional<QString> &capturedText, const QString &sourcePath);
  // Logs the failure, keeps a capture of the temporary folder for the next
  // launch, and gives the failure as reported to the caller.
  Failure importFailed(const QUrl &file, const Failure &failure);
  // In the private temporary folder or the kept captures' folder.
  [[nodiscard]] bool isOurCapture(const QString &path) const;
  void recoverOrphanedCaptures();
  void adoptOrphans(const QList<ScreenshotHistoryImport::OrphanedCapture> &orphans);
  [[nodiscard]] qsizetype indexOfFile(const QUrl &file) const;
  [[nodiscard]] qsizetype indexOfFileName(const QString &fileName) const;
  void removeFiles(const ScreenshotHistoryItem &item);
  void updateAfterEdit(const QUrl &displayURL, bool hasEdits);

  QString m_root;
  ScreenshotHistoryRecordings &m_recordings;
  QList<ScreenshotHistoryItem> m_items;
  // The same records for workers, changed in step with m_items: the list
  // itself is never shared with a worker, so no change on the GUI thread copies it.
  ScreenshotHistoryRuns m_runs;
  // The first read while it runs; taken in by ensureLoaded.
  std::unique_ptr<Loading> m_loading;
  bool m_orphanSearchWaits = false;  // for the first read
  quint64 m_checkGeneration = 0;     // of loadInBackground
  bool m_fileReadsCompletely = true;
  // Records a load dropped (their files vanished): they leave the file with the next write.
  QSet<QUuid> m_droppedRecords;
  std::unique_ptr<ScreenshotHistoryWriter> m_writer;
  // One thread: background imports complete in the order asked for.
  std::unique_ptr<QThreadPool> m_importPool;
  // One thread: the look for vanished files, apart from imports (it stats every
  // record) and from Qt's global pool, which painting waits on.
  std::unique_ptr<QThreadPool> m_checkPool;
  std::atomic<bool> m_cancelImports{false};
};
