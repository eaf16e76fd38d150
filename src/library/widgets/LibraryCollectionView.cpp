#include "LibraryCollectionView.h"

#include "library/CaptureLibraryPresentation.h"
#include "library/widgets/LibraryCellDelegate.h"
#include "ui/BandedScrollBarStyle.h"
#include "ui/Palette.h"
#include "ui/SpringAnimator.h"

#include <QContextMenuEvent>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QThreadPool>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <numeric>
#include <utility>

int CaptureLibraryItemsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(size()); }

QVariant CaptureLibraryItemsModel::data(const QModelIndex &index, int role) const {
  const CaptureLibraryItem *entry = item(index.row());
  if (!entry) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return entry->name;
    case kItemRole: return entry->id;
    default: return {};
  }
}

CaptureLibraryItemsModel::CaptureLibraryItemsModel(QObject *parent)
    : QAbstractListModel(parent), m_release(std::make_unique<QThreadPool>()) {
  m_release->setMaxThreadCount(1);
}

CaptureLibraryItemsModel::~CaptureLibraryItemsModel() = default;

void CaptureLibraryItemsModel::reset(std::shared_ptr<const std::vector<CaptureLibraryItem>> items) {
  beginResetModel();
  if (!items) items = std::make_shared<const std::vector<CaptureLibraryItem>>();
  // The list let go may be the last of tens of thousands of items: freed on a worker.
  (void)QtConcurrent::run(m_release.get(), [old = std::exchange(m_items, std::move(items)), added = std::exchange(m_added, {})] {});
  m_order.reset();
  m_rows.reset();
  m_scans = 0;
  endResetModel();
}

std::vector<qint32> &CaptureLibraryItemsModel::order() {
  if (!m_order) {
    m_order.emplace(m_items->size());
    std::iota(m_order->begin(), m_order->end(), 0);
  }
  return *m_order;
}

bool CaptureLibraryItemsModel::insert(int row, CaptureLibraryItem item) {
  if (row < 0 || size_t(row) > size()) return false;
  std::vector<qint32> &rows = order();
  beginInsertRows({}, row, row);
  m_added.push_back(std::move(item));
  rows.insert(rows.begin() + row, -qint32(m_added.size()));
  m_rows.reset();
  m_scans = 0;
  endInsertRows();
  return true;
}

bool CaptureLibraryItemsModel::remove(int row) {
  if (row < 0 || size_t(row) >= size()) return false;
  std::vector<qint32> &rows = order();
  beginRemoveRows({}, row, row);
  // An item added here and taken out again stays in m_added until the next reload.
  rows.erase(rows.begin() + row);
  m_rows.reset();
  m_scans = 0;
  endRemoveRows();
  return true;
}

int CaptureLibraryItemsModel::rowOf(const QString &id) const {
  // A few asks (a reveal, a selection of one) look along the rows: the table
  // costs tens of milliseconds to make for a large library.
  constexpr int kScansBeforeTable = 4;
  if (!m_rows && m_scans < kScansBeforeTable) {
    ++m_scans;
    for (size_t i = 0; i < size(); ++i)
      if (item(int(i))->id == id) return int(i);
    return -1;
  }
  if (!m_rows) {
    m_rows.emplace();
    m_rows->reserve(qsizetype(size()));
    for (size_t i = 0; i < size(); ++i) m_rows->insert(item(int(i))->id, int(i));
  }
  return m_rows->value(id, -1);
}

const CaptureLibraryItem *CaptureLibraryItemsModel::item(int row) const {
  if (row < 0 || size_t(row) >= size()) return nullptr;
  if (!m_order) return &(*m_items)[size_t(row)];
  const qint32 place = (*m_order)[size_t(row)];
  return place >= 0 ? &(*m_items)[size_t(place)] : &m_added[size_t(-place - 1)];
}

LibraryCollectionView::LibraryCollectionView(CaptureLibraryThumbnails &thumbnails, QWidget *parent)
    : QListView(parent), m_model(new CaptureLibraryItemsModel(this)), m_scrollSpring(new SpringAnimator(0.0, this)) {
  setObjectName(QStringLiteral("LibraryCollectionView"));
  connect(m_scrollSpring, &SpringAnimator::valueChanged, this,
          [this](double value) { verticalScrollBar()->setValue(int(std::lround(value))); });
  setAccessibleName(tr("Captures"));
  setFrameShape(QFrame::NoFrame);
  setUniformItemSizes(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_Hover);
  viewport()->setAutoFillBackground(false);
  setAutoFillBackground(false);
  setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  BandedScrollBarStyle::applyTo(*this);
  setItemDelegate(new LibraryCellDelegate(thumbnails, this));
  setModel(m_model);
  verticalScrollBar()->setSingleStep(24);
}

LibraryCollectionView::~LibraryCollectionView() = default;

void LibraryCollectionView::analysesChanged() {
  if (!m_value.searchTokens.isEmpty()) viewport()->update();
}

void LibraryCollectionView::apply(CaptureLibraryCollection value) {
  CaptureLibraryCollection old = std::exchange(m_value, std::move(value));
  m_updating = true;
  auto *delegate = static_cast<LibraryCellDelegate *>(itemDelegate());
  delegate->layout = m_value.layout;
  delegate->searchTokens = m_value.searchTokens;
  const bool newRevision = old.revision != m_value.revision;
  const bool reload = newRevision || old.layout != m_value.layout || m_initialLoad;
  // One capture more in a library of thousands moves rows in place: the other
  // items are neither copied nor laid out again, and their cells keep their pictures.
  const bool stepwise = reload && !m_initialLoad && old.layout == m_value.layout && m_value.edits.has_value();
  if (stepwise) {
    for (CaptureLibraryVisibleEdit &edit : *m_value.edits) {
      const bool applied = edit.inserted ? m_model->insert(edit.row, std::move(*edit.inserted)) : m_model->remove(edit.row);
      Q_ASSERT(applied);
      (void)applied;
    }
    m_layout.itemCount = m_model->rowCount();
    prepareLayout();
  } else if (reload) {
    m_initialLoad = false;
    ++m_reloads;
    m_layout.displayLayout = m_value.layout;
    m_layout.itemCount = m_value.items ? int(m_value.items->size()) : 0;
    m_model->reset(std::move(m_value.items));
    prepareLayout();
  } else if (old.searchTokens != m_value.searchTokens) {
    viewport()->update();
  }
  m_value.items.reset();
  m_value.edits.reset();
  // The model's selection, re-applied from ids so that it survives reloads.
  // Rows moved in place keep theirs, so the common case compares ids only.
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  QSet<QString> currentIDs;
  for (const QModelIndex &index : selected)
    if (const CaptureLibraryItem *item = m_model->item(index.row())) currentIDs.insert(item->id);
  if (currentIDs != m_value.selection) {
    QSet<int> desired;
    for (const QString &id : std::as_const(m_value.selection))
      if (const int row = m_model->rowOf(id); row >= 0) desired.insert(row);
    QSet<int> current;
    for (const QModelIndex &index : selected) current.insert(index.row());
    if (current != desired) {
      QItemSelection selection;
      for (const int row : std::as_const(desired)) selection.select(m_model->index(row), m_model->index(row));
      selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
      if (desired.size() == 1) {
        const QModelIndex only = m_model->index(*desired.cbegin());
        if (!viewport()->rect().intersects(visualRect(only))) scrollToCentreAnimated(only);
        // Made current after the scroll, so that the view's own scroll to it finds it shown.
        selectionModel()->setCurrentIndex(only, QItemSelectionModel::NoUpdate);
      }
    }
  }
  m_updating = false;
}

void LibraryCollectionView::setIndex(const CaptureLibraryIndex *index) {
  static_cast<LibraryCellDelegate *>(itemDelegate())->index = index;
  viewport()->update();
}

void LibraryCollectionView::send(CaptureLibraryAction action) {
  if (m_value.isBusy || !onAction) return;
  onAction(action);
}

void LibraryCollectionView::prepareLayout() {
  m_layout.prepare(viewport()->width() > 0 ? viewport()->width() : LibraryCollectionLayout::kFallbackWidth);
  updateGeometries();
  viewport()->update();
}

void LibraryCollectionView::doItemsLayout() {
  m_layout.itemCount = m_model->rowCount();
  prepareLayout();
  QAbstractItemView::doItemsLayout();
}

void LibraryCollectionView::resizeEvent(QResizeEvent *event) {
  QAbstractItemView::resizeEvent(event);
  if (m_layout.shouldInvalidate(std::max<qreal>(viewport()->width(), LibraryCollectionLayout::kMinimumWidth)))
    prepareLayout();
  else
    updateGeometries();
}

void LibraryCollectionView::updateGeometries() {
  const int height = int(std::ceil(m_layout.contentSize().height()));
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
  horizontalScrollBar()->setRange(0, 0);
  QAbstractItemView::updateGeometries();
}

int LibraryCollectionView::horizontalOffset() const { return 0; }

int LibraryCollectionView::verticalOffset() const { return verticalScrollBar()->value(); }

void LibraryCollectionView::scrollContentsBy(int, int dy) { viewport()->scroll(0, dy); }

QRect LibraryCollectionView::contentRect(int row) const {
  const auto frame = m_layout.frame(row);
  return frame ? frame->toAlignedRect() : QRect();
}

QRect LibraryCollectionView::visualRect(const QModelIndex &index) const {
  if (!index.isValid()) return {};
  return contentRect(index.row()).translated(0, -verticalOffset());
}

QModelIndex LibraryCollectionView::indexAt(const QPoint &point) const {
  const QPointF content(point.x(), point.y() + verticalOffset());
  for (const int row : m_layout.itemsIn(QRectF(content, QSizeF(1, 1)))) {
    if (m_layout.frame(row)->contains(content)) return m_model->index(row);
  }
  return {};
}

void LibraryCollectionView::scrollToCentreAnimated(const QModelIndex &index) {
  const QRect rect = contentRect(index.row());
  if (rect.isNull()) return;
  const int target = std::clamp(rect.center().y() - viewport()->height() / 2, 0, verticalScrollBar()->maximum());
  m_scrollRow = index.row();
  if (!m_scrollSpring->isRunning()) m_scrollSpring->jumpTo(verticalScrollBar()->value());
  m_scrollSpring->animateTo(target, Animation::fold());
}

void LibraryCollectionView::wheelEvent(QWheelEvent *event) {
  // The user's own scrolling ends a running one.
  if (m_scrollSpring->isRunning()) m_scrollSpring->jumpTo(m_scrollSpring->value());
  QListView::wheelEvent(event);
}

void LibraryCollectionView::scrollTo(const QModelIndex &index, ScrollHint hint) {
  const QRect rect = contentRect(index.row());
  if (rect.isNull()) return;
  // The row already on its way to the centre.
  if (m_scrollSpring->isRunning() && index.row() == m_scrollRow && hint == EnsureVisible) return;
  const int top = verticalOffset();
  const int height = viewport()->height();
  int target = top;
  switch (hint) {
    case PositionAtCenter: target = rect.center().y() - height / 2; break;
    case PositionAtTop: target = rect.top(); break;
    case PositionAtBottom: target = rect.bottom() - height; break;
    case EnsureVisible:
      if (rect.top() < top)
        target = rect.top() - 8;
      else if (rect.bottom() > top + height)
        target = rect.bottom() - height + 8;
      break;
  }
  verticalScrollBar()->setValue(target);
}

QModelIndex LibraryCollectionView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
  const int count = m_model->rowCount();
  if (count == 0) return {};
  const int row = currentIndex().isValid() ? currentIndex().row() : -1;
  const int columns = std::max(1, m_layout.columns());
  const int perPage = std::max(1, viewport()->height() / (m_value.layout == CaptureLibraryLayout::list ? 44 : 180)) * columns;
  int next = row;
  switch (cursorAction) {
    case MoveLeft: next = m_value.layout == CaptureLibraryLayout::grid ? row - 1 : row; break;
    case MoveRight: next = m_value.layout == CaptureLibraryLayout::grid ? row + 1 : row; break;
    case MoveUp:
    case MovePrevious: next = row < 0 ? 0 : row - (cursorAction == MoveUp ? columns : 1); break;
    case MoveDown:
    case MoveNext: next = row < 0 ? 0 : row + (cursorAction == MoveDown ? columns : 1); break;
    case MoveHome: next = 0; break;
    case MoveEnd: next = count - 1; break;
    case MovePageUp: next = row - perPage; break;
    case MovePageDown: next = row + perPage; break;
  }
  if (next < 0 || next >= count) next = std::clamp(next, 0, count - 1);
  return m_model->index(next);
}

void LibraryCollectionView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) {
  // Shift with a click or an arrow takes every item from the anchor to the
  // current one in reading order, as a list does, not the rectangle between
  // them, which in a grid would be a column.
  const int anchor = m_anchorRow;
  if (m_extending && anchor >= 0 && anchor < m_model->rowCount() && currentIndex().isValid()) {
    const int from = std::min(anchor, currentIndex().row());
    const int to = std::max(anchor, currentIndex().row());
    selectionModel()->select(QItemSelection(m_model->index(from), m_model->index(to)), command);
    return;
  }
  const QRectF content = QRectF(rect.normalized()).translated(0, verticalOffset()).adjusted(0, 0, 1, 1);
  QItemSelection selection;
  for (const int row : m_layout.itemsIn(content)) selection.select(m_model->index(row), m_model->index(row));
  selectionModel()->select(selection, command);
}

QRegion LibraryCollectionView::visualRegionForSelection(const QItemSelection &selection) const {
  QRegion region;
  for (const QModelIndex &index : selection.indexes()) region += visualRect(index);
  return region;
}

bool LibraryCollectionView::isIndexHidden(const QModelIndex &) const { return false; }

void LibraryCollectionView::paintEvent(QPaintEvent *event) {
  QPainter painter(viewport());
  const QRectF visible = QRectF(event->rect()).translated(0, verticalOffset());
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  // Where the pointer was last seen over the cells: asking the X server where it is now costs a round trip per paint.
  const QModelIndex hovered = m_pointer ? indexAt(*m_pointer) : QModelIndex();
  for (const int row : m_layout.itemsIn(visible)) {
    const QModelIndex index = m_model->index(row);
    option.rect = visualRect(index);
    option.state = QStyle::State_Enabled;
    if (selectionModel()->isSelected(index)) option.state |= QStyle::State_Selected;
    if (index == hovered) option.state |= QStyle::State_MouseOver;
    itemDelegate()->paint(&painter, option, index);
  }
}

bool LibraryCollectionView::viewportEvent(QEvent *event) {
  switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove: m_pointer = static_cast<QHoverEvent *>(event)->position().toPoint(); break;
    case QEvent::MouseMove: m_pointer = static_cast<QMouseEvent *>(event)->position().toPoint(); break;
    case QEvent::HoverLeave:
    case QEvent::Leave: m_pointer.reset(); break;
    default: break;
  }
  return QListView::viewportEvent(event);
}

void LibraryCollectionView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) {
  QListView::selectionChanged(selected, deselected);
  animateSelection(selected, true);
  animateSelection(deselected, false);
  viewport()->update();
  reportSelection();
}

void LibraryCollectionView::animateSelection(const QItemSelection &range, bool selected) {
  if (Motion::reduced()) return;
  auto *delegate = static_cast<LibraryCellDelegate *>(itemDelegate());
  // Only cells on screen animate; a Select All of thousands changes the rest at once.
  const QRect shown = viewport()->rect();
  for (const QModelIndex &index : range.indexes()) {
    const CaptureLibraryItem *item = m_model->item(index.row());
    if (!item) continue;
    SpringAnimator *spring = m_selectionSprings.value(item->id);
    if (!spring) {
      if (!isVisible() || !visualRect(index).intersects(shown)) continue;
      spring = new SpringAnimator(selected ? 0.0 : 1.0, this);
      const QString id = item->id;
      m_selectionSprings.insert(id, spring);
      delegate->selectionProgress.insert(id, spring->value());
      connect(spring, &SpringAnimator::valueChanged, this, [this, delegate, id](double value) {
        delegate->selectionProgress.insert(id, value);
        if (const int row = m_model->rowOf(id); row >= 0)
          viewport()->update(visualRect(m_model->index(row)).adjusted(-4, -4, 4, 4));
      });
      connect(spring, &SpringAnimator::finished, this, [this, delegate, id] {
        delegate->selectionProgress.remove(id);
        if (SpringAnimator *done = m_selectionSprings.take(id)) done->deleteLater();
        viewport()->update();
      });
    }
    spring->animateTo(selected ? 1.0 : 0.0, Animation::morphQuick());
  }
}

void LibraryCollectionView::reportSelection() {
  if (m_updating) return;
  QSet<QString> ids;
  for (const QModelIndex &index : selectionModel()->selectedIndexes()) {
    if (const CaptureLibraryItem *item = m_model->item(index.row())) ids.insert(item->id);
  }
  m_value.selection = ids;
  if (onSelectionChanged) onSelectionChanged(ids);
}

void LibraryCollectionView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
  QListView::currentChanged(current, previous);
  if (!m_extending) m_anchorRow = current.isValid() ? current.row() : -1;
}

void LibraryCollectionView::mousePressEvent(QMouseEvent *event) {
  m_extending = event->modifiers() & Qt::ShiftModifier;
  QListView::mousePressEvent(event);
  m_extending = false;
}

void LibraryCollectionView::keyPressEvent(QKeyEvent *event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  const bool extending = std::exchange(m_extending, bool(modifiers & Qt::ShiftModifier));
  struct Restore {
    bool &flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{m_extending, extending};
  if (modifiers & Qt::ControlModifier) {
    if (event->key() == Qt::Key_C) return send(CaptureLibraryAction::copy);
    if (event->key() == Qt::Key_Backspace) return send(CaptureLibraryAction::trash);
    return QListView::keyPressEvent(event);
  }
  if (modifiers & (Qt::AltModifier | Qt::MetaModifier)) return QListView::keyPressEvent(event);
  if (event->key() == Qt::Key_Space) return send(CaptureLibraryAction::open);
  if (event->key() == Qt::Key_Return) return send(CaptureLibraryAction::rename);
  // The key users press to delete: it asks first, as the menu's Move to Trash does.
  if (event->key() == Qt::Key_Delete && !(modifiers & Qt::ShiftModifier)) return send(CaptureLibraryAction::trash);
  QListView::keyPressEvent(event);
}

void LibraryCollectionView::mouseDoubleClickEvent(QMouseEvent *event) {
  QListView::mousePressEvent(event);
  if (event->button() == Qt::LeftButton && !selectionModel()->selectedIndexes().isEmpty())
    send(CaptureLibraryAction::open);
}

QMenu *LibraryCollectionView::contextMenuAt(const QPoint &position) {
  const QModelIndex clicked = indexAt(position);
  if (!clicked.isValid()) return nullptr;
  if (!selectionModel()->isSelected(clicked)) {
    selectionModel()->setCurrentIndex(clicked, QItemSelectionModel::ClearAndSelect);
  }
  const int count = int(selectionModel()->selectedIndexes().size());
  auto *menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const auto add = [&](CaptureLibraryAction action, bool enabled) {
    QAction *entry = menu->addAction(CaptureLibraryPresentation::actionTitle(action));
    entry->setData(CaptureLibraryPresentation::actionTitle(action));
    entry->setEnabled(!m_value.isBusy && enabled);
    connect(entry, &QAction::triggered, this, [this, entry] {
      if (const auto action = CaptureLibraryPresentation::actionFromTitle(entry->data().toString())) send(*action);
    });
  };
  add(CaptureLibraryAction::preview, count == 1);
  add(CaptureLibraryAction::edit, count == 1);
  add(CaptureLibraryAction::rename, count == 1);
  menu->addSeparator();
  add(CaptureLibraryAction::copy, true);
  add(CaptureLibraryAction::exportItems, true);
  add(CaptureLibraryAction::reveal, true);
  menu->addSeparator();
  add(CaptureLibraryAction::trash, true);
  return menu;
}

void LibraryCollectionView::contextMenuEvent(QContextMenuEvent *event) {
  // Events of the viewport arrive here in its coordinates.
  QMenu *menu = contextMenuAt(event->pos());
  if (!menu) return;
  menu->popup(event->globalPos());
}
