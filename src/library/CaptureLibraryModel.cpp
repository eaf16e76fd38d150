#include "CaptureLibraryModel.h"

#include "library/CaptureLibraryIndex.h"
#include "library/CaptureLibrarySearch.h"

#include <QClipboard>
#include <QCollator>
#include <QGuiApplication>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/FutureContinuation.h"

#include <algorithm>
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
        return items[a].name == items[b].name && items[a].id < items[b].id;
      });
      break;
    }
  }
  std::vector<CaptureLibraryItem> sorted;
  sorted.reserve(items.size());
  for (const size_t position : positions) sorted.push_back(std::move(items[position]));
  items = std::move(sorted);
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

QThreadPool &userInitiatedPool() {
  static QThreadPool *pool = [] {
    auto *threads = new QThreadPool;
    threads->setMaxThreadCount(2);
    return threads;
  }();
  return *pool;
}

}  // namespace

namespace {

// A scan with what is counted and indexed from it, all made on the scanning thread.
struct ScannedItems {
  CaptureLibraryScan scan;
  CaptureLibraryModel::ItemsSummary summary;
  std::optional<CaptureLibraryModel::CorpusUpdate> corpus;
};

}  // namespace

CaptureLibraryModel::CaptureLibraryModel(QObject *parent) : QObject(parent) {
  m_noticeTimer.setSingleShot(true);
  connect(&m_noticeTimer, &QTimer::timeout, this, [this] {
    m_notice.reset();
    Q_EMIT stateChanged();
  });
  m_refreshTimer.setSingleShot(true);
  connect(&m_refreshTimer, &QTimer::timeout, this, [this] {
    const quint64 generation = m_refreshGeneration;
    auto cancelled = m_scanCancelled;
    FutureContinuation::whenReady(QtConcurrent::run(&userInitiatedPool(),
                      [history = m_pendingHistory, historyDirectory = m_pendingHistoryDirectory,
                       recordings = m_pendingRecordingsDirectory, excluded = m_pendingExcluded, cancelled,
                       corpus = m_corpusRebuilding ? std::nullopt
                                                   : std::optional(CorpusUpdate{m_corpusGeneration, m_corpus, m_corpusItems, {}}),
                       pending = m_pendingCorpusIDs, analyses = currentAnalyses()]() mutable {
                        if (history.read) history.records = history.read();
                        ScannedItems scanned;
                        scanned.scan = CaptureLibraryScanner::scan(history, historyDirectory, recordings, excluded, cancelled.get());
                        scanned.summary = summaryOf(scanned.scan.items);
                        if (corpus) {
                          updatedCorpus(*corpus, scanned.scan.items, pending, analyses);
                          scanned.corpus = std::move(corpus);
                        }
                        return std::make_shared<ScannedItems>(std::move(scanned));
                      }), this, [this, generation](const std::shared_ptr<ScannedItems> &scanned) {
          if (generation != m_refreshGeneration) return;
          applyScan(std::move(scanned->scan), std::move(scanned->summary), std::move(scanned->corpus));
        });
  });
  m_searchTimer.setSingleShot(true);
  connect(&m_searchTimer, &QTimer::timeout, this, &CaptureLibraryModel::updateVisibleItems);
  if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    connect(application->clipboard(), &QClipboard::dataChanged, this, [this] { ++m_clipboardGeneration; });
  installDefaultServices();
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
    // Removals come without ids; a first load brings nearly all.
    if (ids.isEmpty() || ids.size() * 4 > qsizetype(m_items.size())) {
      updateFacets();
      rebuildCorpus(ids);
    } else {
      updateFacets(ids);
      updateCorpus(ids);
    }
    if (m_scope && m_scope->isCategory()) updateVisibleItems();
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
  m_pendingHistory = services.history ? services.history() : CaptureLibraryHistory{};
  m_pendingHistoryDirectory = services.historyDirectory ? services.historyDirectory() : QString();
  m_pendingRecordingsDirectory = services.recordingsDirectory ? services.recordingsDirectory() : QString();
  m_pendingExcluded = services.activeRecordingFolder ? services.activeRecordingFolder() : std::nullopt;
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
  for (const CaptureLibraryItem &item : items) {
    live.insert(item.id);
    const auto built = corpus.items.constFind(item.id);
    if (built != corpus.items.constEnd() && *built == item && corpus.documents.contains(item.id) && !pending.contains(item.id))
      continue;
    const auto analysis = analyses.constFind(item.id);
    corpus.documents.insert(item.id, CaptureLibrarySearch::document(
                                         item, analysis != analyses.constEnd() ? std::optional(*analysis) : std::nullopt));
    corpus.items.insert(item.id, item);
    corpus.built.insert(item.id);
  }
  for (auto it = corpus.documents.begin(); it != corpus.documents.end();)
    it = live.contains(it.key()) ? std::next(it) : corpus.documents.erase(it);
  for (auto it = corpus.items.begin(); it != corpus.items.end();) it = live.contains(it.key()) ? std::next(it) : corpus.items.erase(it);
}

void CaptureLibraryModel::applyScan(CaptureLibraryScan scan, ItemsSummary summary, std::optional<CorpusUpdate> corpus) {
  if (scan.items != m_items) {
    m_items = std::move(scan.items);
    m_itemsByID = std::move(summary.itemsByID);
    m_screenshotCount = summary.screenshots;
    m_textCount = summary.texts;
    Q_EMIT itemsChanged();
  }
  // The documents made with the scan hold unless the corpus moved on since it began.
  if (corpus && corpus->generation == m_corpusGeneration && !m_corpusRebuilding) {
    ++m_corpusGeneration;
    for (const QString &id : std::as_const(corpus->built)) m_pendingCorpusIDs.remove(id);
    // The replaced tables are freed on a worker: tens of thousands of strings.
    (void)QtConcurrent::run(&userInitiatedPool(), [old = std::exchange(m_corpus, std::move(corpus->documents)),
                                                   oldItems = std::exchange(m_corpusItems, std::move(corpus->items))] {});
  } else {
    rebuildCorpus({});
  }
  updateFacets();
  updateVisibleItems();
  m_isLoading = false;
  Q_EMIT loadingChanged();
  Q_EMIT refreshed();
  if (m_index) m_index->sync(m_items, scan.complete);
}

std::optional<CaptureLibraryItem> CaptureLibraryModel::item(const QString &id) const {
  const auto it = m_itemsByID.constFind(id);
  if (it == m_itemsByID.constEnd()) return std::nullopt;
  return m_items[size_t(*it)];
}

int CaptureLibraryModel::count(CaptureLibraryFilter filter) const {
  switch (filter) {
    case CaptureLibraryFilter::all: return int(m_items.size());
    case CaptureLibraryFilter::screenshots: return m_screenshotCount;
    case CaptureLibraryFilter::texts: return m_textCount;
    case CaptureLibraryFilter::recordings: return int(m_items.size()) - m_screenshotCount - m_textCount;
  }
  return 0;
}

void CaptureLibraryModel::updateFacets() {
  const QHash<QString, CaptureAnalysis> analyses = currentAnalyses();
  m_categoryCounts.clear();
  m_countedCategories.clear();
  QHash<QString, CaptureLibraryAppFacet> apps;
  QStringList appOrder;
  for (const CaptureLibraryItem &item : m_items) {
    if (const auto it = analyses.constFind(item.id);
        it != analyses.constEnd() && it->category && !m_countedCategories.contains(item.id)) {
      ++m_categoryCounts[*it->category];
      m_countedCategories.insert(item.id, *it->category);
    }
    if (item.source) {
      const QString key = captureLibraryAppKey(*item.source);
      auto facet = apps.find(key);
      if (facet == apps.end()) {
        facet = apps.insert(key, CaptureLibraryAppFacet{key, item.source->appName, item.source->bundleIdentifier, 0});
        appOrder << key;
      }
      ++facet->count;
    }
  }
  std::vector<CaptureLibraryAppFacet> appFacets;
  for (const QString &key : appOrder) appFacets.push_back(apps.value(key));
  const QCollator collator = nameCollator();
  std::stable_sort(appFacets.begin(), appFacets.end(), [&collator](const auto &a, const auto &b) {
    if (a.count != b.count) return a.count > b.count;
    return collator.compare(a.name, b.name) < 0;
  });
  publishFacets(std::move(appFacets));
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
  std::vector<int> positions;
  for (const QString &id : m_selection)
    if (const auto it = m_visibleIndices.constFind(id); it != m_visibleIndices.constEnd()) positions.push_back(*it);
  std::sort(positions.begin(), positions.end());
  std::vector<CaptureLibraryItem> result;
  for (const int position : positions) result.push_back(m_visibleItems[size_t(position)]);
  return result;
}

void CaptureLibraryModel::scheduleSearch() {
  ++m_searchGeneration;
  m_searchTimer.start(searchDelayMs);
}

std::vector<CaptureLibraryItem> CaptureLibraryModel::scopedItems() const {
  const QHash<QString, CaptureAnalysis> analyses = currentAnalyses();
  std::vector<CaptureLibraryItem> filtered;
  for (const CaptureLibraryItem &item : m_items)
    if (scopeSelects(m_scope, item, analyses)) filtered.push_back(item);
  return filtered;
}

void CaptureLibraryModel::updateVisibleItems() {
  m_searchTimer.stop();
  const quint64 generation = ++m_searchGeneration;
  const QStringList tokens = CaptureLibrarySearch::tokens(m_searchText);
  std::vector<CaptureLibraryItem> filtered = scopedItems();
  if (tokens.isEmpty()) {
    apply(std::move(filtered), tokens);
    return;
  }
  FutureContinuation::whenReady(QtConcurrent::run(&userInitiatedPool(),
                    [filtered = std::move(filtered), corpus = m_corpus, analyses = currentAnalyses(), tokens] {
                      std::vector<CaptureLibraryItem> kept;
                      for (const CaptureLibraryItem &item : filtered) {
                        auto document = corpus.constFind(item.id);
                        const QString text = document != corpus.constEnd()
                                                 ? *document
                                                 : CaptureLibrarySearch::document(
                                                       item, analyses.contains(item.id) ? std::optional(analyses.value(item.id))
                                                                                        : std::nullopt);
                        if (CaptureLibrarySearch::matches(text, tokens)) kept.push_back(item);
                      }
                      return kept;
                    }), this, [this, generation, tokens](std::vector<CaptureLibraryItem> kept) {
        if (generation != m_searchGeneration) return;
        apply(std::move(kept), tokens);
      });
}

void CaptureLibraryModel::apply(std::vector<CaptureLibraryItem> filtered, const QStringList &tokens) {
  sortItems(filtered, m_sortOrder);
  if (filtered != m_visibleItems || tokens != m_searchTokens) {
    m_searchTokens = tokens;
    m_visibleItems = std::move(filtered);
    m_visibleIndices.clear();
    for (int i = 0; i < int(m_visibleItems.size()); ++i) m_visibleIndices.insert(m_visibleItems[size_t(i)].id, i);
    ++m_contentRevision;
    Q_EMIT visibleItemsChanged();
  }
  QSet<QString> kept;
  for (const QString &id : m_selection)
    if (m_visibleIndices.contains(id)) kept.insert(id);
  m_selection = kept;
  Q_EMIT selectionChanged();
}

void CaptureLibraryModel::rebuildCorpus(const QSet<QString> &changed) {
  m_pendingCorpusIDs.unite(changed);
  ++m_corpusGeneration;
  const QHash<QString, CaptureAnalysis> analyses = currentAnalyses();
  QSet<QString> live;
  std::vector<CaptureLibraryItem> stale;
  for (const CaptureLibraryItem &item : m_items) {
    live.insert(item.id);
    const auto built = m_corpusItems.constFind(item.id);
    if (built == m_corpusItems.constEnd() || !(*built == item) || !m_corpus.contains(item.id) || m_pendingCorpusIDs.contains(item.id))
      stale.push_back(item);
  }
  if (stale.empty() && m_corpus.size() == live.size()) return;
  const quint64 generation = m_corpusGeneration;
  m_corpusRebuilding = true;
  FutureContinuation::whenReady(QtConcurrent::run(&userInitiatedPool(),
                    [stale, analyses] {
                      std::vector<std::pair<QString, QString>> documents;
                      documents.reserve(stale.size());
                      for (const CaptureLibraryItem &item : stale)
                        documents.emplace_back(
                            item.id, CaptureLibrarySearch::document(
                                         item, analyses.contains(item.id) ? std::optional(analyses.value(item.id)) : std::nullopt));
                      return documents;
                    }), this, [this, generation, stale, live](const std::vector<std::pair<QString, QString>> &documents) {
        if (generation != m_corpusGeneration) return;
        m_corpusRebuilding = false;
        for (auto it = m_corpus.begin(); it != m_corpus.end();) it = live.contains(it.key()) ? std::next(it) : m_corpus.erase(it);
        for (auto it = m_corpusItems.begin(); it != m_corpusItems.end();)
          it = live.contains(it.key()) ? std::next(it) : m_corpusItems.erase(it);
        for (size_t i = 0; i < documents.size(); ++i) {
          m_corpus.insert(documents[i].first, documents[i].second);
          m_corpusItems.insert(stale[i].id, stale[i]);
          m_pendingCorpusIDs.remove(stale[i].id);
        }
        if (!m_searchText.isEmpty()) updateVisibleItems();
      });
}

void CaptureLibraryModel::updateCorpus(const QSet<QString> &ids) {
  // Only a corpus that holds every item can be mended by id; else (or while a
  // whole rebuild runs, which a newer generation would drop) rebuild it whole.
  if (m_corpusRebuilding || m_corpus.size() != m_itemsByID.size()) return rebuildCorpus(ids);
  m_pendingCorpusIDs.unite(ids);
  const quint64 generation = ++m_corpusGeneration;
  std::vector<CaptureLibraryItem> stale;
  for (const QString &id : std::as_const(m_pendingCorpusIDs))
    if (const auto it = m_itemsByID.constFind(id); it != m_itemsByID.constEnd()) stale.push_back(m_items[size_t(*it)]);
  if (stale.empty()) return;
  FutureContinuation::whenReady(QtConcurrent::run(&userInitiatedPool(),
                    [stale, analyses = currentAnalyses()] {
                      std::vector<QString> documents;
                      documents.reserve(stale.size());
                      for (const CaptureLibraryItem &item : stale)
                        documents.push_back(CaptureLibrarySearch::document(
                            item, analyses.contains(item.id) ? std::optional(analyses.value(item.id)) : std::nullopt));
                      return documents;
                    }), this, [this, generation, stale](const std::vector<QString> &documents) {
        if (generation != m_corpusGeneration) return;
        for (size_t i = 0; i < documents.size(); ++i) {
          m_corpus.insert(stale[i].id, documents[i]);
          m_corpusItems.insert(stale[i].id, stale[i]);
          m_pendingCorpusIDs.remove(stale[i].id);
        }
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
    if (services.activateApplication) services.activateApplication();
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
    if (services.activateApplication) services.activateApplication();
  });
}

void CaptureLibraryModel::reveal(const QString &id) {
  if (!m_itemsByID.contains(id)) return;
  if (!m_visibleIndices.contains(id)) {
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
