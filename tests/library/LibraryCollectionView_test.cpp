#include "library/CaptureLibraryPresentation.h"
#include "library/LibraryPictures.h"
#include "library/CaptureLibraryThumbnails.h"
#include "library/widgets/LibraryCellDelegate.h"
#include "library/widgets/LibraryCollectionView.h"
#include "support/TestEnvironment.h"

#include <QMenu>
#include <QScrollBar>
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
    value.items = std::move(items);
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

  CaptureLibraryThumbnails thumbnails{librarytest::pictures()};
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

}  // namespace
