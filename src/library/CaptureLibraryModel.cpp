#include "CaptureLibraryModel.h"

#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibrarySearch.h"
#include "library/LibraryHistory.h"
#include "library/LibraryNeighbours.h"
#include "library/LibraryProjects.h"

#include <QClipboard>
#include <QCollator>
#include <QGuiApplication>
#include <QThreadPool>
#include <QScopeGuard>
#include <QTimeZone>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/FutureContinuation.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <numeric>

namespace {

// Names compared as a file manager sorts them: letters without regard to
// case, numbers by value, in the user's language (English where the system
// names none, since the plain C collation cannot compare numbers).
QCollator nameCollator() {
  const QLocale locale = QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
  QCollator collator(locale);
  collator.setNumericMode(true);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  return collator;
}

// Items compared for the list: stable, ties broken by id.
// A date as a sort key: invalid dates sort before every valid one.
qint64 sortKey(const QDateTime &date) {
  return date.isValid() ? date.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

// Sorts positions by precomputed keys, then moves each item once: a library of
// tens of thousands would otherwise move its large items at every comparison
// and convert their dates again each time.
void sortItems(std::vector<CaptureLibraryItem> &items, CaptureLibrarySort order) {
  std::vector<size_t> positions(items.size());
  std::iota(positions.begin(), positions.end(), size_t(0));
  const auto byDate = [&](auto date, bool descending) {
    std::vector<qint64> keys;
    keys.reserve(items.size());
    for (const CaptureLibraryItem &item : items) keys.push_back(sortKey(date(item)));
    std::stable_sort(positions.begin(), positions.end(), [&](size_t a, size_t b) {
      if (keys[a] != keys[b]) return descending ? keys[a] > keys[b] : keys[a] < keys[b];
      return items[a].id < items[b].id;
    });
  };
  switch (order) {
    case CaptureLibrarySort::newest: byDate([](const CaptureLibraryItem &item) { return item.createdAt; }, true); break;
    case CaptureLibrarySort::oldest: byDate([](const CaptureLibraryItem &item) { return item.createdAt; }, false); break;
    case CaptureLibrarySort::modified: byDate([](const CaptureLibraryItem &item) { return item.modifiedAt; }, true); break;
    case CaptureLibrarySort::name: {
      const QCollator collator = nameCollator();
      std::stable_sort(positions.begin(), positions.end(), [&](size_t a, size_t b) {
        const int order = collator.compare(items[a].name, items[b].name);
        if (order != 0) return order < 0;
        // Names the collator takes for equal ("a" and "A") in a fixed order, so
        // that an item put in later finds the place a whole sort gives it.
        if (items[a].name != items[b].name) return items[a].name < items[b].name;
        return items[a].id < items[b].id;
      });
      break;
    }
  }
  std::vector<CaptureLibraryItem> sorted;
  // With room for captures that come in while the list shows: the first of
  // them would otherwise move the whole list to new memory on the GUI thread.
  sorted.reserve(items.size() + items.size() / 16 + 16);
  for (const size_t position : positions) sorted.push_back(std::move(items[position]));
  items = std::move(sorted);
}

// The order sortItems makes, one pair at a time.
bool sortsBefore(const CaptureLibraryItem &a, const CaptureLibraryItem &b, CaptureLibrarySort order, const QCollator &collator) {
  const auto byDate = [&](qint64 x, qint64 y, bool descending) {
    if (x != y) return descending ? x > y : x < y;
    return a.id < b.id;
  };
  switch (order) {
    case CaptureLibrarySort::newest: return byDate(sortKey(a.createdAt), sortKey(b.createdAt), true);
    case CaptureLibrarySort::oldest: return byDate(sortKey(a.createdAt), sortKey(b.createdAt), false);
    case CaptureLibrarySort::modified: return byDate(sortKey(a.modifiedAt), sortKey(b.modifiedAt), true);
    case CaptureLibrarySort::name: {
      const int compared = collator.compare(a.name, b.name);
      if (compared != 0) return compared < 0;
      if (a.name != b.name) return a.name < b.name;
      return a.id < b.id;
    }
  }
  return a.id < b.id;
}

// Apps by count, then name, then key: an order that does not depend on how the facets were counted.
void sortAppFacets(std::vector<CaptureLibraryAppFacet> &facets, const QCollator &collator) {
  std::sort(facets.begin(), facets.end(), [&collator](const CaptureLibraryAppFacet &a, const CaptureLibraryAppFacet &b) {
    if (a.count != b.count) return a.count > b.count;
    if (const int order = collator.compare(a.name, b.name); order != 0) return order < 0;
    return a.id < b.id;
  });
}

bool scopeSelects(const std::optional<CaptureLibraryScope> &scope, const CaptureLibraryItem &item,
                  const QHash<QString, CaptureAnalysis> &analyses) {
  if (!scope) return true;
  return std::visit(
      [&](const auto &value) -> bool {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, CaptureLibraryScope::Kind>) {
          return captureLibraryFilterMatches(value.filter, item);
        } else if constexpr (std::is_same_v<T, CaptureLibraryScope::Category>) {
          const auto it = analyses.constFind(item.id);
          return it != analyses.constEnd() && it->category == value.category;
        } else {
          return item.source && captureLibraryAppKey(*item.source) == value.key;
        }
      },
      scope->value);
}

// How soon a scan is tried again while every thread of its pool is busy.
constexpr int kBusyPoolRetryMs = 25;

// The lists and tables a window shows, at the interface's own priority: only
// the analysis yields. In the idle class a machine busy on every core held
// the window's first list for seconds. Threads start from the GUI thread.
class ShownWork {
public:
  ShownWork() {
    m_pool.setMaxThreadCount(2);
    // Its lists come in bursts (a window opening, the history changing):
    // the threads end a few seconds after the last.
    m_pool.setExpiryTimeout(5000);
  }
  template <typename Function>
  auto run(Function work) {
    ++m_jobs;
    return QtConcurrent::run(&m_pool, [jobs = &m_jobs, work = std::move(work)]() mutable {
      const auto done = qScopeGuard([jobs] { --*jobs; });
      return work();
    });
  }
  // Whether every thread has a job, running or waiting for one.
  [[nodiscard]] bool isBusy() const { return m_jobs.load() >= m_pool.maxThreadCount(); }

private:
  std::atomic<int> m_jobs = 0;
  QThreadPool m_pool;
};

ShownWork &userInitiatedPool() {
  static auto *pool = new ShownWork;
  return *pool;
}

// Let go on a worker: at 50 000 items a list or a table takes tens of
// milliseconds to free.
template <typename T>
void freeOnWorker(T value) {
  (void)userInitiatedPool().run([unused = std::move(value)] {});
}

}  // namespace

// What the visible list and the facets of a scan were made for: they hold
// when the window still asks for the same when the scan comes in.
namespace {
struct DerivedFrom {
  std::optional<CaptureLibraryScope> scope;
  CaptureLibrarySort order = CaptureLibrarySort::newest;
  int analysesRevision = 0;
  bool operator==(const DerivedFrom &) const = default;
};
}  // namespace

// A scan with what is counted, indexed and listed from it, all made on the scanning thread.
struct CaptureLibraryModel::Scanned {
  CaptureLibraryScan scan;
  ItemsSummary summary;
  std::optional<CorpusUpdate> corpus;
  ItemsChange change;
  bool same = false;  // the items equal those before
  // Made when the scan is taken whole (and, for the list, no search is typed).
  DerivedFrom from;
  std::optional<FacetCounts> facets;
  std::optional<VisibleList> visible;
  std::shared_ptr<const std::vector<CaptureLibraryItem>> shared;  // a copy of the list, for views
  std::optional<ComparedWithShown> compared;
};

std::optional<CaptureLibraryModel::ComparedWithShown> CaptureLibraryModel::compareWithShown(
    const std::shared_ptr<const std::vector<CaptureLibraryItem>> &shown, const std::vector<CaptureLibraryItem> &items) {
  if (!shown) return std::nullopt;
  return ComparedWithShown{shown, *shown == items};
}

CaptureLibraryModel::VisibleList CaptureLibraryModel::visibleListOf(const std::vector<CaptureLibraryItem> &items,
                                                                    const std::optional<CaptureLibraryScope> &scope,
                                                                    CaptureLibrarySort order,
                                                                    const QHash<QString, CaptureAnalysis> &analyses,
                                                                    const QStringList &tokens,
                                                                    const QHash<QString, QString> &documents) {
  VisibleList list;
  std::optional<QTimeZone> zone;
  for (const CaptureLibraryItem &item : items) {
    if (!scopeSelects(scope, item, analyses)) continue;
    if (!tokens.isEmpty()) {
      const auto document = documents.constFind(item.id);
      const auto analysis = analyses.constFind(item.id);
      if (document == documents.constEnd() && !zone) zone = QTimeZone::systemTimeZone();
      const QString text = document != documents.constEnd()
                               ? *document
                               : CaptureLibrarySearch::document(
                                     item, analysis != analyses.constEnd() ? std::optional(*analysis) : std::nullopt, *zone);
      if (!CaptureLibrarySearch::matches(text, tokens)) continue;
    }
    list.items.push_back(item);
  }
  sortItems(list.items, order);
  list.ids.reserve(qsizetype(list.items.size()));
  for (const CaptureLibraryItem &item : list.items) list.ids.insert(item.id);
  return list;
}

CaptureLibraryModel::FacetCounts CaptureLibraryModel::facetCountsOf(const std::vector<CaptureLibraryItem> &items,
                                                                    const QHash<QString, CaptureAnalysis> &analyses) {
  FacetCounts counts;
  for (const CaptureLibraryItem &item : items) {
    if (const auto it = analyses.constFind(item.id);
        it != analyses.constEnd() && it->category && !counts.counted.contains(item.id)) {
      ++counts.categories[*it->category];
      counts.counted.insert(item.id, *it->category);
    }
    if (item.source) {
      const QString key = captureLibraryAppKey(*item.source);
      auto facet = counts.apps.find(key);
      if (facet == counts.apps.end())
        facet = counts.apps.insert(key, CaptureLibraryAppFacet{key, item.source->appName, item.source->bundleIdentifier, 0});
      ++facet->count;
    }
  }
  for (const CaptureLibraryAppFacet &facet : std::as_const(counts.apps)) counts.appFacets.push_back(facet);
  sortAppFacets(counts.appFacets, nameCollator());
  return counts;
}

CaptureLibraryModel::CaptureLibraryModel(LibraryHistory &history, LibraryProjects &projects, const LibraryPictures &pictures,
                                         LibraryNeighbours &neighbours, LibraryShelf &shelf, QObject *parent)
    : QObject(parent), m_history(history), m_projects(projects), m_pictures(pictures), m_neighbours(neighbours),
      m_shelf(shelf), m_files(std::make_unique<QThreadPool>()) {
  m_noticeTimer.setSingleShot(true);
  connect(&m_noticeTimer, &QTimer::timeout, this, [this] {
    m_notice.reset();
    Q_EMIT stateChanged();
  });
  m_refreshTimer.setSingleShot(true);
  connect(&m_refreshTimer, &QTimer::timeout, this, [this] {
    // The history is taken when the scan can start: a copy held while the
    // scan waits for a thread would make each capture meanwhile copy the
    // whole list on this thread.
    if (userInitiatedPool().isBusy()) {
      m_refreshTimer.start(kBusyPoolRetryMs);
      return;
    }
    const quint64 generation = m_refreshGeneration;
    auto cancelled = m_scanCancelled;
    const DerivedFrom from{m_scope, m_sortOrder, analysesRevision()};
    // The list is made with the scan unless a search is typed (or waits to run), which runs over the documents.
    const bool listed = CaptureLibrarySearch::tokens(m_searchText).isEmpty() && !m_searchTimer.isActive();
    FutureContinuation::whenReadyTaking(userInitiatedPool().run(
                      [history = m_history.history(), historyDirectory = m_pendingHistoryDirectory,
                       recordings = m_pendingRecordingsDirectory, excluded = m_pendingExcluded, cancelled,
                       corpus = m_corpusRebuilding ? std::nullopt
                                                   : std::optional(CorpusUpdate{m_corpusGeneration, m_corpus, m_corpusItems, {}}),
                       pending = m_pendingCorpusIDs, analyses = currentAnalyses(), before = m_items,
                       beforeByID = m_itemsByID, shown = m_visibleShared, from, listed]() mutable {
                        // The window keeps showing the last list until this one is in.
                        // The history's copy goes as soon as it is read: while it is
                        // shared, the next capture's change copies the whole list.
                        // One overtaken while it waited for a thread reads nothing.
                        if (cancelled->load()) return std::make_shared<Scanned>();
                        if (history.read) history.records = std::exchange(history.read, {})();
                        auto scanned = std::make_shared<Scanned>();
                        scanned->scan = CaptureLibraryScanner::scan(history, historyDirectory, recordings, excluded, cancelled.get());
                        const std::vector<CaptureLibraryItem> &items = scanned->scan.items;
                        scanned->summary = summaryOf(items);
                        scanned->change = changeOf(*before, beforeByID, items, scanned->summary.itemsByID);
                        if (corpus) {
                          updatedCorpus(*corpus, items, pending, analyses);
                          scanned->corpus = std::move(corpus);
                        }
                        if (scanned->change.whole) {
                          scanned->same = items == *before;
                          scanned->from = from;
                          scanned->facets = facetCountsOf(items, analyses);
                          if (listed) {
                            scanned->visible = visibleListOf(items, from.scope, from.order, analyses);
                            scanned->shared = std::make_shared<const std::vector<CaptureLibraryItem>>(scanned->visible->items);
                            scanned->compared = compareWithShown(shown, scanned->visible->items);
                          }
                        }
                        return scanned;
                      }), this, [this, generation](std::shared_ptr<Scanned> scanned) {
          if (generation == m_refreshGeneration) applyScan(*scanned);
          // What nobody took (all of a scan overtaken by a newer one).
          freeOnWorker(std::move(scanned));
        });
  });
  m_searchTimer.setSingleShot(true);
  connect(&m_searchTimer, &QTimer::timeout, this, &CaptureLibraryModel::updateVisibleItems);
  if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    connect(application->clipboard(), &QClipboard::dataChanged, this, [this] { ++m_clipboardGeneration; });
}

CaptureLibraryModel::~CaptureLibraryModel() {
  if (m_scanCancelled) m_scanCancelled->store(true);
}

void CaptureLibraryModel::setIndex(CaptureLibraryIndex *index) {
  if (m_index) disconnect(m_index, nullptr, this, nullptr);
  m_index = index;
  if (!m_index) return;
  connect(m_index, &CaptureLibraryIndex::rescanWanted, this, &CaptureLibraryModel::refresh);
  connect(m_index, &CaptureLibraryIndex::analysesChanged, this, [this](const QSet<QString> &ids) {
    const bool byCategory = m_scope && m_scope->isCategory();
    // Removals come without ids; a first load brings nearly all: counted anew on a worker.
    if (ids.isEmpty() || ids.size() * 4 > qsizetype(items().size())) {
      recount(byCategory);
      rebuildCorpus(ids);
      return;
    }
    updateFacets(ids);
    updateCorpus(ids);
    if (byCategory) recount(true);
  });
}

QHash<QString, CaptureAnalysis> CaptureLibraryModel::currentAnalyses() const {
  return m_index ? m_index->analyses() : QHash<QString, CaptureAnalysis>();
}

// MARK: refresh

void CaptureLibraryModel::refresh() {
  ++m_refreshGeneration;
  if (m_scanCancelled) m_scanCancelled->store(true);
  m_scanCancelled = std::make_shared<std::atomic<bool>>(false);
  m_pendingHistoryDirectory = m_history.historyDirectory();
  m_pendingRecordingsDirectory = m_history.recordingsDirectory();
  m_pendingExcluded = m_projects.activeRecordingFolder();
  if (!m_isLoading) {
    m_isLoading = true;
    Q_EMIT loadingChanged();
  }
  m_refreshTimer.start(refreshDelayMs);
}

CaptureLibraryModel::ItemsSummary CaptureLibraryModel::summaryOf(const std::vector<CaptureLibraryItem> &items) {
  ItemsSummary summary;
  summary.itemsByID.reserve(qsizetype(items.size()));
  for (qsizetype i = 0; i < qsizetype(items.size()); ++i) {
    const CaptureLibraryItem &item = items[size_t(i)];
    if (!summary.itemsByID.contains(item.id)) summary.itemsByID.insert(item.id, i);
    if (item.isPlainScreenshot()) ++summary.screenshots;
    if (item.isTextCapture()) ++summary.texts;
  }
  return summary;
}

void CaptureLibraryModel::updatedCorpus(CorpusUpdate &corpus, const std::vector<CaptureLibraryItem> &items,
                                        const QSet<QString> &pending, const QHash<QString, CaptureAnalysis> &analyses) {
  QSet<QString> live;
  live.reserve(qsizetype(items.size()));
  const QTimeZone zone = QTimeZone::systemTimeZone();
  for (const CaptureLibraryItem &item : items) {
    live.insert(item.id);
    const auto built = corpus.items.constFind(item.id);
    if (built != corpus.items.constEnd() && *built == item && corpus.documents.contains(item.id) && !pending.contains(item.id))
      continue;
    const auto analysis = analyses.constFind(item.id);
    corpus.documents.insert(item.id, CaptureLibrarySearch::document(
                                         item, analysis != analyses.constEnd() ? std::optional(*analysis) : std::nullopt, zone));
    corpus.items.insert(item.id, item);
    corpus.built.insert(item.id);
  }
  for (auto it = corpus.documents.begin(); it != corpus.documents.end();)
    it = live.contains(it.key()) ? std::next(it) : corpus.documents.erase(it);
  for (auto it = corpus.items.begin(); it != corpus.items.end();) it = live.contains(it.key()) ? std::next(it) : corpus.items.erase(it);
}

CaptureLibraryModel::ItemsChange CaptureLibraryModel::changeOf(const std::vector<CaptureLibraryItem> &before,
                                                              const QHash<QString, qsizetype> &beforeByID,
                                                              const std::vector<CaptureLibraryItem> &after,
                                                              const QHash<QString, qsizetype> &afterByID) {
  ItemsChange change;
  // A first scan, or one whose items repeat an id, is taken whole.
  if (before.empty() || beforeByID.size() != qsizetype(before.size()) || afterByID.size() != qsizetype(after.size()))
    return change;
  // Beyond a quarter of the library, recounting costs no more than amending.
  const size_t limit = std::max<size_t>(64, after.size() / 4);
  for (size_t i = 0; i < after.size(); ++i) {
    const auto old = beforeByID.constFind(after[i].id);
    if (old != beforeByID.cend() && before[size_t(*old)] == after[i]) continue;
    change.changed.push_back(i);
    if (change.changed.size() > limit) return change;
  }
  for (const CaptureLibraryItem &item : before) {
    if (afterByID.contains(item.id)) continue;
    change.removed.insert(item.id);
    if (size_t(change.removed.size()) + change.changed.size() > limit) return change;
  }
  change.whole = false;
  return change;
}

int CaptureLibraryModel::analysesRevision() const { return m_index ? m_index->revision() : 0; }

void CaptureLibraryModel::applyScan(Scanned &scanned) {
  std::shared_ptr<const std::vector<CaptureLibraryItem>> before = m_items;
  QHash<QString, qsizetype> beforeByID = m_itemsByID;
  const ItemsChange &change = scanned.change;
  const bool changed = change.whole ? !scanned.same : !change.removed.isEmpty() || !change.changed.empty();
  if (changed) {
    m_items = std::make_shared<const std::vector<CaptureLibraryItem>>(std::move(scanned.scan.items));
    m_itemsByID = std::move(scanned.summary.itemsByID);
    m_screenshotCount = scanned.summary.screenshots;
    m_textCount = scanned.summary.texts;
    Q_EMIT itemsChanged();
  }
  // The documents made with the scan hold unless the corpus moved on since it began.
  auto &corpus = scanned.corpus;
  if (corpus && corpus->generation == m_corpusGeneration && !m_corpusRebuilding) {
    ++m_corpusGeneration;
    adoptCorpus(*corpus);
  } else {
    rebuildCorpus({});
  }
  if (change.whole) {
    // Made on the scanning thread for what the window asks now, or else made again here.
    const DerivedFrom now{m_scope, m_sortOrder, analysesRevision()};
    const bool facetsHold = scanned.facets && scanned.from.analysesRevision == now.analysesRevision;
    if (facetsHold) adoptFacets(std::move(*scanned.facets));
    const bool searching = !CaptureLibrarySearch::tokens(m_searchText).isEmpty() || m_searchTimer.isActive();
    if (scanned.visible && scanned.from == now && !searching) {
      ++m_searchGeneration;
      apply(std::move(*scanned.visible), {}, std::move(scanned.shared), scanned.compared);
    } else if (searching) {
      updateVisibleItems();
    }
    if (!facetsHold || (!searching && !(scanned.visible && scanned.from == now))) recount(!searching);
  } else if (changed) {
    amend(*before, beforeByID, change);
  }
  m_isLoading = false;
  Q_EMIT loadingChanged();
  Q_EMIT refreshed();
  if (m_index) m_index->sync(m_items, scanned.scan.complete);
  // The items replaced (or found equal) are freed on a worker, now that the index holds them no more.
  (void)userInitiatedPool().run([unused = std::move(scanned.scan.items), before = std::move(before),
                                 beforeByID = std::move(beforeByID)] {});
}

void CaptureLibraryModel::amend(const std::vector<CaptureLibraryItem> &before, const QHash<QString, qsizetype> &beforeByID,
                                const ItemsChange &change) {
  const std::vector<CaptureLibraryItem> &now = *m_items;
  // The items as they were, of every id that went or changed.
  std::vector<const CaptureLibraryItem *> gone;
  for (const QString &id : change.removed) gone.push_back(&before[size_t(beforeByID.value(id))]);
  QSet<QString> touched = change.removed;
  for (const size_t position : change.changed) {
    touched.insert(now[position].id);
    if (const auto old = beforeByID.constFind(now[position].id); old != beforeByID.cend()) gone.push_back(&before[size_t(*old)]);
  }

  // Facets: the apps of the old items out, of the new ones in; categories by id.
  std::vector<CaptureLibraryAppFacet> appFacets;
  for (const CaptureLibraryItem *item : gone) {
    if (!item->source) continue;
    const auto facet = m_appCounts.find(captureLibraryAppKey(*item->source));
    if (facet != m_appCounts.end() && --facet->count <= 0) m_appCounts.erase(facet);
  }
  for (const size_t position : change.changed) {
    const CaptureLibraryItem &item = now[position];
    if (!item.source) continue;
    const QString key = captureLibraryAppKey(*item.source);
    auto facet = m_appCounts.find(key);
    if (facet == m_appCounts.end())
      facet = m_appCounts.insert(key, CaptureLibraryAppFacet{key, item.source->appName, item.source->bundleIdentifier, 0});
    ++facet->count;
  }
  for (const CaptureLibraryAppFacet &facet : std::as_const(m_appCounts)) appFacets.push_back(facet);
  const QCollator collator = nameCollator();
  sortAppFacets(appFacets, collator);
  const QHash<QString, CaptureAnalysis> analyses = currentAnalyses();
  for (const QString &id : std::as_const(touched)) {
    if (const auto counted = m_countedCategories.constFind(id); counted != m_countedCategories.constEnd()) {
      if (--m_categoryCounts[*counted] <= 0) m_categoryCounts.remove(*counted);
      m_countedCategories.erase(counted);
    }
    if (!m_itemsByID.contains(id)) continue;
    if (const auto it = analyses.constFind(id); it != analyses.constEnd() && it->category) {
      ++m_categoryCounts[*it->category];
      m_countedCategories.insert(id, *it->category);
    }
  }
  publishFacets(std::move(appFacets));

  // A search is run again on its worker; otherwise the old items leave the
  // visible list and the new ones that the scope takes go in at their places.
  // (So is a change of the search still waiting to run, and a list being made
  // for another scope or order, which the steps would not fit.)
  if (!CaptureLibrarySearch::tokens(m_searchText).isEmpty() || m_searchTimer.isActive() || m_listing) {
    updateVisibleItems();
    return;
  }
  ++m_searchGeneration;
  std::vector<CaptureLibraryVisibleEdit> edits;
  const int revision = m_contentRevision + 1;
  // An item changed where its place in the order holds is replaced where it
  // stands: taking it out and putting it back moves every item after it, the
  // whole list for the newest capture. The steps the views follow are the same.
  QSet<QString> inPlace;
  for (const size_t position : change.changed) {
    const CaptureLibraryItem &item = now[position];
    const auto old = beforeByID.constFind(item.id);
    if (old == beforeByID.cend() || !m_visibleIDs.contains(item.id) || !scopeSelects(m_scope, item, analyses)) continue;
    const auto shown = visibleIndexOf(before[size_t(*old)]);
    if (!shown) continue;
    const size_t row = *shown;
    if (row > 0 && sortsBefore(item, m_visibleItems[row - 1], m_sortOrder, collator)) continue;
    if (row + 1 < m_visibleItems.size() && sortsBefore(m_visibleItems[row + 1], item, m_sortOrder, collator)) continue;
    m_visibleItems[row] = item;
    edits.push_back({revision, int(row), std::nullopt});
    edits.push_back({revision, int(row), item});
    inPlace.insert(item.id);
  }
  // Items leave and arrive in one pass over the list each: one by one, every
  // step moved all the items after it (a batch of new captures on top of
  // 50 000 moved the whole list once per capture).
  std::vector<size_t> leaving;
  for (const CaptureLibraryItem *item : gone) {
    if (inPlace.contains(item->id) || !m_visibleIDs.contains(item->id)) continue;
    if (const auto position = visibleIndexOf(*item)) leaving.push_back(*position);
    m_visibleIDs.remove(item->id);
  }
  std::sort(leaving.begin(), leaving.end(), std::greater<>());
  leaving.erase(std::unique(leaving.begin(), leaving.end()), leaving.end());
  // From the last: each step's row holds in the list the steps before left.
  for (const size_t position : leaving) edits.push_back({revision, int(position), std::nullopt});
  if (!leaving.empty()) {
    size_t kept = leaving.back();
    for (size_t read = kept, next = leaving.size(); read < m_visibleItems.size(); ++read) {
      if (next > 0 && leaving[next - 1] == read) {
        --next;
        continue;
      }
      if (kept != read) m_visibleItems[kept] = std::move(m_visibleItems[read]);
      ++kept;
    }
    m_visibleItems.resize(kept);
  }
  std::vector<CaptureLibraryItem> arriving;
  for (const size_t position : change.changed) {
    const CaptureLibraryItem &item = now[position];
    if (inPlace.contains(item.id) || !scopeSelects(m_scope, item, analyses)) continue;
    arriving.push_back(item);
    m_visibleIDs.insert(item.id);
  }
  const auto precedes = [&](const CaptureLibraryItem &a, const CaptureLibraryItem &b) {
    return sortsBefore(a, b, m_sortOrder, collator);
  };
  std::sort(arriving.begin(), arriving.end(), precedes);
  if (!arriving.empty()) {
    // Merged from the back into the grown list; the order is total (ids break ties).
    const size_t firstStep = edits.size();
    size_t shown = m_visibleItems.size();
    m_visibleItems.resize(shown + arriving.size());
    for (size_t write = m_visibleItems.size(), next = arriving.size(); next > 0;) {
      --write;
      if (shown > 0 && precedes(arriving[next - 1], m_visibleItems[shown - 1])) {
        m_visibleItems[write] = std::move(m_visibleItems[shown - 1]);
        --shown;
      } else {
        edits.push_back({revision, int(write), arriving[next - 1]});
        m_visibleItems[write] = std::move(arriving[next - 1]);
        --next;
      }
    }
    // From the first: each arrival's row counts those before it.
    std::reverse(edits.begin() + qsizetype(firstStep), edits.end());
  }
  if (!edits.empty()) {
    m_contentRevision = revision;
    m_visibleShared.reset();
    // Kept for views that follow the list step by step; beyond a few, a view reloads whole.
    constexpr size_t kKeptEdits = 512;
    if (m_visibleEdits.size() + edits.size() > kKeptEdits) {
      m_visibleEdits.clear();
      m_editsBase = edits.size() > kKeptEdits ? revision : revision - 1;
    }
    if (m_editsBase < revision) m_visibleEdits.insert(m_visibleEdits.end(), std::make_move_iterator(edits.begin()),
                                                      std::make_move_iterator(edits.end()));
    shareAmendedList();
    Q_EMIT visibleItemsChanged();
  }
  QSet<QString> kept;
  for (const QString &id : std::as_const(m_selection))
    if (m_visibleIDs.contains(id)) kept.insert(id);
  m_selection = kept;
  Q_EMIT selectionChanged();
}

void CaptureLibraryModel::shareAmendedList() {
  if (!m_sharedBase) return;
  auto steps = visibleEditsSince(m_sharedBaseRevision);
  if (!steps) return;
  const int revision = m_contentRevision;
  FutureContinuation::whenReadyTaking(userInitiatedPool().run(
                    [base = m_sharedBase, steps = std::move(*steps)] {
                      auto list = std::make_shared<std::vector<CaptureLibraryItem>>(*base);
                      for (const CaptureLibraryVisibleEdit &step : steps) {
                        if (step.inserted)
                          list->insert(list->begin() + step.row, *step.inserted);
                        else
                          list->erase(list->begin() + step.row);
                      }
                      return std::shared_ptr<const std::vector<CaptureLibraryItem>>(std::move(list));
                    }), this, [this, revision](std::shared_ptr<const std::vector<CaptureLibraryItem>> list) {
        // A later change (in place or whole) asked for its own.
        if (revision != m_contentRevision || m_visibleShared) return freeOnWorker(std::move(list));
        m_visibleShared = list;
        freeOnWorker(std::exchange(m_sharedBase, list));
        m_sharedBaseRevision = revision;
      });
}

std::optional<std::vector<CaptureLibraryVisibleEdit>> CaptureLibraryModel::visibleEditsSince(int revision) const {
  if (revision < m_editsBase || revision > m_contentRevision) return std::nullopt;
  const auto first = std::find_if(m_visibleEdits.begin(), m_visibleEdits.end(),
                                  [revision](const CaptureLibraryVisibleEdit &edit) { return edit.revision > revision; });
  return std::vector<CaptureLibraryVisibleEdit>(first, m_visibleEdits.end());
}

std::optional<size_t> CaptureLibraryModel::visibleIndexOf(const CaptureLibraryItem &item) const {
  const size_t position = visiblePosition(item);
  if (position < m_visibleItems.size() && m_visibleItems[position].id == item.id) return position;
  // The visible copy differs from `item` (the list was made before its last change).
  const auto found = std::find_if(m_visibleItems.begin(), m_visibleItems.end(),
                                  [&](const CaptureLibraryItem &shown) { return shown.id == item.id; });
  if (found == m_visibleItems.end()) return std::nullopt;
  return size_t(found - m_visibleItems.begin());
}

size_t CaptureLibraryModel::visiblePosition(const CaptureLibraryItem &item) const {
  const QCollator collator = nameCollator();
  const auto found = std::lower_bound(m_visibleItems.begin(), m_visibleItems.end(), item,
                                      [&](const CaptureLibraryItem &a, const CaptureLibraryItem &b) {
                                        return sortsBefore(a, b, m_sortOrder, collator);
                                      });
  return size_t(found - m_visibleItems.begin());
}

std::optional<CaptureLibraryItem> CaptureLibraryModel::item(const QString &id) const {
  const auto it = m_itemsByID.constFind(id);
  if (it == m_itemsByID.constEnd()) return std::nullopt;
  return items()[size_t(*it)];
}

int CaptureLibraryModel::count(CaptureLibraryFilter filter) const {
  switch (filter) {
    case CaptureLibraryFilter::all: return int(items().size());
    case CaptureLibraryFilter::screenshots: return m_screenshotCount;
    case CaptureLibraryFilter::texts: return m_textCount;
    case CaptureLibraryFilter::recordings: return int(items().size()) - m_screenshotCount - m_textCount;
  }
  return 0;
}

void CaptureLibraryModel::updateFacets() { adoptFacets(facetCountsOf(items(), currentAnalyses())); }

void CaptureLibraryModel::recount(bool list) {
  const bool listed = list && CaptureLibrarySearch::tokens(m_searchText).isEmpty() && !m_searchTimer.isActive();
  if (listed) m_listing = true;
  if (m_recounting) {
    m_recountAgain = list || m_recountAgain.value_or(false);
    return;
  }
  m_recounting = true;
  const DerivedFrom from{m_scope, m_sortOrder, analysesRevision()};
  struct Recounted {
    FacetCounts facets;
    std::optional<VisibleList> visible;
    std::shared_ptr<const std::vector<CaptureLibraryItem>> shared;
    std::optional<ComparedWithShown> compared;
  };
  FutureContinuation::whenReadyTaking(userInitiatedPool().run(
                    [items = m_items, analyses = currentAnalyses(), shown = m_visibleShared, from, listed] {
                      auto made = std::make_shared<Recounted>();
                      made->facets = facetCountsOf(*items, analyses);
                      if (listed) {
                        made->visible = visibleListOf(*items, from.scope, from.order, analyses);
                        made->shared = std::make_shared<const std::vector<CaptureLibraryItem>>(made->visible->items);
                        made->compared = compareWithShown(shown, made->visible->items);
                      }
                      return made;
                    }), this, [this, from, items = std::weak_ptr(m_items)](std::shared_ptr<Recounted> made) {
        m_recounting = false;
        // Counts of other items, or of analyses since amended by id, would undo those amendments.
        const bool sameItems = items.lock() == m_items;
        const bool facetsHold = sameItems && from.analysesRevision == analysesRevision();
        if (facetsHold) adoptFacets(std::move(made->facets));
        const bool searching = !CaptureLibrarySearch::tokens(m_searchText).isEmpty() || m_searchTimer.isActive();
        if (made->visible && sameItems && from.scope == m_scope && from.order == m_sortOrder && !searching) {
          ++m_searchGeneration;
          apply(std::move(*made->visible), {}, std::move(made->shared), made->compared);
        }
        // A scope, order or search chosen since made its own list; new items need one made again.
        const bool listLost = made->visible && !sameItems;
        if (!facetsHold || listLost) m_recountAgain = listLost || m_recountAgain.value_or(false);
        freeOnWorker(std::move(made));
        if (const auto again = std::exchange(m_recountAgain, std::nullopt)) recount(*again);
      });
}

void CaptureLibraryModel::adoptFacets(FacetCounts counts) {
  // The tables replaced are freed on a worker: one entry an item.
  (void)userInitiatedPool().run([categories = std::exchange(m_categoryCounts, std::move(counts.categories)),
                                 counted = std::exchange(m_countedCategories, std::move(counts.counted)),
                                 apps = std::exchange(m_appCounts, std::move(counts.apps))] {});
  publishFacets(std::move(counts.appFacets));
}

void CaptureLibraryModel::updateFacets(const QSet<QString> &ids) {
  const QHash<QString, CaptureAnalysis> analyses = currentAnalyses();
  for (const QString &id : ids) {
    if (!m_itemsByID.contains(id)) continue;
    if (const auto counted = m_countedCategories.constFind(id); counted != m_countedCategories.constEnd()) {
      if (--m_categoryCounts[*counted] <= 0) m_categoryCounts.remove(*counted);
      m_countedCategories.erase(counted);
    }
    if (const auto it = analyses.constFind(id); it != analyses.constEnd() && it->category) {
      ++m_categoryCounts[*it->category];
      m_countedCategories.insert(id, *it->category);
    }
  }
  publishFacets(m_appFacets);
}

void CaptureLibraryModel::publishFacets(std::vector<CaptureLibraryAppFacet> appFacets) {
  std::vector<CaptureLibraryCategoryFacet> categories;
  for (auto it = m_categoryCounts.constBegin(); it != m_categoryCounts.constEnd(); ++it) categories.push_back({it.key(), it.value()});
  std::sort(categories.begin(), categories.end(), [](const auto &a, const auto &b) {
    const bool aOther = a.category == CaptureCategory::other, bOther = b.category == CaptureCategory::other;
    if (aOther != bOther) return bOther;
    if (a.count != b.count) return a.count > b.count;
    return captureCategoryTitle(a.category) < captureCategoryTitle(b.category);
  });
  if (categories != m_categoryFacets || appFacets != m_appFacets) {
    m_categoryFacets = std::move(categories);
    m_appFacets = std::move(appFacets);
    Q_EMIT facetsChanged();
  }
}

// MARK: scope, search, order, selection

void CaptureLibraryModel::setScope(const std::optional<CaptureLibraryScope> &scope) {
  if (scope == m_scope) return;
  m_scope = scope;
  Q_EMIT scopeChanged();
  updateVisibleItems();
}

void CaptureLibraryModel::setSearchText(const QString &text) {
  const bool changed = text != m_searchText;
  m_searchText = text;
  if (changed) Q_EMIT searchTextChanged();
  scheduleSearch();
}

void CaptureLibraryModel::setSortOrder(CaptureLibrarySort order) {
  const bool changed = order != m_sortOrder;
  m_sortOrder = order;
  if (changed) Q_EMIT sortOrderChanged();
  updateVisibleItems();
}

void CaptureLibraryModel::setSelection(const QSet<QString> &selection) {
  if (selection == m_selection) return;
  m_selection = selection;
  Q_EMIT selectionChanged();
}

std::vector<CaptureLibraryItem> CaptureLibraryModel::selectedItems() const {
  std::vector<size_t> positions;
  for (const QString &id : m_selection) {
    if (!m_visibleIDs.contains(id)) continue;
    if (const auto current = item(id)) {
      if (const auto position = visibleIndexOf(*current)) positions.push_back(*position);
    }
  }
  std::sort(positions.begin(), positions.end());
  std::vector<CaptureLibraryItem> result;
  for (const size_t position : positions) result.push_back(m_visibleItems[position]);
  return result;
}

void CaptureLibraryModel::scheduleSearch() {
  ++m_searchGeneration;
  m_searchTimer.start(searchDelayMs);
}

void CaptureLibraryModel::updateVisibleItems() {
  m_searchTimer.stop();
  const quint64 generation = ++m_searchGeneration;
  const QStringList tokens = CaptureLibrarySearch::tokens(m_searchText);
  // Filtering and sorting a large library takes a good part of a second: the
  // list is made on a worker (the documents only when searching) and the
  // window keeps the list it shows until the latest one lands.
  m_listing = true;
  struct Listed {
    VisibleList list;
    std::shared_ptr<const std::vector<CaptureLibraryItem>> shared;
    std::optional<ComparedWithShown> compared;
  };
  FutureContinuation::whenReadyTaking(userInitiatedPool().run(
                    [items = m_items, scope = m_scope, order = m_sortOrder,
                     corpus = tokens.isEmpty() ? QHash<QString, QString>() : m_corpus, analyses = currentAnalyses(), tokens,
                     shown = m_visibleShared] {
                      auto made = std::make_shared<Listed>();
                      made->list = visibleListOf(*items, scope, order, analyses, tokens, corpus);
                      made->shared = std::make_shared<const std::vector<CaptureLibraryItem>>(made->list.items);
                      made->compared = compareWithShown(shown, made->list.items);
                      return made;
                    }), this, [this, generation, tokens, items = std::weak_ptr(m_items)](std::shared_ptr<Listed> made) {
        if (generation != m_searchGeneration) return freeOnWorker(std::move(made));
        // Items that a scan replaced meanwhile are listed again.
        if (items.lock() != m_items) {
          freeOnWorker(std::move(made));
          return updateVisibleItems();
        }
        apply(std::move(made->list), tokens, std::move(made->shared), made->compared);
        freeOnWorker(std::move(made));
      });
}

void CaptureLibraryModel::apply(VisibleList list, const QStringList &tokens,
                                std::shared_ptr<const std::vector<CaptureLibraryItem>> shared,
                                const std::optional<ComparedWithShown> &compared) {
  m_listing = false;
  // The worker's comparison holds while the copy it compared with is the one shown.
  const bool compareHolds = compared && m_visibleShared && !compared->shown.owner_before(m_visibleShared) &&
                            !m_visibleShared.owner_before(compared->shown);
  const bool sameItems = compareHolds ? compared->same : list.items == m_visibleItems;
  if (!sameItems || tokens != m_searchTokens) {
    m_searchTokens = tokens;
    // The list replaced is freed on a worker: it may hold tens of thousands.
    (void)userInitiatedPool().run([items = std::exchange(m_visibleItems, std::move(list.items)),
                                   ids = std::exchange(m_visibleIDs, std::move(list.ids)),
                                   old = std::exchange(m_visibleShared, std::move(shared))] {});
    freeOnWorker(std::exchange(m_sharedBase, m_visibleShared));
    ++m_contentRevision;
    m_sharedBaseRevision = m_contentRevision;
    m_visibleEdits.clear();
    m_editsBase = m_contentRevision;
    Q_EMIT visibleItemsChanged();
  } else {
    // The same items: a copy for views made with them serves the list as it stands.
    if (!m_visibleShared && shared) {
      m_visibleShared = shared;
      freeOnWorker(std::exchange(m_sharedBase, std::move(shared)));
      m_sharedBaseRevision = m_contentRevision;
    }
    (void)userInitiatedPool().run([unused = std::move(list), shared = std::move(shared)] {});
  }
  QSet<QString> kept;
  for (const QString &id : std::as_const(m_selection))
    if (m_visibleIDs.contains(id)) kept.insert(id);
  m_selection = kept;
  Q_EMIT selectionChanged();
}

void CaptureLibraryModel::rebuildCorpus(const QSet<QString> &changed) {
  m_pendingCorpusIDs.unite(changed);
  const quint64 generation = ++m_corpusGeneration;
  m_corpusRebuilding = true;
  // What is stale is found on the worker too: it compares every item.
  FutureContinuation::whenReadyTaking(userInitiatedPool().run(
                    [corpus = CorpusUpdate{generation, m_corpus, m_corpusItems, {}}, items = m_items,
                     pending = m_pendingCorpusIDs, analyses = currentAnalyses()]() mutable {
                      updatedCorpus(corpus, *items, pending, analyses);
                      return std::make_shared<CorpusUpdate>(std::move(corpus));
                    }), this, [this, generation](std::shared_ptr<CorpusUpdate> corpus) {
        if (generation != m_corpusGeneration) return freeOnWorker(std::move(corpus));
        m_corpusRebuilding = false;
        adoptCorpus(*corpus);
        freeOnWorker(std::move(corpus));
        if (!m_searchText.isEmpty()) updateVisibleItems();
      });
}

void CaptureLibraryModel::adoptCorpus(CorpusUpdate &corpus) {
  for (const QString &id : std::as_const(corpus.built)) m_pendingCorpusIDs.remove(id);
  // The replaced tables are freed on a worker: tens of thousands of strings.
  (void)userInitiatedPool().run([old = std::exchange(m_corpus, std::move(corpus.documents)),
                                 oldItems = std::exchange(m_corpusItems, std::move(corpus.items))] {});
}

void CaptureLibraryModel::updateCorpus(const QSet<QString> &ids) {
  // Only a corpus that holds every item can be mended by id; else (or while a
  // whole rebuild runs, which a newer generation would drop) rebuild it whole.
  if (m_corpusRebuilding || m_corpus.size() != m_itemsByID.size()) return rebuildCorpus(ids);
  m_pendingCorpusIDs.unite(ids);
  const quint64 generation = ++m_corpusGeneration;
  std::vector<CaptureLibraryItem> stale;
  for (const QString &id : std::as_const(m_pendingCorpusIDs))
    if (const auto it = m_itemsByID.constFind(id); it != m_itemsByID.constEnd()) stale.push_back(items()[size_t(*it)]);
  if (stale.empty()) return;
  // The documents go into copies of the tables on the worker: a scan or a
  // search may share them, and a change here would copy them all.
  FutureContinuation::whenReadyTaking(userInitiatedPool().run(
                    [stale, analyses = currentAnalyses(), corpus = CorpusUpdate{generation, m_corpus, m_corpusItems, {}}]() mutable {
                      const QTimeZone zone = QTimeZone::systemTimeZone();
                      for (const CaptureLibraryItem &item : stale) {
                        const auto analysis = analyses.constFind(item.id);
                        corpus.documents.insert(item.id, CaptureLibrarySearch::document(
                                                             item, analysis != analyses.constEnd() ? std::optional(*analysis)
                                                                                                   : std::nullopt,
                                                             zone));
                        corpus.items.insert(item.id, item);
                        corpus.built.insert(item.id);
                      }
                      return std::make_shared<CorpusUpdate>(std::move(corpus));
                    }), this, [this, generation](std::shared_ptr<CorpusUpdate> corpus) {
        if (generation != m_corpusGeneration) return freeOnWorker(std::move(corpus));
        adoptCorpus(*corpus);
        freeOnWorker(std::move(corpus));
        if (!m_searchText.isEmpty()) updateVisibleItems();
      });
}

// MARK: notices, window, reveal

void CaptureLibraryModel::say(const QString &text) {
  m_notice = text;
  Q_EMIT stateChanged();
  m_noticeTimer.start(noticeDurationMs);
}

void CaptureLibraryModel::show(std::optional<CaptureLibraryFilter> filter) {
  if (filter) {
    setScope(CaptureLibraryScope::kind(*filter));
    setSearchText(QString());
  }
  if (m_openWindow) {
    m_openWindow();
    m_neighbours.activateApplication();
  } else {
    m_pendingOpen = true;
  }
}

void CaptureLibraryModel::installOpener(std::function<void()> opener) {
  m_openWindow = std::move(opener);
  if (!m_pendingOpen || !m_openWindow) return;
  m_pendingOpen = false;
  QTimer::singleShot(0, this, [this] {
    if (!m_openWindow) {
      m_pendingOpen = true;
      return;
    }
    m_openWindow();
    m_neighbours.activateApplication();
  });
}

void CaptureLibraryModel::reveal(const QString &id) {
  if (!m_itemsByID.contains(id)) return;
  if (!m_visibleIDs.contains(id)) {
    setSearchText(QString());
    m_scope = CaptureLibraryScope::kind(CaptureLibraryFilter::all);
    Q_EMIT scopeChanged();
    updateVisibleItems();
  }
  setSelection({id});
}

// MARK: alert state

void CaptureLibraryModel::setOperationTitle(const std::optional<QString> &title) {
  if (title == m_operationTitle) return;
  m_operationTitle = title;
  Q_EMIT stateChanged();
}

void CaptureLibraryModel::setErrorMessage(const std::optional<QString> &message) {
  if (message == m_errorMessage) return;
  m_errorMessage = message;
  Q_EMIT stateChanged();
}

void CaptureLibraryModel::setRenamingItem(const std::optional<CaptureLibraryItem> &item) {
  if (item == m_renamingItem) return;
  m_renamingItem = item;
  Q_EMIT stateChanged();
}

void CaptureLibraryModel::setRenameText(const QString &text) {
  if (text == m_renameText) return;
  m_renameText = text;
  Q_EMIT stateChanged();
}

void CaptureLibraryModel::setPendingTrash(std::vector<CaptureLibraryItem> items) {
  if (items == m_pendingTrash) return;
  m_pendingTrash = std::move(items);
  Q_EMIT stateChanged();
}
