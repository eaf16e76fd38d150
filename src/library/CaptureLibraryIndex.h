#pragma once

#include "library/CaptureAnalysis.h"
#include "library/CaptureLibraryItem.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class CaptureLibraryIndexStore;
class LibraryPictures;
class CaptureLibrarySorter;
class HandedOverPool;
class LibraryIndexPacing;
class UserDefaults;

// The library's background index: reads every item once (and again when its
// file changes) on a worker thread, one item at a time, stores each analysis
// and feature print through the store, hands results to the model in batches
// and answers which captures look alike. The GUI thread never waits for it:
// analysis, saving and similarity all resolve through queued continuations.
// Thread-safety: GUI thread only.
class CaptureLibraryIndex final : public QObject {
  Q_OBJECT
public:
  // An index over its own folder; the captures' pictures and text are read
  // through `pictures`, which outlives it. The work waits while `pacing` says so.
  CaptureLibraryIndex(const QString &directory, UserDefaults &defaults, LibraryIndexPacing &pacing,
                      const LibraryPictures &pictures, QObject *parent = nullptr);
  ~CaptureLibraryIndex() override;

  // Once: observes the captures, loads the stored analyses, then syncs.
  void start();
  [[nodiscard]] bool started() const { return m_started; }
  // At quit: cancels the reading under way and waits for its thread, so that
  // no analysis runs while the process takes its libraries down. Nothing is
  // analysed after it.
  void finishAnalysing();
  [[nodiscard]] bool isLoaded() const { return m_isLoaded; }

  // The library's items after a refresh. Drops analyses (and files) of items
  // that are gone, unless `complete` is false (the scan could not see
  // everything), and queues what needs reading. What this asks of every item
  // is found on a thread of the index's own; the GUI thread then only takes
  // the result (and countsChanged() tells), unless a later sync came first:
  // the latest wins.
  void sync(std::shared_ptr<const std::vector<CaptureLibraryItem>> items, bool complete = true);
  void sync(std::vector<CaptureLibraryItem> items, bool complete = true);

  // The captures history or the project list changed: asks for a rescan once started.
  void capturesChanged();

  // Up to `limit` ids of `among` whose prints lie nearest that of `id`.
  [[nodiscard]] QFuture<QStringList> similar(const QString &id, const QStringList &among, int limit);

  [[nodiscard]] const QHash<QString, CaptureAnalysis> &analyses() const { return m_analyses; }
  [[nodiscard]] int revision() const { return m_revision; }
  [[nodiscard]] int readingCount() const { return m_readingCount; }
  [[nodiscard]] int sortingCount() const { return m_sortingCount; }
  [[nodiscard]] int unsortedExistingCount() const { return m_unsortedExistingCount; }
  // The items of the latest sync; null before the first.
  [[nodiscard]] const std::shared_ptr<const std::vector<CaptureLibraryItem>> &latestItems() const { return m_latestItems; }
  [[nodiscard]] bool isRunning() const { return m_running; }
  // Analyses of this run that are not on disk yet (their save failed).
  [[nodiscard]] int unsavedCount() const { return int(m_unsaved.size()); }
  [[nodiscard]] CaptureLibraryIndexStore &store() { return *m_store; }

  // Replaces the sorter (the rules unless told otherwise).
  void setSorter(std::unique_ptr<CaptureLibrarySorter> sorter);

  // How long the reading thread, and the text recogniser it keeps set up,
  // outlive the last read (Qt's own pool expiry, made explicit).
  static constexpr int kReaderExpiryMs = 30'000;
  // How long the thread that syncs the index with the captures outlives its last task.
  static constexpr int kSyncThreadExpiryMs = 5000;

  // How long the work waits before asking `pacing` again.
  int pauseIntervalMs = 10'000;
  int publishDelayMs = 800;

Q_SIGNALS:
  // Analyses were loaded, published or dropped; `ids` were loaded or published.
  void analysesChanged(const QSet<QString> &ids);
  void countsChanged();
  // The items should be scanned again (the model that lists them does so).
  void rescanWanted();

private:
  struct SyncPlan;
  void applySync(SyncPlan &plan);
  void updateCounts();
  void drain();
  void step();
  void finishItem();
  void schedulePublish();
  void publish();
  void retryUnsaved();
  // The published analysis, else the one waiting to be published; null when neither.
  [[nodiscard]] const CaptureAnalysis *knownAnalysis(const QString &id) const;
  // Whether the analysis known of `item` makes its read (or its sort) needless.
  [[nodiscard]] bool isSettled(const CaptureLibraryItem &item, bool isRead) const;
  [[nodiscard]] static bool isCurrent(const CaptureAnalysis &analysis, const CaptureLibraryItem &item);

  UserDefaults &m_defaults;
  LibraryIndexPacing &m_pacing;
  std::unique_ptr<CaptureLibraryIndexStore> m_store;
  // One item at a time, in the background, yielding to everything else the
  // machine does, captures first; the recogniser's helper threads inherit it.
  std::unique_ptr<HandedOverPool> m_analysis;
  // Plans the syncs, one at a time, apart from the analysis (which runs at the lowest priority),
  // and merges and frees the tables: tens of thousands of entries, which the windows yield to.
  std::unique_ptr<HandedOverPool> m_sync;
  quint64 m_syncGeneration = 0;
  std::shared_ptr<std::atomic<bool>> m_cancelled;
  std::shared_ptr<const CaptureLibrarySorter> m_sorter;
  // Read on the worker thread; the destructor waits for that read.
  const LibraryPictures &m_pictures;

  QHash<QString, CaptureAnalysis> m_analyses;
  int m_revision = 0;
  int m_readingCount = 0;
  int m_sortingCount = 0;
  int m_unsortedExistingCount = 0;
  bool m_isLoaded = false;
  std::shared_ptr<const std::vector<CaptureLibraryItem>> m_latestItems;
  // Queues of tens of thousands on a first run: taken from the front one by one.
  std::deque<CaptureLibraryItem> m_readQueue;
  std::deque<CaptureLibraryItem> m_sortQueue;
  std::optional<CaptureLibraryItem> m_inFlight;
  QSet<QString> m_unreadable;
  bool m_running = false;
  QHash<QString, CaptureAnalysis> m_unpublished;
  bool m_merging = false;  // a publish is merged on the sync thread
  QTimer m_publishTimer;
  QTimer m_pauseTimer;
  bool m_started = false;
  // Analyses whose save failed this run, with their prints, saved again at the next sync.
  QHash<QString, std::pair<CaptureAnalysis, std::optional<QByteArray>>> m_unsaved;
};
