#include "MascotWorld.h"

#include "mascot/PoboSideTabModel.h"
#include "mascot/widgets/PoboPanel.h"
#include "mascot/widgets/PoboPanelTiles.h"
#include "mascot/widgets/PoboPanelView.h"
#include "mascot/widgets/PoboSideTabView.h"
#include "platform/AppWindowSharing.h"
#include "ui/AppearanceScope.h"
#include "ui/PlainToolTip.h"

#include "support/ReferenceImage.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Counts the side tab window's showings.
class TabShowCounter final : public QObject {
public:
  int shows = 0;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Show && watched->objectName() == QStringLiteral("PoboSideTab")) ++shows;
    return false;
  }
};

class PoboSideTabTest : public MascotWorld {
protected:
  PoboSideTab *startTab() {
    store->setBool(PoboPreferences::kEnabled, false);
    store->setBool(PoboPreferences::kSideTab, true);
    host->syncSideTab();
    return host->sideTab();
  }
};

TEST_F(PoboSideTabTest, RestsFlushWithTheRightEdge) {
  PoboSideTab *tab = startTab();
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->model().phase(), PoboSideTabPhase::rest);
  EXPECT_TRUE(tab->panel()->isVisible());
  EXPECT_EQ(tab->panel()->frame(),
            SideTabLayout::frame(PoboSideTabPhase::rest, screenFrame(), visibleFrame(), QStringLiteral("upper"), 0));
  EXPECT_TRUE(AppWindowSharing::isMarkedOwnWindow(tab->panel()));
  store->setString(PoboPreferences::kSideTabPlace, QStringLiteral("lower"));
  host->syncSideTab();
  EXPECT_EQ(tab->panel()->frame().center().y(), visibleFrame().top() + visibleFrame().height() * 0.72);
}

TEST_F(PoboSideTabTest, WithTheMascotOnlyTheOpenPanelShows) {
  PoboSideTab *tab = startTab();
  store->setBool(PoboPreferences::kEnabled, true);
  host->syncPet();
  ASSERT_NE(host->pet(), nullptr);
  EXPECT_FALSE(tab->panel()->isVisible());
  EXPECT_TRUE(tab->model().poboOn());
  tab->setPhase(PoboSideTabPhase::open, false);
  EXPECT_TRUE(tab->panel()->isVisible());
  EXPECT_TRUE(host->pet()->panelOpen);
  host->sideTab()->closeFromPet();
  EXPECT_FALSE(tab->panel()->isVisible());
  EXPECT_FALSE(host->pet()->panelOpen);
}

// Started beside the mascot, the pill never reaches the screen (no window
// made, shown and hidden again at start); alone, it shows at once.
TEST_F(PoboSideTabTest, StartedBesideTheMascotTheTabNeverShowsUntilItOpens) {
  TabShowCounter counter;
  qApp->installEventFilter(&counter);
  const int &tabShows = counter.shows;
  store->setBool(PoboPreferences::kEnabled, true);
  store->setBool(PoboPreferences::kSideTab, true);
  host->start();
  ASSERT_NE(host->pet(), nullptr);
  ASSERT_NE(host->sideTab(), nullptr);
  for (int i = 0; i < 3; ++i) host->sideTab()->tick();
  EXPECT_EQ(tabShows, 0);
  EXPECT_FALSE(host->sideTab()->panel()->isVisible());
  host->sideTab()->setPhase(PoboSideTabPhase::open, false);
  EXPECT_EQ(tabShows, 1);

  store->setBool(PoboPreferences::kEnabled, false);
  host->syncPet();
  host->sideTab()->setPhase(PoboSideTabPhase::rest, false);
  EXPECT_TRUE(host->sideTab()->panel()->isVisible()) << "without the mascot the pill rests on the edge";
}

TEST_F(PoboSideTabTest, HotKeyOpeningFocusesTheSearchAndFitsTheScreen) {
  PoboSideTab *tab = startTab();
  ASSERT_NE(tab, nullptr);
  tab->openAndFocus();
  EXPECT_EQ(tab->model().phase(), PoboSideTabPhase::open);
  EXPECT_EQ(tab->model().focusSearch(), 1);
  EXPECT_TRUE(tab->panel()->takesKey());
  EXPECT_TRUE(tab->openedAway);
  const QRectF frame = tab->panel()->frame();
  EXPECT_EQ(frame.width(), 360);
  EXPECT_GE(frame.top(), visibleFrame().top());
  EXPECT_LE(frame.bottom(), visibleFrame().bottom());
  ASSERT_NE(tab->view()->panelView(), nullptr);
  // Opened from afar the panel stays while the pointer is away, for 8 s.
  pointer = QPointF(5, 5);
  for (int i = 0; i < 20; ++i) tab->tick();
  EXPECT_EQ(tab->model().phase(), PoboSideTabPhase::open);
}

TEST_F(PoboSideTabTest, LeavingFoldsFirstAndRunsTheActionAfterwards) {
  PoboSideTab *tab = startTab();
  tab->setPhase(PoboSideTabPhase::open, false);
  bool ran = false;
  tab->model().onLeave([&] { ran = true; });
  EXPECT_EQ(tab->model().phase(), PoboSideTabPhase::rest);
  EXPECT_FALSE(ran) << "the action waits for the fold";
  ASSERT_TRUE(testsupport::waitUntil([&] { return ran; }, 5000));

  tab->setPhase(PoboSideTabPhase::open, false);
  tab->model().setPinned(true);
  ran = false;
  tab->model().onLeave([&] { ran = true; });
  EXPECT_EQ(tab->model().phase(), PoboSideTabPhase::open) << "a pinned panel stays open";
  ASSERT_TRUE(testsupport::waitUntil([&] { return ran; }, 5000));
  tab->model().onClose();
  EXPECT_FALSE(tab->model().pinned());
  EXPECT_EQ(tab->model().phase(), PoboSideTabPhase::rest);
}

// Opening rescans the library and follows its new scans while the panel is
// open; once folded, a new scan changes nothing.
TEST_F(PoboSideTabTest, TheOpenPanelFollowsTheLibraryUntilItFolds) {
  PoboSideTab *tab = startTab();
  ASSERT_NE(tab, nullptr);
  const auto capture = [](const QString &id, int createdSeconds) {
    PoboRecentItem item{id, id + QStringLiteral(".png")};
    item.createdAt = QDateTime::fromSecsSinceEpoch(createdSeconds);
    return item;
  };
  const auto shownIDs = [&] {
    QStringList ids;
    for (const PoboRecent &recent : tab->model().recents()) ids << recent.id;
    return ids;
  };
  library.library = {capture(QStringLiteral("old"), 1)};
  tab->setPhase(PoboSideTabPhase::open, false);
  EXPECT_EQ(library.refreshes, 1);
  EXPECT_EQ(shownIDs(), QStringList{QStringLiteral("old")});

  library.library.prepend(capture(QStringLiteral("new"), 2));
  library.publish();
  ASSERT_TRUE(testsupport::waitUntil([&] { return shownIDs().size() == 2; }, 1000));
  EXPECT_EQ(shownIDs(), (QStringList{QStringLiteral("new"), QStringLiteral("old")}));

  tab->setPhase(PoboSideTabPhase::rest, false);
  library.library.prepend(capture(QStringLiteral("later"), 3));
  library.publish();
  pass(100);
  EXPECT_EQ(shownIDs(), (QStringList{QStringLiteral("new"), QStringLiteral("old")})) << "no longer watched";
  EXPECT_EQ(library.refreshes, 1);
}

TEST_F(PoboSideTabTest, FullScreenFoldsAndHidesTheTab) {
  PoboSideTab *tab = startTab();
  tab->setPhase(PoboSideTabPhase::open, false);
  fullScreen = true;
  ahead += 2;  // past the once-a-second check
  tab->tick();
  EXPECT_TRUE(tab->suspended());
  EXPECT_EQ(tab->model().phase(), PoboSideTabPhase::rest);
  EXPECT_FALSE(tab->panel()->isVisible());
  fullScreen = false;
  ahead += 2;
  tab->tick();
  EXPECT_TRUE(tab->panel()->isVisible());
}

TEST_F(PoboSideTabTest, PanelActionsGoThroughTheLeaveHook) {
  const QStringList &searched = handoffs.searched;
  PoboSideTab *tab = startTab();
  tab->openAndFocus();
  PoboPanelView *view = tab->view()->panelView();
  ASSERT_NE(view, nullptr);
  QTest::keyClicks(view->searchField(), QStringLiteral("  invoice "));
  EXPECT_EQ(tab->model().search(), QStringLiteral("  invoice "));
  QTest::keyClick(view->searchField(), Qt::Key_Return);
  ASSERT_TRUE(testsupport::waitUntil([&] { return !searched.isEmpty(); }, 1000));
  EXPECT_EQ(searched, QStringList{QStringLiteral("invoice")});

  tab->setPhase(PoboSideTabPhase::open, false);
  view = tab->view()->panelView();
  ASSERT_NE(view, nullptr);
  QList<PoboPanelTile *> tiles = view->findChildren<PoboPanelTile *>();
  ASSERT_EQ(tiles.size(), 3);
  EXPECT_EQ(tiles[2]->text(), QStringLiteral("Record"));
  tiles[2]->click();
  ASSERT_TRUE(testsupport::waitUntil([&] { return !actions.isEmpty(); }, 1000));
  EXPECT_EQ(actions, QStringList{QStringLiteral("record")}) << "the recording bar in picker mode, not a recording";
  EXPECT_EQ(tab->model().phase(), PoboSideTabPhase::rest);
}

// Opened by the pointer the panel leaves the keyboard where it was; a click
// into its search field takes it, and the panel's own library key then works.
TEST_F(PoboSideTabTest, AClickIntoTheSearchOfAPanelOpenedByThePointerTakesTheKeyboard) {
  const int &libraries = handoffs.libraries;
  PoboSideTab *tab = startTab();
  ASSERT_NE(tab, nullptr);
  tab->setPhase(PoboSideTabPhase::open, false);
  PoboPanelView *view = tab->view()->panelView();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(tab->panel()->isActiveWindow()) << "hovering takes no keyboard";
  QTest::mouseClick(view->searchField(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 8));
  ASSERT_TRUE(testsupport::waitUntil([&] { return tab->panel()->isActiveWindow(); }, 2000));
  ASSERT_EQ(QApplication::focusWidget(), view->searchField());
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("harbour"));
  EXPECT_EQ(tab->model().search(), QStringLiteral("harbour"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(testsupport::waitUntil([&] { return libraries == 1; }, 2000));
}

TEST_F(PoboSideTabTest, EscapeClosesThePanel) {
  PoboSideTab *tab = startTab();
  tab->openAndFocus();
  tab->model().setPinned(true);
  QTest::keyClick(tab->view()->panelView()->searchField(), Qt::Key_Escape);
  EXPECT_EQ(tab->model().phase(), PoboSideTabPhase::rest);
  EXPECT_FALSE(tab->model().pinned());
}

QImage renderPanel(PoboSideTabModel &model, const PoboHost &host, bool dark) {
  PoboPanelView view(model, host.environment(), host.sprites());
  AppearanceScope::setForcedDark(&view, dark);
  view.resize(360, 628);
  QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

TEST_F(PoboSideTabTest, QuickPanelLooksInLightAndDark) {
  testsupport::FakePoboLibraryFeed feed;
  PoboSideTabModel model{feed, handoffs, handoffs};
  QImage shot(320, 200, QImage::Format_ARGB32);
  shot.fill(QColor(0x6C, 0x8C, 0xFF));
  QList<PoboRecentItem> items;
  PoboRecentItem screenshot{QStringLiteral("1"), QStringLiteral("Glimmora_2025-01-02-10-00-00.png")};
  screenshot.createdAt = QDateTime::fromSecsSinceEpoch(4);
  PoboRecentItem text{QStringLiteral("2"), QStringLiteral("Build log")};
  text.createdAt = QDateTime::fromSecsSinceEpoch(3);
  text.capturedText = QStringLiteral("Build finished in 12 seconds\nAll tests passed");
  PoboRecentItem movie{QStringLiteral("3"), QStringLiteral("Recording.mov")};
  movie.createdAt = QDateTime::fromSecsSinceEpoch(2);
  movie.isVideo = true;
  movie.duration = 65.5;
  items << screenshot << text << movie;
  feed.library = items;
  feed.image = shot;
  model.loadRecents();
  const testsupport::ImageTolerance tolerance{.channelTolerance = 8, .maxBadPixels = 200};
  EXPECT_TRUE(testsupport::matchesReference(renderPanel(model, *host, false), QStringLiteral("mascot/quick_panel_light"), tolerance));
  EXPECT_TRUE(testsupport::matchesReference(renderPanel(model, *host, true), QStringLiteral("mascot/quick_panel_dark"), tolerance));

  testsupport::FakePoboLibraryFeed nothing;
  PoboSideTabModel empty{nothing, handoffs, handoffs};
  PoboPanelView view(empty, host->environment(), sprites);
  const QList<QLabel *> labels = view.findChildren<QLabel *>();
  EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel *label) {
    return label->text() == QStringLiteral("I have not captured anything yet.") && label->textFormat() == Qt::PlainText;
  }));
}

}  // namespace

namespace {

// Outside text (a file name) is shown as written, never read as markup.
TEST(PoboRecentTile, NamesStayPlainTextInTheTooltip) {
  PoboRecentItem item{QStringLiteral("7"), QStringLiteral("<b>report</b> & <i>notes</i>.png")};
  PoboRecentTile tile(PoboRecent{item.id, item.name, item, {}});
  EXPECT_EQ(plainToolTipText(&tile), item.name);
  EXPECT_EQ(tile.accessibleName(), item.name);
}

}  // namespace
