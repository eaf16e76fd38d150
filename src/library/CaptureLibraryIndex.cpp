#include "CaptureLibraryIndex.h"

#include "library/CaptureLibraryAnalyzer.h"
#include "library/CaptureLibraryIndexStore.h"
#include "library/CaptureLibrarySettings.h"
#include "platform/AppPaths.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/FutureContinuation.h"

#include <algorithm>
#include <iterator>
#include <cerrno>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kAnalysisNiceness = 19;

// The platform's power profile, where the machine has one.
bool machineSavesPower() {
  QFile profile(QStringLiteral("/sys/firmware/acpi/platform_profile"));
  if (!profile.open(QIODevice::ReadOnly)) return false;
  return profile.readAll().trimmed() == "low-power";
}

// Analysis yields to everything else the machine does, captures first: the
// thread (and any helper thread of the recogniser, which inherits it) runs in
// the batch class at the lowest niceness. Unlike the idle class it is never
// starved for good: under a steady load the index still moves on.
// NOTE: QThread priorities do not change ordinary Linux threads.
void lowerThreadPriority() {
  static thread_local bool lowered = false;
  if (lowered) return;
  lowered = true;
  const sched_param batch{};
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
  setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), kAnalysisNiceness);
}

void sortNewestFirst(std::vector<CaptureLibraryItem> &items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const CaptureLibraryItem &a, const CaptureLibraryItem &b) { return a.createdAt > b.createdAt; });
}

}  // namespace


CaptureLibraryIndex::CaptureLibraryIndex(const QString &directory, UserDefaults &defaults,
                                         std::function<bool()> isRecording,
                                         const CaptureLibraryAnalyzer::Services &analyzer, QObject *parent)
    : QObject(parent),
      m_defaults(defaults),
      m_store(std::make_unique<CaptureLibraryIndexStore>(directory)),
      m_analysisPool(std::make_unique<QThreadPool>()),
      m_cancelled(std::make_shared<std::atomic<bool>>(false)),
      m_sorter(std::make_shared<CaptureLibraryRuleSorter>()),
      m_analyzer(std::make_shared<const CaptureLibraryAnalyzer::Services>(analyzer)) {
  // One item at a time, in the background.
  m_analysisPool->setMaxThreadCount(1);
  m_analysisPool->setThreadPriority(QThread::LowPriority);
  m_publishTimer.setSingleShot(true);
  m_publishTimer.setTimerType(Qt::CoarseTimer);
  connect(&m_publishTimer, &QTimer::timeout, this, &CaptureLibraryIndex::publish);
  m_pauseTimer.setSingleShot(true);
  connect(&m_pauseTimer, &QTimer::timeout, this, &CaptureLibraryIndex::step);
  shouldPause = [isRecording = std::move(isRecording)] { return isRecording() || machineSavesPower(); };
}

CaptureLibraryIndex::~CaptureLibraryIndex() {
  m_cancelled->store(true);
  m_analysisPool->waitForDone();
}

void CaptureLibraryIndex::finishAnalysing() {
  m_cancelled->store(true);
  m_analysisPool->waitForDone();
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
    if (m_latestItems) sync(*m_latestItems);
    else Q_EMIT rescanWanted();
  });
}

void CaptureLibraryIndex::capturesChanged() {
  if (m_started) Q_EMIT rescanWanted();
}

bool CaptureLibraryIndex::isCurrent(const CaptureAnalysis &analysis, const CaptureLibraryItem &item) {
  return analysis.version == CaptureAnalysis::kCurrentVersion && analysis.fingerprint == item.thumbnailKey;
}

const CaptureAnalysis *CaptureLibraryIndex::knownAnalysis(const QString &id) const {
  if (const auto it = m_analyses.constFind(id); it != m_analyses.constEnd()) return &*it;
  if (const auto it = m_unpublished.constFind(id); it != m_unpublished.constEnd()) return &*it;
  return nullptr;
}

bool CaptureLibraryIndex::isDueForSorting(const CaptureLibraryItem &item, const QDateTime &autoSortSince) const {
  return CaptureLibrarySettings::sortExistingCaptures(m_defaults) || item.createdAt >= autoSortSince;
}

void CaptureLibraryIndex::sync(const std::vector<CaptureLibraryItem> &items, bool complete) {
  m_latestItems = items;
  if (!m_isLoaded) return;

  if (!items.empty() && complete) {
    QSet<QString> live;
    for (const CaptureLibraryItem &item : items) live.insert(item.id);
    QStringList gone;
    for (auto it = m_analyses.constBegin(); it != m_analyses.constEnd(); ++it)
      if (!live.contains(it.key())) gone << it.key();
    if (!gone.isEmpty()) {
      for (const QString &id : gone) {
        m_analyses.remove(id);
        m_unsaved.remove(id);
      }
      ++m_revision;
      Q_EMIT analysesChanged({});
      m_store->remove(gone);
    }
  }
  retryUnsaved();

  if (!CaptureLibrarySettings::analyzeCaptures(m_defaults)) {
    m_readQueue.clear();
    m_sortQueue.clear();
    m_unsortedExistingCount = 0;
    updateCounts();
    return;
  }

  const bool canSort = m_sorter->canSort();
  const QDateTime autoSortSince = CaptureLibrarySettings::autoSortSince(m_defaults);
  std::vector<CaptureLibraryItem> reads;
  std::vector<CaptureLibraryItem> sorts;
  int existing = 0;
  for (const CaptureLibraryItem &item : items) {
    if ((m_inFlight && *m_inFlight == item) || m_unreadable.contains(item.thumbnailKey)) continue;
    const auto analysis = knownAnalysis(item.id);
    if (!analysis || !isCurrent(*analysis, item)) {
      reads.push_back(item);
      continue;
    }
    if (!canSort) continue;
    if (analysis->classifier == CaptureAnalysis::Classifier::model || analysis->modelDeclined) continue;
    if (isDueForSorting(item, autoSortSince)) sorts.push_back(item);
    else ++existing;
  }
  sortNewestFirst(reads);
  sortNewestFirst(sorts);
  m_readQueue.assign(std::make_move_iterator(reads.begin()), std::make_move_iterator(reads.end()));
  m_sortQueue.assign(std::make_move_iterator(sorts.begin()), std::make_move_iterator(sorts.end()));
  m_unsortedExistingCount = existing;
  updateCounts();
  if (m_readingCount + m_sortingCount >= 1 && !m_running) drain();
}

void CaptureLibraryIndex::retryUnsaved() {
  const auto unsaved = std::exchange(m_unsaved, {});
  for (const auto &[analysis, print] : unsaved) {
    FutureContinuation::whenReady(m_store->save(analysis, print), this, [this, analysis, print](bool saved) {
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
  if (shouldPause && shouldPause()) {
    m_pauseTimer.start(pauseIntervalMs);
    return;
  }
  bool isRead = true;
  CaptureLibraryItem item;
  if (!m_readQueue.empty()) {
    item = std::move(m_readQueue.front());
    m_readQueue.pop_front();
  } else if (!m_sortQueue.empty()) {
    item = std::move(m_sortQueue.front());
    m_sortQueue.pop_front();
    isRead = false;
  } else {
    m_running = false;
    publish();
    return;
  }
  m_inFlight = item;
  const CaptureAnalysis *known = knownAnalysis(item.id);
  const std::optional<CaptureAnalysis> previous = known ? std::optional(*known) : std::nullopt;
  // A sort whose analysis has gone becomes a read.
  isRead = isRead || !previous;
  auto cancelled = m_cancelled;
  auto sorter = m_sorter;
  auto analyzer = m_analyzer;
  FutureContinuation::whenReady(QtConcurrent::run(m_analysisPool.get(),
                    [item, previous, isRead, cancelled, sorter, analyzer]() -> std::optional<CaptureLibraryAnalyzer::Result> {
                      lowerThreadPriority();
                      if (isRead) return CaptureLibraryAnalyzer::read(*analyzer, item, previous, cancelled.get());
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
            if (isDueForSorting(item, CaptureLibrarySettings::autoSortSince(m_defaults))) m_sortQueue.push_back(item);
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
  if (m_unpublished.isEmpty()) return;
  const QHash<QString, CaptureAnalysis> fresh = std::exchange(m_unpublished, {});
  QSet<QString> ids;
  for (auto it = fresh.constBegin(); it != fresh.constEnd(); ++it) {
    m_analyses.insert(it.key(), it.value());
    ids.insert(it.key());
  }
  ++m_revision;
  Q_EMIT analysesChanged(ids);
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
