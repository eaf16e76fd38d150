#include "CaptureLibraryIndex.h"

#include "library/CaptureLibraryAnalyzer.h"
#include "library/CaptureLibraryIndexStore.h"
#include "library/CaptureLibrarySettings.h"
#include "library/LibraryIndexPacing.h"
#include "platform/AppPaths.h"
#include "platform/BackgroundPriority.h"
#include "platform/HandedOverRun.h"
#include "platform/UserDefaults.h"

#include "platform/FutureContinuation.h"

#include <algorithm>
#include <iterator>
#include <cerrno>

namespace {

void sortNewestFirst(std::vector<CaptureLibraryItem> &items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const CaptureLibraryItem &a, const CaptureLibraryItem &b) { return a.createdAt > b.createdAt; });
}

bool isCurrentFor(const CaptureAnalysis &analysis, const CaptureLibraryItem &item) {
  return analysis.version == CaptureAnalysis::kCurrentVersion && analysis.fingerprint == item.thumbnailKey;
}

// What a sync decides from the settings, read on the GUI thread before it is planned.
struct SortingRules {
  bool analyze = true;
  bool canSort = false;
  bool sortExisting = false;
  QDateTime autoSortSince;

  [[nodiscard]] bool isDue(const CaptureLibraryItem &item) const { return sortExisting || item.createdAt >= autoSortSince; }
};

}  // namespace

// What a sync asks of every item, worked out on the sync thread from copies.
struct CaptureLibraryIndex::SyncPlan {
  quint64 generation = 0;
  int revision = 0;  // of the analyses the plan read
  bool analyze = true;
  QStringList gone;  // analysed items the scan no longer lists
  // The analyses without them, when there are any: a removal on the GUI
  // thread would copy every analysis while a scan or a search shares them.
  std::optional<QHash<QString, CaptureAnalysis>> kept;
  std::deque<CaptureLibraryItem> reads;
  std::deque<CaptureLibraryItem> sorts;
  int existing = 0;
};


CaptureLibraryIndex::CaptureLibraryIndex(const QString &directory, UserDefaults &defaults,
                                         LibraryIndexPacing &pacing,
                                         const LibraryPictures &pictures, QObject *parent)
    : QObject(parent),
      m_defaults(defaults),
      m_pacing(pacing),
      m_store(std::make_unique<CaptureLibraryIndexStore>(directory)),
      m_analysis(std::make_unique<HandedOverPool>(1, BackgroundPriority::Work::unattended)),
      m_sync(std::make_unique<HandedOverPool>(1, BackgroundPriority::Work::shown)),
      m_cancelled(std::make_shared<std::atomic<bool>>(false)),
      m_sorter(std::make_shared<CaptureLibraryRuleSorter>()),
      m_pictures(pictures) {
  // The syncs come in bursts (the launch's, a change of the history): their
  // threads end five seconds after the last, as the store's do, and with the
  // last lowered thread gone Qt's pool lets its own end too.
  m_sync->setExpiryTimeout(kSyncThreadExpiryMs);
  m_analysis->setExpiryTimeout(kReaderExpiryMs);
  m_publishTimer.setSingleShot(true);
  m_publishTimer.setTimerType(Qt::CoarseTimer);
  connect(&m_publishTimer, &QTimer::timeout, this, &CaptureLibraryIndex::publish);
  m_pauseTimer.setSingleShot(true);
  connect(&m_pauseTimer, &QTimer::timeout, this, &CaptureLibraryIndex::step);
}

CaptureLibraryIndex::~CaptureLibraryIndex() {
  m_cancelled->store(true);
  m_analysis->waitForDone();
}

void CaptureLibraryIndex::finishAnalysing() {
  m_cancelled->store(true);
  m_analysis->waitForDone();
}

void CaptureLibraryIndex::setSorter(std::unique_ptr<CaptureLibrarySorter> sorter) { m_sorter = std::move(sorter); }

void CaptureLibraryIndex::start() {
  if (m_started) return;
  m_started = true;
  FutureContinuation::whenReady(m_store->loadAll(), this, [this](const QHash<QString, CaptureAnalysis> &loaded) {
    m_analyses = loaded;
    m_isLoaded = true;
    ++m_revision;
    const QList<QString> keys = loaded.keys();
    Q_EMIT analysesChanged(QSet<QString>(keys.begin(), keys.end()));
    if (m_latestItems) sync(m_latestItems);
    else Q_EMIT rescanWanted();
  });
}

void CaptureLibraryIndex::capturesChanged() {
  if (m_started) Q_EMIT rescanWanted();
}

bool CaptureLibraryIndex::isCurrent(const CaptureAnalysis &analysis, const CaptureLibraryItem &item) {
  return isCurrentFor(analysis, item);
}

const CaptureAnalysis *CaptureLibraryIndex::knownAnalysis(const QString &id) const {
  if (const auto it = m_analyses.constFind(id); it != m_analyses.constEnd()) return &*it;
  if (const auto it = m_unpublished.constFind(id); it != m_unpublished.constEnd()) return &*it;
  return nullptr;
}

bool CaptureLibraryIndex::isSettled(const CaptureLibraryItem &item, bool isRead) const {
  const CaptureAnalysis *known = knownAnalysis(item.id);
  if (!known || !isCurrent(*known, item)) return false;
  return isRead || known->classifier == CaptureAnalysis::Classifier::model || known->modelDeclined;
}

void CaptureLibraryIndex::sync(std::vector<CaptureLibraryItem> items, bool complete) {
  sync(std::make_shared<const std::vector<CaptureLibraryItem>>(std::move(items)), complete);
}

void CaptureLibraryIndex::sync(std::shared_ptr<const std::vector<CaptureLibraryItem>> items, bool complete) {
  if (!items) items = std::make_shared<const std::vector<CaptureLibraryItem>>();
  m_latestItems = items;
  if (!m_isLoaded) return;
  const quint64 generation = ++m_syncGeneration;
  SortingRules rules;
  rules.analyze = CaptureLibrarySettings::analyzeCaptures(m_defaults);
  rules.canSort = m_sorter->canSort();
  rules.sortExisting = CaptureLibrarySettings::sortExistingCaptures(m_defaults);
  rules.autoSortSince = CaptureLibrarySettings::autoSortSince(m_defaults);
  // Copies of the tables (shared until the GUI thread changes them): the plan reads them as they are now.
  FutureContinuation::whenReady(m_sync->run(
                  [items, complete, rules, generation, revision = m_revision, analyses = m_analyses,
                   unpublished = m_unpublished, unreadable = m_unreadable, inFlight = m_inFlight] {
                    auto plan = std::make_shared<SyncPlan>();
                    plan->generation = generation;
                    plan->revision = revision;
                    plan->analyze = rules.analyze;
                    if (!items->empty() && complete) {
                      QSet<QString> live;
                      live.reserve(qsizetype(items->size()));
                      for (const CaptureLibraryItem &item : *items) live.insert(item.id);
                      for (auto it = analyses.constBegin(); it != analyses.constEnd(); ++it)
                        if (!live.contains(it.key())) plan->gone << it.key();
                      if (!plan->gone.isEmpty()) {
                        plan->kept = analyses;
                        for (const QString &id : std::as_const(plan->gone)) plan->kept->remove(id);
                      }
                    }
                    if (!rules.analyze) return plan;
                    std::vector<CaptureLibraryItem> reads;
                    std::vector<CaptureLibraryItem> sorts;
                    for (const CaptureLibraryItem &item : *items) {
                      if ((inFlight && *inFlight == item) || unreadable.contains(item.thumbnailKey)) continue;
                      const CaptureAnalysis *known = nullptr;
                      if (const auto it = analyses.constFind(item.id); it != analyses.constEnd()) known = &*it;
                      else if (const auto later = unpublished.constFind(item.id); later != unpublished.constEnd())
                        known = &*later;
                      if (!known || !isCurrentFor(*known, item)) {
                        reads.push_back(item);
                        continue;
                      }
                      if (!rules.canSort) continue;
                      if (known->classifier == CaptureAnalysis::Classifier::model || known->modelDeclined) continue;
                      if (rules.isDue(item)) sorts.push_back(item);
                      else ++plan->existing;
                    }
                    sortNewestFirst(reads);
                    sortNewestFirst(sorts);
                    plan->reads.assign(std::make_move_iterator(reads.begin()), std::make_move_iterator(reads.end()));
                    plan->sorts.assign(std::make_move_iterator(sorts.begin()), std::make_move_iterator(sorts.end()));
                    return plan;
                  }),
      this, [this](const std::shared_ptr<SyncPlan> &plan) { applySync(*plan); });
}

void CaptureLibraryIndex::applySync(SyncPlan &plan) {
  if (plan.generation != m_syncGeneration) return;
  bool dropped = false;
  if (plan.kept && plan.revision == m_revision) {
    dropped = true;
    (void)m_sync->run([old = std::exchange(m_analyses, std::move(*plan.kept))] {});
  } else {
    for (const QString &id : std::as_const(plan.gone)) dropped = m_analyses.remove(id) || dropped;
  }
  for (const QString &id : std::as_const(plan.gone)) m_unsaved.remove(id);
  if (dropped) {
    ++m_revision;
    Q_EMIT analysesChanged({});
    m_store->remove(plan.gone);
  }
  retryUnsaved();

  // The queues replaced are freed on the sync thread: tens of thousands of items on a first run.
  auto reads = std::exchange(m_readQueue, std::move(plan.reads));
  auto sorts = std::exchange(m_sortQueue, std::move(plan.sorts));
  (void)m_sync->run([reads = std::move(reads), sorts = std::move(sorts)] {});
  m_unsortedExistingCount = plan.existing;
  updateCounts();
  if (plan.analyze && m_readingCount + m_sortingCount >= 1 && !m_running) drain();
}

void CaptureLibraryIndex::retryUnsaved() {
  const auto unsaved = std::exchange(m_unsaved, {});
  for (const auto &[analysis, print] : unsaved) {
    FutureContinuation::whenReady(m_store->save(analysis, print), this, [this, analysis = analysis, print = print](bool saved) {
      if (!saved && m_analyses.contains(analysis.id)) m_unsaved.insert(analysis.id, {analysis, print});
    });
  }
}

void CaptureLibraryIndex::updateCounts() {
  m_readingCount = int(m_readQueue.size());
  m_sortingCount = int(m_sortQueue.size());
  Q_EMIT countsChanged();
}

void CaptureLibraryIndex::drain() {
  m_running = true;
  step();
}

void CaptureLibraryIndex::step() {
  if (!CaptureLibrarySettings::analyzeCaptures(m_defaults)) {
    m_running = false;
    publish();
    return;
  }
  if (m_pacing.shouldPause()) {
    m_pauseTimer.start(pauseIntervalMs);
    return;
  }
  bool isRead = true;
  CaptureLibraryItem item;
  // A sync planned while an item was read may queue it again: its analysis is in by now.
  bool skipped = false;
  for (;;) {
    if (!m_readQueue.empty()) {
      item = std::move(m_readQueue.front());
      m_readQueue.pop_front();
      isRead = true;
    } else if (!m_sortQueue.empty()) {
      item = std::move(m_sortQueue.front());
      m_sortQueue.pop_front();
      isRead = false;
    } else {
      m_running = false;
      if (skipped) updateCounts();
      publish();
      return;
    }
    if (!isSettled(item, isRead)) break;
    skipped = true;
  }
  if (skipped) updateCounts();
  m_inFlight = item;
  const CaptureAnalysis *known = knownAnalysis(item.id);
  const std::optional<CaptureAnalysis> previous = known ? std::optional(*known) : std::nullopt;
  // A sort whose analysis has gone becomes a read.
  isRead = isRead || !previous;
  auto cancelled = m_cancelled;
  auto sorter = m_sorter;
  const LibraryPictures *pictures = &m_pictures;
  FutureContinuation::whenReady(m_analysis->run(
                    [item, previous, isRead, cancelled, sorter, pictures]() -> std::optional<CaptureLibraryAnalyzer::Result> {
                      if (isRead) return CaptureLibraryAnalyzer::read(*pictures, item, previous, cancelled.get());
                      return CaptureLibraryAnalyzer::Result{CaptureLibraryAnalyzer::sort(*previous, item, *sorter), std::nullopt};
                    }), this, [this, item, isRead](const std::optional<CaptureLibraryAnalyzer::Result> &result) {
        if (!result) {
          m_unreadable.insert(item.thumbnailKey);
          finishItem();
          return;
        }
        const CaptureAnalysis analysis = result->analysis;
        const std::optional<QByteArray> print = result->featurePrint;
        FutureContinuation::whenReady(m_store->save(analysis, print), this, [this, item, isRead, analysis, print](bool saved) {
          // The analysis serves this run even when it could not be saved; the
          // save is tried again at the next sync.
          if (!saved) m_unsaved.insert(analysis.id, {analysis, print});
          m_unpublished.insert(item.id, analysis);
          schedulePublish();
          if (isRead && analysis.classifier != CaptureAnalysis::Classifier::model && m_sorter->canSort()) {
            if (CaptureLibrarySettings::sortExistingCaptures(m_defaults) ||
                item.createdAt >= CaptureLibrarySettings::autoSortSince(m_defaults))
              m_sortQueue.push_back(item);
            else ++m_unsortedExistingCount;
          }
          finishItem();
        });
      });
}

void CaptureLibraryIndex::finishItem() {
  updateCounts();
  m_inFlight.reset();
  step();
}

void CaptureLibraryIndex::schedulePublish() {
  if (!m_publishTimer.isActive()) m_publishTimer.start(publishDelayMs);
}

void CaptureLibraryIndex::publish() {
  m_publishTimer.stop();
  if (m_unpublished.isEmpty() || m_merging) return;
  if (m_analyses.isDetached()) {
    const QHash<QString, CaptureAnalysis> fresh = std::exchange(m_unpublished, {});
    QSet<QString> ids;
    for (auto it = fresh.constBegin(); it != fresh.constEnd(); ++it) {
      m_analyses.insert(it.key(), it.value());
      ids.insert(it.key());
    }
    ++m_revision;
    Q_EMIT analysesChanged(ids);
    return;
  }
  // A sync, a scan or a search shares the analyses: an insert here would copy
  // them all on the GUI thread, so the copy is made on the sync thread. The
  // analyses stay unpublished (and known) until it is in.
  m_merging = true;
  const QHash<QString, CaptureAnalysis> fresh = m_unpublished;
  FutureContinuation::whenReady(m_sync->run(
                                            [analyses = m_analyses, fresh]() mutable {
                                              for (auto it = fresh.constBegin(); it != fresh.constEnd(); ++it)
                                                analyses.insert(it.key(), it.value());
                                              return std::make_shared<QHash<QString, CaptureAnalysis>>(std::move(analyses));
                                            }),
                                this, [this, fresh, revision = m_revision](const std::shared_ptr<QHash<QString, CaptureAnalysis>> &merged) {
                                  m_merging = false;
                                  // Changed meanwhile: merged again from what they are now.
                                  if (revision != m_revision) return publish();
                                  (void)m_sync->run([old = std::exchange(m_analyses, std::move(*merged))] {});
                                  QSet<QString> ids;
                                  for (auto it = fresh.constBegin(); it != fresh.constEnd(); ++it) {
                                    ids.insert(it.key());
                                    // An item analysed again since waits for the next publish.
                                    if (const auto now = m_unpublished.constFind(it.key()); now != m_unpublished.constEnd() && *now == *it)
                                      m_unpublished.erase(now);
                                  }
                                  ++m_revision;
                                  Q_EMIT analysesChanged(ids);
                                  if (!m_unpublished.isEmpty()) schedulePublish();
                                });
}

QFuture<QStringList> CaptureLibraryIndex::similar(const QString &id, const QStringList &among, int limit) {
  const auto target = m_analyses.constFind(id);
  if (target == m_analyses.constEnd() || !target->hasFeaturePrint) return QtFuture::makeReadyFuture(QStringList());
  QStringList candidates;
  for (const QString &candidate : among) {
    if (candidate == id) continue;
    const auto it = m_analyses.constFind(candidate);
    if (it != m_analyses.constEnd() && it->hasFeaturePrint) candidates << candidate;
  }
  return m_store->nearest(id, candidates, limit);
}
