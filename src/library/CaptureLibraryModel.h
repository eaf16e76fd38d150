#pragma once

#include "library/CaptureAnalysis.h"
#include "library/CaptureLibraryItem.h"
#include "library/CaptureLibraryScanner.h"
#include "platform/Result.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CaptureLibraryIndex;
class LibraryHistory;
class LibraryNeighbours;
class LibraryPictures;
class LibraryProjects;
class LibraryShelf;
class QThreadPool;

// The actions on library items, in menu order.
enum class CaptureLibraryAction { open, preview, edit, rename, copy, exportItems, reveal, trash };

struct CaptureLibraryCategoryFacet {
  CaptureCategory category;
  int count = 0;
  bool operator==(const CaptureLibraryCategoryFacet &) const = default;
};

// The one model of the capture library: the items of the latest scan, counts
// and facets, the scope, search and order chosen in the window, the visible
// list derived from them, the selection, notices, the state of the library's
// alerts and long operations, and the item actions.
// Thread-safety: GUI thread only; scans, visible lists, searches and document builds run on
// worker threads over copies and come back queued.
// One step of an in-place change of the visible list: the item at `row` leaves
// (no `inserted`), or `inserted` goes in at `row`. Steps apply in order.
struct CaptureLibraryVisibleEdit {
  int revision = 0;  // the content revision this step leads to
  int row = 0;
  std::optional<CaptureLibraryItem> inserted;
};

class CaptureLibraryModel final : public QObject {
  Q_OBJECT
public:
  // The model reads and changes the history, the projects and the captures'
  // files through these, hands its items to the windows beside it, and takes
  // what it exported or trashed off the shelf. Each outlives the model.
  CaptureLibraryModel(LibraryHistory &history, LibraryProjects &projects, const LibraryPictures &pictures,
                      LibraryNeighbours &neighbours, LibraryShelf &shelf, QObject *parent = nullptr);
  ~CaptureLibraryModel() override;

  // The index whose analyses the items carry and which asks for rescans;
  // without one the items carry no analyses.
  void setIndex(CaptureLibraryIndex *index);
  [[nodiscard]] CaptureLibraryIndex *index() const { return m_index; }

  // Rescans the history and the recording folders after 0.1 s; a later call
  // supersedes an earlier one. Returns at once.
  void refresh();
  int refreshDelayMs = 100;
  int searchDelayMs = 150;
  int noticeDurationMs = 1800;

  // A new scope, order or search takes effect at once; the visible list made
  // for it comes later, off the GUI thread (the latest asked for wins), and
  // lands with visibleItemsChanged and selectionChanged.
  [[nodiscard]] const std::optional<CaptureLibraryScope> &scope() const { return m_scope; }
  void setScope(const std::optional<CaptureLibraryScope> &scope);
  [[nodiscard]] const QString &searchText() const { return m_searchText; }
  void setSearchText(const QString &text);
  [[nodiscard]] CaptureLibrarySort sortOrder() const { return m_sortOrder; }
  void setSortOrder(CaptureLibrarySort order);
  [[nodiscard]] const QSet<QString> &selection() const { return m_selection; }
  void setSelection(const QSet<QString> &selection);

  [[nodiscard]] const std::vector<CaptureLibraryItem> &items() const { return *m_items; }
  [[nodiscard]] const std::vector<CaptureLibraryItem> &visibleItems() const { return m_visibleItems; }
  // The visible items as one list to share (a copy for views, made off the
  // GUI thread); null after a change in place until its copy is made, views
  // following by visibleEditsSince() meanwhile.
  [[nodiscard]] const std::shared_ptr<const std::vector<CaptureLibraryItem>> &sharedVisibleItems() const {
    return m_visibleShared;
  }
  [[nodiscard]] std::optional<CaptureLibraryItem> item(const QString &id) const;
  [[nodiscard]] int contentRevision() const { return m_contentRevision; }
  // The steps that lead from the visible list at `revision` to the current
  // one, when they are still kept (a few in-place changes); nothing after a
  // whole new list, and after more steps than are kept.
  [[nodiscard]] std::optional<std::vector<CaptureLibraryVisibleEdit>> visibleEditsSince(int revision) const;
  [[nodiscard]] int count(CaptureLibraryFilter filter) const;
  [[nodiscard]] const std::vector<CaptureLibraryCategoryFacet> &categoryFacets() const { return m_categoryFacets; }
  [[nodiscard]] const std::vector<CaptureLibraryAppFacet> &appFacets() const { return m_appFacets; }
  [[nodiscard]] const QStringList &searchTokens() const { return m_searchTokens; }
  [[nodiscard]] bool isLoading() const { return m_isLoading; }
  // A visible list for the current scope, order and search is being made; the one shown is older.
  [[nodiscard]] bool isListing() const { return m_listing; }
  [[nodiscard]] std::vector<CaptureLibraryItem> selectedItems() const;
  // The search document of an item as last built; empty when none is.
  [[nodiscard]] QString searchDocument(const QString &id) const { return m_corpus.value(id); }

  [[nodiscard]] const std::optional<QString> &operationTitle() const { return m_operationTitle; }
  [[nodiscard]] const std::optional<QString> &errorMessage() const { return m_errorMessage; }
  void setErrorMessage(const std::optional<QString> &message);
  [[nodiscard]] const std::optional<CaptureLibraryItem> &renamingItem() const { return m_renamingItem; }
  void setRenamingItem(const std::optional<CaptureLibraryItem> &item);
  [[nodiscard]] const QString &renameText() const { return m_renameText; }
  void setRenameText(const QString &text);
  [[nodiscard]] const std::vector<CaptureLibraryItem> &pendingTrash() const { return m_pendingTrash; }
  void setPendingTrash(std::vector<CaptureLibraryItem> items);
  [[nodiscard]] const std::optional<QString> &notice() const { return m_notice; }

  // Shows a notice for 1.8 s.
  void say(const QString &text);
  // Opens the library window (switching to the filter first), or remembers
  // the request until the opener is installed.
  void show(std::optional<CaptureLibraryFilter> filter = std::nullopt);
  void installOpener(std::function<void()> opener);
  [[nodiscard]] bool pendingOpen() const { return m_pendingOpen; }
  // Makes the item visible and selects only it (a list that shows it comes as for a new scope).
  void reveal(const QString &id);

  void updateFacets();
  void updateVisibleItems();
  void rebuildCorpus(const QSet<QString> &changed);

  // The item actions on the selected items.
  void perform(CaptureLibraryAction action);
  void rename();
  void movePendingItemsToTrash();

Q_SIGNALS:
  void itemsChanged();
  void visibleItemsChanged();
  void selectionChanged();
  void facetsChanged();
  void loadingChanged();
  void scopeChanged();
  void searchTextChanged();
  void sortOrderChanged();
  // operationTitle, errorMessage, renamingItem, renameText, pendingTrash or notice.
  void stateChanged();
  // A refresh published its scan (also when nothing changed).
  void refreshed();

public:
  // The positions of a scan's items by id (the first of a repeated id) and its
  // counts by kind; made where the scan is, off the GUI thread.
  struct ItemsSummary {
    QHash<QString, qsizetype> itemsByID;
    int screenshots = 0;
    int texts = 0;
  };
  [[nodiscard]] static ItemsSummary summaryOf(const std::vector<CaptureLibraryItem> &items);
  // The search documents (and the items they were made from) of some
  // generation of the corpus, brought up to date with a scan off the GUI thread.
  struct CorpusUpdate {
    quint64 generation = 0;
    QHash<QString, QString> documents;
    QHash<QString, CaptureLibraryItem> items;
    QSet<QString> built;  // made anew
  };
  static void updatedCorpus(CorpusUpdate &corpus, const std::vector<CaptureLibraryItem> &items, const QSet<QString> &pending,
                            const QHash<QString, CaptureAnalysis> &analyses);
  // What a scan changed against the items before it, found off the GUI thread.
  struct ItemsChange {
    bool whole = true;  // the first scan, or too much changed: everything is counted anew
    QSet<QString> removed;
    std::vector<size_t> changed;  // positions in the new items of those added or changed
  };
  [[nodiscard]] static ItemsChange changeOf(const std::vector<CaptureLibraryItem> &before,
                                            const QHash<QString, qsizetype> &beforeByID,
                                            const std::vector<CaptureLibraryItem> &after,
                                            const QHash<QString, qsizetype> &afterByID);

  // The visible items of `items` in a scope and an order, with their ids;
  // any thread. `tokens`, when any, keep only the items whose search
  // document (from `documents`, else made anew) holds every one.
  struct VisibleList {
    std::vector<CaptureLibraryItem> items;
    QSet<QString> ids;
  };
  [[nodiscard]] static VisibleList visibleListOf(const std::vector<CaptureLibraryItem> &items,
                                                 const std::optional<CaptureLibraryScope> &scope, CaptureLibrarySort order,
                                                 const QHash<QString, CaptureAnalysis> &analyses,
                                                 const QStringList &tokens = {},
                                                 const QHash<QString, QString> &documents = {});
  // The sidebar's counts of a whole library; any thread.
  struct FacetCounts {
    QHash<CaptureCategory, int> categories;
    QHash<QString, CaptureCategory> counted;  // the category each item is counted under
    QHash<QString, CaptureLibraryAppFacet> apps;
    std::vector<CaptureLibraryAppFacet> appFacets;  // in the sidebar's order
  };
  [[nodiscard]] static FacetCounts facetCountsOf(const std::vector<CaptureLibraryItem> &items,
                                                 const QHash<QString, CaptureAnalysis> &analyses);

private:
  struct Scanned;
  // The facets and search documents after new analyses of `ids` alone: work
  // in proportion to the analyses, not to the library.
  void updateFacets(const QSet<QString> &ids);
  void publishFacets(std::vector<CaptureLibraryAppFacet> appFacets);
  void updateCorpus(const QSet<QString> &ids);
  // Takes the tables of a corpus made on a worker.
  void adoptCorpus(CorpusUpdate &corpus);
  using Operation = std::function<void(std::function<void(std::optional<QString> error)> done)>;

  void applyScan(Scanned &scanned);
  void adoptFacets(FacetCounts counts);
  // Counts the facets anew on a worker, and with `list` makes the visible
  // list there too (unless a search runs). One runs at a time; a call while
  // one runs asks for one more after it.
  void recount(bool list);
  // The facets and visible items after a change of a few items: work in
  // proportion to the change (and a logarithm of the library).
  void amend(const std::vector<CaptureLibraryItem> &before, const QHash<QString, qsizetype> &beforeByID,
             const ItemsChange &change);
  // Where `item` stands (or would stand) in the visible items' order.
  [[nodiscard]] size_t visiblePosition(const CaptureLibraryItem &item) const;
  // The position of the visible copy of `item` (found by its order, else by its id).
  [[nodiscard]] std::optional<size_t> visibleIndexOf(const CaptureLibraryItem &item) const;
  // After a change in place: the list to share, made on a worker from the
  // last one shared and the steps since (while they are kept).
  void shareAmendedList();
  void scheduleSearch();
  // Whether a list made on a worker equals the shared copy of the visible
  // list when the work began: compared there, as at 50 000 items the
  // comparison takes milliseconds.
  struct ComparedWithShown {
    std::weak_ptr<const std::vector<CaptureLibraryItem>> shown;
    bool same = false;
  };
  [[nodiscard]] static std::optional<ComparedWithShown> compareWithShown(
      const std::shared_ptr<const std::vector<CaptureLibraryItem>> &shown, const std::vector<CaptureLibraryItem> &items);
  // Publishes a visible list made whole; `shared`, a copy of it made off the
  // GUI thread for views; `compared`, the worker's comparison, taken while
  // the copy it was made with is still the one shown.
  void apply(VisibleList list, const QStringList &tokens,
             std::shared_ptr<const std::vector<CaptureLibraryItem>> shared = nullptr,
             const std::optional<ComparedWithShown> &compared = std::nullopt);
  [[nodiscard]] int analysesRevision() const;
  [[nodiscard]] QHash<QString, CaptureAnalysis> currentAnalyses() const;
  void setOperationTitle(const std::optional<QString> &title);

  void run(const QString &title, Operation operation);
  void preview(const CaptureLibraryItem &item);
  void edit(const CaptureLibraryItem &item);
  void copy(const std::vector<CaptureLibraryItem> &items);
  void exportItems(const std::vector<CaptureLibraryItem> &items);
  void trashItems(std::vector<CaptureLibraryItem> items);
  // The file an action hands on: a recording's resolved movie, else the file.
  void resolveURL(const CaptureLibraryItem &item, std::function<void(Result<QUrl>)> done) const;

  LibraryHistory &m_history;
  LibraryProjects &m_projects;
  const LibraryPictures &m_pictures;
  LibraryNeighbours &m_neighbours;
  LibraryShelf &m_shelf;
  CaptureLibraryIndex *m_index = nullptr;

  std::optional<CaptureLibraryScope> m_scope = CaptureLibraryScope::kind(CaptureLibraryFilter::all);
  QString m_searchText;
  CaptureLibrarySort m_sortOrder = CaptureLibrarySort::newest;
  QSet<QString> m_selection;
  // Shared with the scans, which compare against them off the GUI thread.
  std::shared_ptr<const std::vector<CaptureLibraryItem>> m_items = std::make_shared<const std::vector<CaptureLibraryItem>>();
  std::vector<CaptureLibraryItem> m_visibleItems;
  // While set, a copy of m_visibleItems as they stand: every change to them drops it.
  std::shared_ptr<const std::vector<CaptureLibraryItem>> m_visibleShared;
  // The last list shared and its revision: a change in place is applied to a copy of it on a worker.
  std::shared_ptr<const std::vector<CaptureLibraryItem>> m_sharedBase;
  int m_sharedBaseRevision = 0;
  int m_contentRevision = 0;
  // In-place changes since m_editsBase, oldest first; bounded.
  std::vector<CaptureLibraryVisibleEdit> m_visibleEdits;
  int m_editsBase = 0;
  int m_screenshotCount = 0;
  int m_textCount = 0;
  std::vector<CaptureLibraryCategoryFacet> m_categoryFacets;
  std::vector<CaptureLibraryAppFacet> m_appFacets;
  QStringList m_searchTokens;
  bool m_isLoading = false;
  std::optional<QString> m_operationTitle;
  std::optional<QString> m_errorMessage;
  std::optional<CaptureLibraryItem> m_renamingItem;
  QString m_renameText;
  std::vector<CaptureLibraryItem> m_pendingTrash;
  std::optional<QString> m_notice;

  QTimer m_noticeTimer;
  QTimer m_refreshTimer;
  QTimer m_searchTimer;
  // Each background job carries its generation; a newer job makes older results stale.
  quint64 m_refreshGeneration = 0;
  quint64 m_searchGeneration = 0;
  quint64 m_corpusGeneration = 0;
  bool m_listing = false;
  bool m_recounting = false;
  std::optional<bool> m_recountAgain;  // asked for while one ran; whether to list
  // Bumped by every change of the clipboard: an image read that finds it
  // moved on since it began is dropped.
  quint64 m_clipboardGeneration = 0;
  std::shared_ptr<std::atomic<bool>> m_scanCancelled;
  QString m_pendingHistoryDirectory;
  QString m_pendingRecordingsDirectory;
  std::optional<QString> m_pendingExcluded;
  QSet<QString> m_visibleIDs;
  QHash<QString, qsizetype> m_itemsByID;
  QHash<QString, QString> m_corpus;
  bool m_corpusRebuilding = false;  // a whole rebuild is under way
  // The apps of the items, by key, as counted for the facets.
  QHash<QString, CaptureLibraryAppFacet> m_appCounts;
  // The category each item is counted under in the facets.
  QHash<CaptureCategory, int> m_categoryCounts;
  QHash<QString, CaptureCategory> m_countedCategories;
  QHash<QString, CaptureLibraryItem> m_corpusItems;
  QSet<QString> m_pendingCorpusIDs;
  // Empty until the application's scenes are evaluated, which opens the
  // window: a show() before then is remembered in m_pendingOpen.
  std::function<void()> m_openWindow;
  bool m_pendingOpen = false;
  // A move to the Trash confirmed while another operation ran; it runs next.
  std::vector<CaptureLibraryItem> m_queuedTrash;
  // Copies, exports and moves to the Trash read and write files here, apart
  // from Qt's global pool, which painting waits on. Last: it waits for them first.
  std::unique_ptr<QThreadPool> m_files;
};
