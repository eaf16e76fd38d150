#include "library/CaptureLibraryPresentation.h"
#include "support/FakeLibraryServices.h"
#include "support/HeldPool.h"
#include "library/CaptureLibraryThumbnails.h"
#include "library/widgets/LibraryCellDelegate.h"
#include "library/widgets/LibraryCollectionView.h"
#include "support/PaintCounter.h"
#include "support/TestEnvironment.h"

#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

std::vector<CaptureLibraryItem> collectionItems(int count, const QString &prefix = QStringLiteral("item")) {
  std::vector<CaptureLibraryItem> items;
  for (int i = 0; i < count; ++i) {
    CaptureLibraryItem item;
    item.id = prefix + QString::number(i);
    item.name = item.id;
    item.pixelWidth = 1280;
    item.pixelHeight = 800;
    items.push_back(item);
  }
  return items;
}

// A grid of 3 columns at width 600: rows of 158 + 14.
class CollectionBridgeTest : public testing::Test {
protected:
  void SetUp() override {
    view.resize(600 + view.verticalScrollBar()->sizeHint().width(), 400);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.onAction = [this](CaptureLibraryAction action) { actions.push_back(action); };
    view.onSelectionChanged = [this](const QSet<QString> &ids) { reported.push_back(ids); };
    view.show();
  }

  void apply(std::vector<CaptureLibraryItem> items, int revision, QSet<QString> selection = {},
             CaptureLibraryLayout layout = CaptureLibraryLayout::grid, bool busy = false) {
    CaptureLibraryCollection value;
    value.items = std::make_shared<const std::vector<CaptureLibraryItem>>(std::move(items));
    value.revision = revision;
    value.selection = std::move(selection);
    value.layout = layout;
    value.isBusy = busy;
    view.apply(std::move(value));
  }

  QSet<QString> selectedIDs() {
    QSet<QString> ids;
    for (const QModelIndex &index : view.selectionModel()->selectedIndexes())
      ids.insert(view.itemsModel().item(index.row())->id);
    return ids;
  }

  QPoint centreOf(int row) { return view.visualRect(view.itemsModel().index(row)).center(); }

  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&view, Qt::Key(key), modifiers); }

  testsupport::FakeLibraryPictures pictures;
  CaptureLibraryThumbnails thumbnails{pictures};
  LibraryCollectionView view{thumbnails};
  std::vector<CaptureLibraryAction> actions;
  std::vector<QSet<QString>> reported;
};

TEST_F(CollectionBridgeTest, ReloadsOnFirstUpdateRevisionOrLayoutOnly) {
  apply({}, 0);
  EXPECT_EQ(view.reloadCount(), 1);
  apply(collectionItems(5), 0);
  EXPECT_EQ(view.reloadCount(), 1) << "same revision: the new items wait for the next revision";
  apply(collectionItems(5), 1);
  EXPECT_EQ(view.reloadCount(), 2);
  EXPECT_EQ(view.itemsModel().rowCount(), 5);
  apply(collectionItems(5), 1, {QStringLiteral("item2")});
  EXPECT_EQ(view.reloadCount(), 2) << "a selection change never reloads";
  apply(collectionItems(5), 1, {QStringLiteral("item2")}, CaptureLibraryLayout::list);
  EXPECT_EQ(view.reloadCount(), 3);
  EXPECT_EQ(view.visualRect(view.itemsModel().index(1)).top(), 46);
}

TEST_F(CollectionBridgeTest, SelectionFollowsIdsAcrossReloadsAndSkipsUnknownOnes) {
  apply(collectionItems(6), 1, {QStringLiteral("item4"), QStringLiteral("gone")});
  EXPECT_EQ(selectedIDs(), QSet<QString>{QStringLiteral("item4")});
  auto reordered = collectionItems(6);
  std::reverse(reordered.begin(), reordered.end());
  apply(reordered, 2, {QStringLiteral("item4")});
  ASSERT_EQ(view.selectionModel()->selectedIndexes().size(), 1);
  EXPECT_EQ(view.selectionModel()->selectedIndexes().front().row(), 1);
  EXPECT_TRUE(reported.empty()) << "programmatic selection is not reported back";
  // The user's next change reports only shown ids: "gone" drops out.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(0));
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back(), QSet<QString>{QStringLiteral("item5")});
}

TEST_F(CollectionBridgeTest, ScrollsASingleOffscreenSelectionToTheMiddle) {
  apply(collectionItems(60), 1);
  ASSERT_EQ(view.verticalScrollBar()->value(), 0);
  apply(collectionItems(60), 1, {QStringLiteral("item40"), QStringLiteral("item41")});
  EXPECT_EQ(view.verticalScrollBar()->value(), 0) << "two selected items scroll nothing";
  apply(collectionItems(60), 1, {QStringLiteral("item40")});
  // Animated, unless motion is reduced.
  const auto centred = [&] {
    const QRect rect = view.visualRect(view.itemsModel().index(40));
    return std::abs(rect.center().y() - view.viewport()->height() / 2) <= 2;
  };
  EXPECT_TRUE(testsupport::waitUntil(centred));
  // The user scrolls away; an update with the same selection leaves the scroll alone.
  view.verticalScrollBar()->setValue(0);
  apply(collectionItems(60), 1, {QStringLiteral("item40")});
  EXPECT_EQ(view.verticalScrollBar()->value(), 0);
}

// A scroll's frames repaint the bar: it is drawn on the GUI thread, without
// waiting for Qt's pool, which the thumbnails keep busy meanwhile.
TEST_F(CollectionBridgeTest, TheScrollBarRepaintsWithoutWaitingForThePool) {
  view.resize(view.width(), 860);
  apply(collectionItems(300), 1);
  QScrollBar &bar = *view.verticalScrollBar();
  ASSERT_GT(bar.height(), 800);
  for (const int value : {0, bar.maximum() / 2, bar.maximum()}) {
    bar.setValue(value);
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    EXPECT_TRUE(testsupport::endsWhileThePoolIsHeld([&] { bar.render(&image); })) << value;
    EXPECT_NE(image.pixelColor(bar.width() / 2, bar.height() / 2).alpha(), 0) << "the bar is drawn at " << value;
  }
}

TEST_F(CollectionBridgeTest, ContextMenuSelectsTheClickedItemAndEnablesByCount) {
  apply(collectionItems(6), 1, {QStringLiteral("item0"), QStringLiteral("item1"), QStringLiteral("item2")});
  const auto enabledTitles = [](QMenu *menu) {
    QStringList titles;
    for (QAction *action : menu->actions())
      if (!action->isSeparator() && action->isEnabled()) titles << action->text();
    return titles;
  };
  // On one of the three: the selection stays, single-item entries are off.
  std::unique_ptr<QMenu> kept(view.contextMenuAt(centreOf(1)));
  ASSERT_TRUE(kept);
  EXPECT_EQ(selectedIDs().size(), 3);
  EXPECT_EQ(enabledTitles(kept.get()), (QStringList{QStringLiteral("Copy"), QStringLiteral("Export…"),
                                                    CaptureLibraryPresentation::actionTitle(CaptureLibraryAction::reveal),
                                                    QStringLiteral("Move to Trash")}));
  EXPECT_EQ(kept->actions().size(), 9);
  // On an unselected item: it alone is selected and reported; all seven are on.
  std::unique_ptr<QMenu> single(view.contextMenuAt(centreOf(4)));
  EXPECT_EQ(selectedIDs(), QSet<QString>{QStringLiteral("item4")});
  EXPECT_EQ(reported.back(), QSet<QString>{QStringLiteral("item4")});
  EXPECT_EQ(enabledTitles(single.get()).size(), 7);
  single->actions().at(4)->trigger();  // "Copy"
  EXPECT_EQ(actions, std::vector<CaptureLibraryAction>{CaptureLibraryAction::copy});
  // Empty space: no menu and no change.
  EXPECT_EQ(view.contextMenuAt(QPoint(590, 390)), nullptr);
  EXPECT_EQ(selectedIDs(), QSet<QString>{QStringLiteral("item4")});
}

struct CollectionKeyCase {
  const char *name;
  int key;
  Qt::KeyboardModifiers modifiers;
  std::optional<CaptureLibraryAction> action;
};

const CollectionKeyCase kCollectionKeyCases[] = {
    {"ctrl_c_copies", Qt::Key_C, Qt::ControlModifier, CaptureLibraryAction::copy},
    {"ctrl_shift_c_copies", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, CaptureLibraryAction::copy},
    {"ctrl_backspace_trashes", Qt::Key_Backspace, Qt::ControlModifier, CaptureLibraryAction::trash},
    {"ctrl_other_passes", Qt::Key_X, Qt::ControlModifier, std::nullopt},
    {"space_opens", Qt::Key_Space, Qt::NoModifier, CaptureLibraryAction::open},
    {"shift_space_opens", Qt::Key_Space, Qt::ShiftModifier, CaptureLibraryAction::open},
    {"alt_space_passes", Qt::Key_Space, Qt::AltModifier, std::nullopt},
    {"meta_return_passes", Qt::Key_Return, Qt::MetaModifier, std::nullopt},
    {"return_renames", Qt::Key_Return, Qt::NoModifier, CaptureLibraryAction::rename},
    {"keypad_enter_passes", Qt::Key_Enter, Qt::KeypadModifier, std::nullopt},
    {"ctrl_delete_passes", Qt::Key_Delete, Qt::ControlModifier, std::nullopt},
    {"delete_trashes", Qt::Key_Delete, Qt::NoModifier, CaptureLibraryAction::trash},
    {"shift_delete_passes", Qt::Key_Delete, Qt::ShiftModifier, std::nullopt},
};

class CollectionKeys : public CollectionBridgeTest, public testing::WithParamInterface<CollectionKeyCase> {};

TEST_P(CollectionKeys, SendsTheActionOfTheKey) {
  const auto &row = GetParam();
  apply(collectionItems(3), 1, {QStringLiteral("item1")});
  press(row.key, row.modifiers);
  if (row.action)
    EXPECT_EQ(actions, std::vector<CaptureLibraryAction>{*row.action});
  else
    EXPECT_TRUE(actions.empty());
  // While busy nothing is sent.
  actions.clear();
  apply(collectionItems(3), 1, {QStringLiteral("item1")}, CaptureLibraryLayout::grid, true);
  press(row.key, row.modifiers);
  EXPECT_TRUE(actions.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, CollectionKeys, testing::ValuesIn(kCollectionKeyCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CollectionBridgeTest, DoubleClickOpensOnlyWithASelection) {
  apply(collectionItems(3), 1);
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(590, 390));
  EXPECT_TRUE(actions.empty());
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(2));
  EXPECT_EQ(actions, std::vector<CaptureLibraryAction>{CaptureLibraryAction::open});
  EXPECT_EQ(selectedIDs(), QSet<QString>{QStringLiteral("item2")});
}

// Shift extends from the anchor through every item in order, in the grid as
// in the list; Ctrl toggles one item without moving the anchor's range.
TEST_F(CollectionBridgeTest, ShiftExtendsTheRangeInItemOrder) {
  apply(collectionItems(12), 1);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(0));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, centreOf(9));
  QSet<QString> range;
  for (int i = 0; i <= 9; ++i) range.insert(QStringLiteral("item%1").arg(i));
  EXPECT_EQ(selectedIDs(), range);
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.back(), range);
  // Backwards from a new anchor, and on with the keyboard.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(5));
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, centreOf(3));
  EXPECT_EQ(selectedIDs(), (QSet<QString>{QStringLiteral("item3"), QStringLiteral("item4"), QStringLiteral("item5")}));
  press(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(selectedIDs(), (QSet<QString>{QStringLiteral("item5"), QStringLiteral("item6")})) << "from item 5 to item 6";
  // Ctrl adds one item to the range.
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(11));
  EXPECT_EQ(selectedIDs(), (QSet<QString>{QStringLiteral("item5"), QStringLiteral("item6"), QStringLiteral("item11")}));
}

TEST_F(CollectionBridgeTest, ArrowsMoveByRowsInTheGrid) {
  apply(collectionItems(9), 1, {QStringLiteral("item1")});
  press(Qt::Key_Down);
  EXPECT_EQ(selectedIDs(), QSet<QString>{QStringLiteral("item4")});
  press(Qt::Key_Right);
  EXPECT_EQ(selectedIDs(), QSet<QString>{QStringLiteral("item5")});
}

// Applies `edits` to `items` as the collection does.
std::vector<CaptureLibraryItem> followed(std::vector<CaptureLibraryItem> items, const std::vector<CaptureLibraryVisibleEdit> &edits) {
  for (const CaptureLibraryVisibleEdit &edit : edits) {
    if (edit.inserted)
      items.insert(items.begin() + edit.row, *edit.inserted);
    else
      items.erase(items.begin() + edit.row);
  }
  return items;
}

CaptureLibraryVisibleEdit insertion(int row, const QString &id) {
  CaptureLibraryItem item;
  item.id = id;
  item.name = id;
  item.pixelWidth = 800;
  item.pixelHeight = 600;
  return {0, row, item};
}

CaptureLibraryVisibleEdit removal(int row) { return {0, row, std::nullopt}; }

// One more capture in a library of thousands moves rows in place: no reload,
// one row inserted, and the next paint draws the new cell alone.
TEST_F(CollectionBridgeTest, OneNewCaptureInALargeLibraryTouchesOneRow) {
  for (const CaptureLibraryLayout layout : {CaptureLibraryLayout::grid, CaptureLibraryLayout::list}) {
    SCOPED_TRACE(int(layout));
    const auto items = collectionItems(5000, QStringLiteral("big%1-").arg(int(layout)));
    apply(items, 1, {}, layout);
    auto &delegate = *static_cast<LibraryCellDelegate *>(view.itemDelegate());
    (void)view.viewport()->grab();
    const int reloads = view.reloadCount();
    QSignalSpy resets(&view.itemsModel(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&view.itemsModel(), &QAbstractItemModel::rowsInserted);
    QSignalSpy layouts(&view.itemsModel(), &QAbstractItemModel::layoutChanged);

    CaptureLibraryCollection value;
    value.revision = 2;
    value.layout = layout;
    value.edits = std::vector{insertion(0, QStringLiteral("newest"))};
    view.apply(std::move(value));

    EXPECT_EQ(view.reloadCount(), reloads);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(layouts.count(), 0);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.front().at(1).toInt(), 0);
    EXPECT_EQ(inserted.front().at(2).toInt(), 0);
    EXPECT_EQ(view.itemsModel().rowCount(), 5001);
    EXPECT_EQ(view.itemsModel().item(0)->id, QStringLiteral("newest"));
    const int drawn = delegate.cellsDrawn();
    (void)view.viewport()->grab();
    EXPECT_EQ(delegate.cellsDrawn() - drawn, 1) << "the cells that moved keep their pictures";
  }
}

// The collection reads the list it is handed where it lies; a row changed in
// place changes its own copy, never the list the library model still holds.
TEST_F(CollectionBridgeTest, AHandedListIsReadInPlaceAndNeverChanged) {
  const auto shared = std::make_shared<const std::vector<CaptureLibraryItem>>(collectionItems(5));
  CaptureLibraryCollection value;
  value.items = shared;
  value.revision = 1;
  view.apply(std::move(value));
  ASSERT_EQ(view.itemsModel().rowCount(), 5);
  EXPECT_EQ(view.itemsModel().item(0), &shared->front()) << "the list was copied";

  CaptureLibraryCollection step;
  step.revision = 2;
  step.edits = std::vector{insertion(0, QStringLiteral("newest")), CaptureLibraryVisibleEdit{2, 3, std::nullopt}};
  view.apply(std::move(step));
  QStringList shown;
  for (int row = 0; row < view.itemsModel().rowCount(); ++row) shown << view.itemsModel().item(row)->id;
  EXPECT_EQ(shown, (QStringList{QStringLiteral("newest"), QStringLiteral("item0"), QStringLiteral("item1"),
                                QStringLiteral("item3"), QStringLiteral("item4")}));
  // The rows not changed are still read where they lie: a change in place copies nothing.
  EXPECT_EQ(view.itemsModel().item(1), &(*shared)[0]) << "the list was copied to change a row";
  EXPECT_EQ(view.itemsModel().item(4), &(*shared)[4]);
  QStringList handed;
  for (const CaptureLibraryItem &item : *shared) handed << item.id;
  EXPECT_EQ(handed, (QStringList{QStringLiteral("item0"), QStringLiteral("item1"), QStringLiteral("item2"),
                                 QStringLiteral("item3"), QStringLiteral("item4")}));
}

// Rows are found by id after changes in place, whether looked for along the
// rows (the first few asks) or through the table made for more.
TEST_F(CollectionBridgeTest, RowsAreFoundByIdAfterChangesInPlace) {
  const auto before = collectionItems(40);
  apply(before, 1, {}, CaptureLibraryLayout::grid);
  const std::vector<CaptureLibraryVisibleEdit> edits{removal(3), insertion(0, QStringLiteral("a")),
                                                     insertion(20, QStringLiteral("b"))};
  CaptureLibraryCollection value;
  value.revision = 2;
  value.edits = edits;
  view.apply(std::move(value));
  const auto after = followed(before, edits);
  ASSERT_EQ(view.itemsModel().rowCount(), int(after.size()));
  for (int row = int(after.size()) - 1; row >= 0; --row)
    EXPECT_EQ(view.itemsModel().rowOf(after[size_t(row)].id), row) << row;
  EXPECT_EQ(view.itemsModel().rowOf(QStringLiteral("item3")), -1);
  EXPECT_EQ(view.itemsModel().rowOf(QStringLiteral("unknown")), -1);
}

struct CollectionChange {
  const char *name;
  std::vector<CaptureLibraryVisibleEdit> edits;
};

// Rows changed in place end as a reload of the same list would: same items,
// same frames, same selection.
TEST_F(CollectionBridgeTest, StepsInPlaceEqualAWholeReload) {
  const std::vector<CollectionChange> changes = {
      {"one in front", {insertion(0, QStringLiteral("a"))}},
      {"one at the end", {insertion(40, QStringLiteral("b"))}},
      {"one in the middle", {insertion(17, QStringLiteral("c"))}},
      {"the first out", {removal(0)}},
      {"the last out", {removal(39)}},
      {"a selected one out", {removal(5)}},
      {"a move (out and in again further on)", {removal(3), insertion(30, QStringLiteral("item3"))}},
      {"several out and in", {removal(10), removal(10), removal(0), insertion(2, QStringLiteral("d")),
                              insertion(0, QStringLiteral("e"))}},
      {"all out but one", [] {
         std::vector<CaptureLibraryVisibleEdit> edits;
         for (int i = 0; i < 39; ++i) edits.push_back(removal(1));
         return edits;
       }()},
  };
  for (const CaptureLibraryLayout layout : {CaptureLibraryLayout::grid, CaptureLibraryLayout::list}) {
    for (const CollectionChange &change : changes) {
      SCOPED_TRACE(testing::Message() << change.name << ", layout " << int(layout));
      const auto before = collectionItems(40);
      const QSet<QString> selection{QStringLiteral("item5"), QStringLiteral("item12"), QStringLiteral("item39")};
      apply(before, 1, selection, layout);
      const auto after = followed(before, change.edits);
      QSet<QString> kept;
      for (const auto &item : after)
        if (selection.contains(item.id)) kept.insert(item.id);

      CaptureLibraryCollection value;
      value.revision = 2;
      value.layout = layout;
      value.selection = kept;
      value.edits = change.edits;
      const int reloads = view.reloadCount();
      view.apply(std::move(value));
      EXPECT_EQ(view.reloadCount(), reloads);

      LibraryCollectionView whole{thumbnails};
      whole.resize(view.size());
      whole.show();
      whole.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      CaptureLibraryCollection full;
      full.items = std::make_shared<const std::vector<CaptureLibraryItem>>(after);
      full.revision = 2;
      full.layout = layout;
      full.selection = kept;
      whole.apply(std::move(full));

      ASSERT_EQ(view.itemsModel().rowCount(), int(after.size()));
      for (int row = 0; row < int(after.size()); ++row) {
        EXPECT_EQ(view.itemsModel().item(row)->id, after[size_t(row)].id) << row;
        EXPECT_EQ(view.collectionLayout().frame(row), whole.collectionLayout().frame(row)) << row;
      }
      EXPECT_EQ(view.collectionLayout().contentSize(), whole.collectionLayout().contentSize());
      EXPECT_EQ(view.verticalScrollBar()->maximum(), whole.verticalScrollBar()->maximum());
      EXPECT_EQ(selectedIDs(), kept);
      EXPECT_EQ(view.indexAt(centreOf(0)), view.itemsModel().index(0));
      // The next reload starts from a fresh revision.
      apply({}, 0, {}, layout);
    }
  }
}

// The rows whose cells intersect the viewport.
int visibleRows(LibraryCollectionView &view) {
  int rows = 0;
  for (int row = 0; row < view.itemsModel().rowCount(); ++row)
    rows += view.visualRect(view.itemsModel().index(row)).intersects(view.viewport()->rect()) ? 1 : 0;
  return rows;
}

// Pixels of `a` and `b` that differ by more than a shade of text smoothing.
int differingPixels(const QImage &a, const QImage &b) {
  const QImage left = a.convertToFormat(QImage::Format_ARGB32);
  const QImage right = b.convertToFormat(QImage::Format_ARGB32);
  if (left.size() != right.size()) return left.width() * left.height();
  int differing = 0;
  for (int y = 0; y < left.height(); ++y)
    for (int x = 0; x < left.width(); ++x) {
      const QRgb p = left.pixel(x, y), q = right.pixel(x, y);
      const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                                 std::abs(qAlpha(p) - qAlpha(q))});
      differing += most > 48 ? 1 : 0;
    }
  return differing;
}

// A repaint of a large library draws the cells on screen, once: windows moved
// over it afterwards copy their pictures.
TEST_F(CollectionBridgeTest, RepaintsDrawOnlyTheVisibleCellsAndCopyThemAfterwards) {
  for (const CaptureLibraryLayout layout : {CaptureLibraryLayout::grid, CaptureLibraryLayout::list}) {
    SCOPED_TRACE(int(layout));
    auto items = collectionItems(5000, QStringLiteral("cell%1-").arg(int(layout)));
    apply(items, 1, {}, layout);
    auto &delegate = *static_cast<LibraryCellDelegate *>(view.itemDelegate());
    // A paint of the whole viewport, now, as an uncovered window gets.
    const auto paint = [&] { (void)view.viewport()->grab(); };
    const int shown = visibleRows(view);
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 200);
    int drawn = delegate.cellsDrawn();
    paint();
    EXPECT_LE(delegate.cellsDrawn() - drawn, shown) << "only cells on screen are drawn";
    drawn = delegate.cellsDrawn();
    paint();
    EXPECT_EQ(delegate.cellsDrawn(), drawn) << "a second repaint copies every cell";

    // At the end of the list, the cells there alone.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    drawn = delegate.cellsDrawn();
    paint();
    EXPECT_LE(delegate.cellsDrawn() - drawn, visibleRows(view));
    EXPECT_GT(delegate.cellsDrawn(), drawn);

    // A renamed capture is drawn again, with its new name; its neighbours are copied.
    view.verticalScrollBar()->setValue(0);
    paint();
    items[0].name = QStringLiteral("renamed");
    apply(items, 2, {}, layout);
    drawn = delegate.cellsDrawn();
    paint();
    EXPECT_EQ(delegate.cellsDrawn() - drawn, 1);

    // The copied pictures look as the cells drawn directly (cells in motion are).
    const QImage copied = view.viewport()->grab().toImage();
    for (int row = 0; row < shown; ++row) delegate.selectionProgress.insert(view.itemsModel().item(row)->id, 0.0);
    drawn = delegate.cellsDrawn();
    const QImage direct = view.viewport()->grab().toImage();
    delegate.selectionProgress.clear();
    EXPECT_GE(delegate.cellsDrawn() - drawn, shown);
    EXPECT_LT(differingPixels(copied, direct), copied.width() * copied.height() / 200);
  }
}

TEST_F(CollectionBridgeTest, AnAnalysisIsDrawnOnlyWhileASearchShowsItsMatches) {
  const auto show = [&](QStringList tokens) {
    CaptureLibraryCollection value;
    value.items = std::make_shared<const std::vector<CaptureLibraryItem>>(collectionItems(30));
    value.revision = 1;
    value.searchTokens = std::move(tokens);
    view.apply(std::move(value));
  };
  show({});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  testsupport::PaintCounter paints(view.viewport());
  const auto paintsAfterAnAnalysis = [&] {
    QTest::qWait(20);
    paints.count = 0;
    view.analysesChanged();
    for (int i = 0; i < 10 && paints.count == 0; ++i) QTest::qWait(10);
    return paints.count;
  };
  EXPECT_EQ(paintsAfterAnAnalysis(), 0) << "without a search the cells show nothing of it";
  show({QStringLiteral("invoice")});
  EXPECT_GT(paintsAfterAnAnalysis(), 0) << "its text may hold new matches";
}

}  // namespace
