#pragma once

#include "library/CaptureLibraryItem.h"
#include "library/CaptureLibraryModel.h"
#include "library/LibraryCollectionLayout.h"

#include <QAbstractListModel>
#include <QListView>
#include <QSet>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CaptureLibraryIndex;
class CaptureLibraryThumbnails;
class QMenu;
class QThreadPool;
class SpringAnimator;

// What the window hands the collection at every change of the model.
struct CaptureLibraryCollection {
  // Display order; ids unique. Shared, not copied: the collection reads it and
  // makes a copy of its own only to change a row in place.
  std::shared_ptr<const std::vector<CaptureLibraryItem>> items;
  int revision = 0;                       // raised when items are republished
  // The steps from the revision the collection shows to `revision`, when
  // known: the collection then changes those rows in place and `items` is not read.
  std::optional<std::vector<CaptureLibraryVisibleEdit>> edits;
  CaptureLibraryLayout layout = CaptureLibraryLayout::grid;
  QStringList searchTokens;
  QSet<QString> selection;
  bool isBusy = false;  // every action is refused while set
};

// The collection's items as a Qt model; replaced whole at a reload, or a row
// at a time.
class CaptureLibraryItemsModel final : public QAbstractListModel {
  Q_OBJECT
public:
  static constexpr int kItemRole = Qt::UserRole + 1;
  explicit CaptureLibraryItemsModel(QObject *parent = nullptr);
  ~CaptureLibraryItemsModel() override;
  [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
  [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
  void reset(std::shared_ptr<const std::vector<CaptureLibraryItem>> items);
  // `item` in at `row` (0 … rowCount()), or the item at `row` out; false when `row` is outside.
  bool insert(int row, CaptureLibraryItem item);
  bool remove(int row);
  // The item in `row`, or null outside the items.
  [[nodiscard]] const CaptureLibraryItem *item(int row) const;
  // The row of `id`, or -1. After a change, the first few asks look along the
  // rows; the table behind later ones is made at the first of them.
  [[nodiscard]] int rowOf(const QString &id) const;

private:
  [[nodiscard]] size_t size() const { return m_order ? m_order->size() : m_items->size(); }
  [[nodiscard]] std::vector<qint32> &order();

  // As handed in: shared, and never changed here.
  std::shared_ptr<const std::vector<CaptureLibraryItem>> m_items = std::make_shared<const std::vector<CaptureLibraryItem>>();
  // Once a row changed in place, each row's item: its place in m_items (0 and
  // up) or in m_added (-1 and down). A change moves these, never the items,
  // so that the list (tens of thousands) is neither copied nor moved on the
  // GUI thread.
  std::optional<std::vector<qint32>> m_order;
  std::deque<CaptureLibraryItem> m_added;
  mutable std::optional<QHash<QString, int>> m_rows;
  mutable int m_scans = 0;  // asks answered without the table since the last change
  // Where a list let go is freed: not Qt's global pool, whose threads the
  // painting of large areas waits for on the GUI thread.
  std::unique_ptr<QThreadPool> m_release;
};

// The library's collection: the visible items as a grid of tiles or a list
// of rows at the geometry of LibraryCollectionLayout, in step with the model's
// selection both ways without loops, turning double-clicks, keys, Copy and
// the context menu into library actions. Only the items on screen are painted.
class LibraryCollectionView final : public QListView {
  Q_OBJECT
public:
  explicit LibraryCollectionView(CaptureLibraryThumbnails &thumbnails, QWidget *parent = nullptr);
  ~LibraryCollectionView() override;

  // Applies a new value: on a change of revision follows its edits row by row
  // when it has them, else reloads its items (so too on a change of layout and
  // the first time); then selects the value's ids that are shown. The shown
  // items live in itemsModel(); value().items stays null.
  void apply(CaptureLibraryCollection value);
  [[nodiscard]] const CaptureLibraryCollection &value() const { return m_value; }
  [[nodiscard]] const LibraryCollectionLayout &collectionLayout() const { return m_layout; }
  [[nodiscard]] CaptureLibraryItemsModel &itemsModel() { return *m_model; }
  [[nodiscard]] int reloadCount() const { return m_reloads; }
  // Cells whose selection look is still changing.
  [[nodiscard]] int animatingSelectionCount() const { return int(m_selectionSprings.size()); }
  // The index whose analyses the cells draw search matches from.
  void setIndex(const CaptureLibraryIndex *index);
  // The index's analyses changed: the cells show them only as the matches of
  // a search, so they are drawn again only while one is on.
  void analysesChanged();

  // Where actions go; refused while the value is busy.
  std::function<void(CaptureLibraryAction)> onAction;
  // A selection made by the user, whole.
  std::function<void(const QSet<QString> &)> onSelectionChanged;

  // The context menu for a click at `position` (viewport coordinates); null over empty space.
  [[nodiscard]] QMenu *contextMenuAt(const QPoint &position);

  [[nodiscard]] QRect visualRect(const QModelIndex &index) const override;
  [[nodiscard]] QModelIndex indexAt(const QPoint &point) const override;
  void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
  void doItemsLayout() override;

protected:
  void paintEvent(QPaintEvent *event) override;
  bool viewportEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void updateGeometries() override;
  [[nodiscard]] int horizontalOffset() const override;
  [[nodiscard]] int verticalOffset() const override;
  [[nodiscard]] QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
  [[nodiscard]] QRegion visualRegionForSelection(const QItemSelection &selection) const override;
  [[nodiscard]] bool isIndexHidden(const QModelIndex &index) const override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
  void wheelEvent(QWheelEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
  void send(CaptureLibraryAction action);
  void prepareLayout();
  void reportSelection();
  void animateSelection(const QItemSelection &range, bool selected);
  void scrollToCentreAnimated(const QModelIndex &index);
  [[nodiscard]] QRect contentRect(int row) const;

  CaptureLibraryItemsModel *m_model;
  CaptureLibraryCollection m_value;
  LibraryCollectionLayout m_layout;
  QHash<QString, SpringAnimator *> m_selectionSprings;
  SpringAnimator *m_scrollSpring;
  std::optional<QPoint> m_pointer;  // over the viewport, as last seen
  int m_scrollRow = -1;  // the row the running scroll brings to the centre
  // Where a Shift-extended selection starts: the last item made current
  // without Shift. While Shift extends, the range runs in item order from it.
  int m_anchorRow = -1;
  bool m_extending = false;
  bool m_updating = false;
  bool m_initialLoad = true;
  int m_reloads = 0;
};
