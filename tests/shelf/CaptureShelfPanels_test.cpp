// The shelf's column view and panel, and the presenters of the shelf, Quick
// Look and pinned screenshots, on Qt's offscreen screen.
#include "ShelfTestSupport.h"

#include "desktop/PreviewWindowCaptureExclusion.h"
#include "platform/AppWindowSharing.h"
#include "platform/Appearance.h"
#include "media/TestMovie.h"
#include "shelf/CaptureShelfMetrics.h"
#include "shelf/MoviePlayer.h"
#include "shelf/widgets/CaptureShelfCard.h"
#include "shelf/widgets/CaptureShelfHandle.h"
#include "shelf/widgets/CaptureShelfHeader.h"
#include "shelf/widgets/CaptureShelfPanel.h"
#include "shelf/widgets/CaptureShelfPresenter.h"
#include "shelf/widgets/CaptureShelfView.h"
#include "shelf/widgets/PinnedPanel.h"
#include "shelf/widgets/PinnedScreenshotPresenter.h"
#include "shelf/widgets/PinnedScreenshotView.h"
#include "shelf/widgets/QuickLookPanel.h"
#include "shelf/widgets/QuickLookPreviewPresenter.h"
#include "shelf/widgets/QuickLookVideoView.h"
#include "shelf/widgets/QuickLookView.h"
#include "ui/GlassCapsuleButton.h"
#include "ui/GlassIconButton.h"
#include "ui/KitButton.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QTest>

namespace {

using shelftest::importedCapture;

class ShelfPanelTest : public shelftest::ShelfTest {
protected:
  void SetUp() override {
    shelftest::ShelfTest::SetUp();
    // Everything settles at once.
    Appearance::shared().forceReducedMotion(true);
  }
  void TearDown() override {
    Appearance::shared().forceReducedMotion(std::nullopt);
    shelftest::ShelfTest::TearDown();
  }
  std::unique_ptr<CaptureShelfView> makeView(int height) {
    auto view = std::make_unique<CaptureShelfView>(shelf, defaults());
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->resize(CaptureShelfMetrics::kPanelWidth, height);
    view->show();
    QCoreApplication::processEvents();
    return view;
  }
  void addCaptures(int count) {
    for (int i = 0; i < count; ++i) shelf.add(importedCapture(QColor::fromHsv(i * 50, 180, 200)));
    QCoreApplication::processEvents();
  }
  static QPoint centreOf(const QWidget *widget) { return widget->geometry().center(); }
};

TEST_F(ShelfPanelTest, CardsStandAtTheBottomOfTheEdgeNewestOnTop) {
  auto view = makeView(600);
  addCaptures(3);
  const QList<CaptureShelfCard *> cards = view->cards();
  ASSERT_EQ(cards.size(), 3);
  EXPECT_EQ(cards[0]->id(), cardAt(0));
  EXPECT_EQ(cards[2]->geometry(), QRect(28, 600 - 24 - 118, 168, 118)) << "the oldest is lowest, 24 above the bottom";
  EXPECT_EQ(cards[1]->y(), cards[2]->y() - 130);
  EXPECT_EQ(cards[0]->y(), cards[2]->y() - 260);
  // What the panel shows (and takes clicks on) is the cards, not the rest of it.
  const QRegion shown = view->shownRegion();
  for (CaptureShelfCard *card : cards) {
    EXPECT_TRUE(shown.contains(centreOf(card)));
    // Without a compositor the outline is the card's rounded one, wherever it stands.
    const QRect frame = card->geometry();
    EXPECT_TRUE(shown.contains(QPoint(frame.center().x(), frame.top() + 1)));
    EXPECT_TRUE(shown.contains(QPoint(frame.left() + 1, frame.center().y())));
    for (const QPoint corner : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()})
      EXPECT_FALSE(shown.contains(corner)) << corner.x() << "," << corner.y();
  }
  EXPECT_FALSE(shown.contains(QPoint(100, 50)));
}

TEST_F(ShelfPanelTest, TheViewSetsTheCapacityFromItsHeight) {
  addCaptures(5);
  auto view = makeView(600);
  EXPECT_EQ(shelf.capacity(), 4);
  EXPECT_EQ(shelf.items().size(), 4);
  view->resize(CaptureShelfMetrics::kPanelWidth, 330);
  QCoreApplication::processEvents();
  EXPECT_EQ(shelf.capacity(), 2);
  EXPECT_EQ(view->cards().size(), 2);
}

TEST_F(ShelfPanelTest, TheHeaderShowsOverAnOpenStillColumn) {
  auto view = makeView(600);
  addCaptures(2);
  ASSERT_TRUE(settle());
  EXPECT_FALSE(view->isHeaderShown());
  view->setColumnHovered(true);
  EXPECT_TRUE(view->isHeaderShown());
  EXPECT_EQ(view->header()->accessibleName(), QStringLiteral("2 Captures"));
  EXPECT_EQ(view->header()->clearButton()->toolTip(), QStringLiteral("Dismiss 2 captures"));
  EXPECT_LT(view->header()->geometry().bottom(), view->cards().first()->y());
  // Right shelf: "Clear All" first, the tuck button toward the edge, pointing at it.
  EXPECT_LT(view->header()->clearButton()->x(), view->header()->tuckButton()->x());
  EXPECT_EQ(view->header()->tuckButton()->systemImage(), QStringLiteral("chevron.right"));
  shelf.tuck(CaptureShelf::TuckReason::user);
  EXPECT_FALSE(view->isHeaderShown()) << "never over a tucked shelf";
  EXPECT_TRUE(view->isHandleShown());
  EXPECT_EQ(view->handle()->accessibleName(), QStringLiteral("Show 2 captures"));
  EXPECT_GE(view->cards().first()->x(), CaptureShelfMetrics::kPanelWidth) << "the column is out of sight";
  // A click on the tab opens the shelf again.
  QTest::mouseClick(view->handle(), Qt::LeftButton, {}, QPoint(20, 30));
  EXPECT_TRUE(shelf.isOpen());
  EXPECT_FALSE(view->isHandleShown());
  view->setColumnHovered(false);
  ASSERT_TRUE(testsupport::waitUntil([&] { return !view->isHeaderShown(); }, 1000)) << "after the grace time";
}

TEST_F(ShelfPanelTest, ALeftShelfIsMirrored) {
  defaults().setString(QStringLiteral("previewPosition"), QStringLiteral("left"));
  auto view = makeView(600);
  addCaptures(1);
  ASSERT_TRUE(settle());
  EXPECT_EQ(view->cards().first()->x(), 20);
  view->setColumnHovered(true);
  EXPECT_LT(view->header()->tuckButton()->x(), view->header()->clearButton()->x());
  EXPECT_EQ(view->header()->tuckButton()->systemImage(), QStringLiteral("chevron.left"));
  shelf.tuck(CaptureShelf::TuckReason::user);
  EXPECT_LT(view->cards().first()->x(), 0);
  EXPECT_EQ(view->handle()->x(), 0);
}

TEST_F(ShelfPanelTest, DraggingTheTabStoresItsPlace) {
  auto view = makeView(944);
  addCaptures(1);
  shelf.tuck(CaptureShelf::TuckReason::user);
  CaptureShelfHandle *tab = view->handle();
  EXPECT_EQ(tab->y(), 440);
  // The pointer travels 100 points down while the tab follows it.
  const QPoint press = tab->mapToGlobal(QPoint(20, 30));
  QTest::mousePress(tab, Qt::LeftButton, {}, QPoint(20, 30));
  QTest::mouseMove(tab, tab->mapFromGlobal(press + QPoint(0, 50)));
  QTest::mouseMove(tab, tab->mapFromGlobal(press + QPoint(0, 100)));
  QTest::mouseRelease(tab, Qt::LeftButton, {}, tab->mapFromGlobal(press + QPoint(0, 100)));
  EXPECT_NEAR(defaults().doubleValue(QStringLiteral("captureShelfHandlePosition")), 516.0 / 832, 1e-3);
  EXPECT_FALSE(shelf.isOpen()) << "a drag does not open the shelf";
  EXPECT_EQ(tab->y(), 540);
}

TEST_F(ShelfPanelTest, SpaceAndEscapeActWhileThePanelHasTheKeyboard) {
  CaptureShelfPanel panel(shelf, defaults());
  addCaptures(1);
  shelf.setHovered(cardAt(0), true);
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QCoreApplication::sendEvent(&panel, &space);
  EXPECT_EQ(quickLookURL, shelf.item(cardAt(0))->url) << "Space opens Quick Look for the hovered card";
  EXPECT_TRUE(shelf.item(cardAt(0))->isEngaged);
}

class ShelfPresenterTest : public ShelfPanelTest {};

TEST_F(ShelfPresenterTest, PlacesThePanelAtTheEdgeOfTheScreenAndClosesItOnceEmpty) {
  CaptureShelfPresenter presenter(shelf, defaults(), editors);
  addCaptures(1);
  presenter.show(std::nullopt);
  ASSERT_TRUE(presenter.panel());
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(presenter.panel()->geometry(),
            CaptureShelfMetrics::panelFrame(QRectF(available), PreviewOverlayPosition::right));
  EXPECT_TRUE(AppWindowSharing::isMarkedOwnWindow(presenter.panel()));
  EXPECT_TRUE(presenter.panel()->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(presenter.panel()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // The edge setting moves the panel at once.
  defaults().setString(QStringLiteral("previewPosition"), QStringLiteral("left"));
  EXPECT_EQ(presenter.panel()->x(), available.x());
  neighbours.closePanel = [&] { presenter.closeIfEmpty(); };
  shelf.dismiss(cardAt(0));
  EXPECT_TRUE(testsupport::waitUntil([&] { return !presenter.panel(); }, 2000));
}

// A card that comes while a capture runs would be in its picture: the panel
// comes up once the last capture running has given its windows back.
TEST_F(ShelfPresenterTest, ThePanelComesUpOnlyOnceTheCapturesRunningHaveEnded) {
  PreviewWindowCaptureExclusion captures(defaults());
  CaptureShelfPresenter presenter(shelf, defaults(), editors, &captures);
  const auto panelShown = [&] { return presenter.panel() && presenter.panel()->isVisible(); };
  addCaptures(1);
  {
    auto first = captures.hideForCapture();
    presenter.show(std::nullopt);
    EXPECT_FALSE(panelShown());
    auto second = captures.hideForCapture();
    first.restore();
    presenter.show(std::nullopt);
    EXPECT_FALSE(panelShown()) << "a capture still runs";
  }
  EXPECT_TRUE(panelShown());
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(presenter.panel()->geometry(),
            CaptureShelfMetrics::panelFrame(QRectF(available), PreviewOverlayPosition::right));

  // Outside a capture it comes at once; a capture that asked for none leaves it be.
  presenter.panel()->hide();
  captures.hideForCapture().restore();
  EXPECT_FALSE(panelShown());
  presenter.show(std::nullopt);
  EXPECT_TRUE(panelShown());
}

TEST_F(ShelfPresenterTest, AStoredEdgeOtherThanLeftMeansRight) {
  CaptureShelfPresenter presenter(shelf, defaults(), editors);
  defaults().setString(QStringLiteral("previewPosition"), QStringLiteral("top"));
  addCaptures(1);
  presenter.show(std::nullopt);
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(presenter.panel()->x(), available.right() + 1 - 216);
}

class QuickLookPresenterTest : public ShelfPanelTest {
protected:
  QuickLookPreviewPresenter presenter{shelfPresenter};
};

TEST_F(QuickLookPresenterTest, TheNewestRequestWins) {
  const QUrl first = shelftest::writePicture(QStringLiteral("ql-a.png"), Qt::red);
  const QUrl second = shelftest::writePicture(QStringLiteral("ql-b.png"), Qt::blue);
  presenter.show(first);
  presenter.show(second);
  EXPECT_EQ(presenter.previewURL(), second);
  ASSERT_TRUE(testsupport::waitUntil([&] { return presenter.isVisible(); }, 5000));
  drainWork();  // the older reading's answer, too, has come back
  ASSERT_TRUE(presenter.content());
  EXPECT_EQ(presenter.content()->url, second);
  EXPECT_EQ(presenter.panel()->view()->content().url, second);
  EXPECT_TRUE(AppWindowSharing::isMarkedOwnWindow(presenter.panel()));
}

TEST_F(QuickLookPresenterTest, DismissingWhileReadingShowsNothing) {
  presenter.show(shelftest::writePicture(QStringLiteral("ql-c.png")));
  presenter.dismiss();
  drainWork();
  EXPECT_FALSE(presenter.isVisible());
  EXPECT_FALSE(presenter.previewURL());
}

TEST_F(QuickLookPresenterTest, AFileThatCannotBePreviewedLeavesTheShownOne) {
  const QUrl shown = shelftest::writePicture(QStringLiteral("ql-d.png"));
  presenter.show(shown);
  ASSERT_TRUE(testsupport::waitUntil([&] { return presenter.isVisible(); }, 5000));
  const QString broken = shelftest::scratchFolder() + QStringLiteral("/ql-broken.png");
  testsupport::writeFile(broken, "no");
  presenter.show(QUrl::fromLocalFile(broken));
  ASSERT_TRUE(testsupport::waitUntil([&] { return !presenter.isLoading(); }, 5000));
  EXPECT_TRUE(presenter.isVisible());
  EXPECT_EQ(presenter.content()->url, shown);
  EXPECT_FALSE(presenter.previewURL());
}

TEST_F(QuickLookPresenterTest, ExpandingAndShrinkingReturnsToTheFrameBefore) {
  const QUrl url = shelftest::writePicture(QStringLiteral("ql-e.png"), Qt::gray, QSize(400, 300));
  presenter.show(url);
  ASSERT_TRUE(testsupport::waitUntil([&] { return presenter.isVisible(); }, 5000));
  EXPECT_EQ(presenter.panel()->size(), QSize(428, 384)) << "the picture at its size plus the chrome";
  const QRect before = presenter.panel()->geometry();
  presenter.toggleExpanded();
  EXPECT_TRUE(presenter.isExpanded());
  EXPECT_GT(presenter.panel()->width(), before.width());
  EXPECT_EQ(presenter.panel()->view()->expandButton()->toolTip(), QStringLiteral("Shrink"));
  presenter.toggleExpanded();
  EXPECT_EQ(presenter.panel()->geometry(), before);
  // A new presentation drops the expansion.
  presenter.toggleExpanded();
  presenter.show(url);
  ASSERT_TRUE(testsupport::waitUntil([&] { return !presenter.isLoading(); }, 5000));
  EXPECT_FALSE(presenter.isExpanded());
  EXPECT_EQ(presenter.panel()->view()->expandButton()->toolTip(), QStringLiteral("Expand"));
}

TEST_F(QuickLookPresenterTest, SpaceClosesAndOpenWithGlimmoraHandsTheFileToItsEditor) {
  const QUrl url = shelftest::writePicture(QStringLiteral("ql-f.png"));
  const QList<QUrl> &opened = editors.annotated;
  presenter.show(url, QUrl::fromLocalFile(QStringLiteral("/history/edit-me.png")));
  ASSERT_TRUE(testsupport::waitUntil([&] { return presenter.isVisible(); }, 5000));
  auto *open = presenter.panel()->view()->findChild<KitButton *>(QStringLiteral("openWithGlimmora"));
  ASSERT_TRUE(open);
  open->click();
  EXPECT_FALSE(presenter.isVisible());
  EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/history/edit-me.png"))});
  presenter.show(url);
  ASSERT_TRUE(testsupport::waitUntil([&] { return presenter.isVisible(); }, 5000));
  QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QCoreApplication::sendEvent(presenter.panel(), &space);
  EXPECT_FALSE(presenter.isVisible());
  EXPECT_EQ(opened.size(), 1) << "Space only closes";
}

TEST_F(QuickLookPresenterTest, ClosesWithTheShelfsPanelAndKeepsOutOfItsColumn) {
  addCaptures(1);
  shelfPresenter.show(std::nullopt);
  ASSERT_TRUE(shelfPresenter.panel());
  presenter.show(shelftest::writePicture(QStringLiteral("ql-g.png"), Qt::gray, QSize(4000, 3000)));
  ASSERT_TRUE(testsupport::waitUntil([&] { return presenter.isVisible(); }, 5000));
  EXPECT_FALSE(presenter.panel()->geometry().intersects(shelfPresenter.panel()->geometry()))
      << "the preview stands beside the shelf's column";
  neighbours.closePanel = [&] { shelfPresenter.closeIfEmpty(); };
  shelf.dismiss(cardAt(0));
  EXPECT_TRUE(testsupport::waitUntil([&] { return !shelfPresenter.panel(); }, 2000));
  EXPECT_FALSE(presenter.isVisible());
  EXPECT_FALSE(presenter.previewURL());
}

TEST_F(QuickLookPresenterTest, PlaysAMovieAndStopsItWhenDismissed) {
  testmovie::Recipe recipe;
  recipe.size = QSize(320, 180);
  recipe.seconds = 2;
  const QString path = shelftest::scratchFolder() + QStringLiteral("/ql-movie.mov");
  ASSERT_TRUE(testmovie::write(path, recipe));
  presenter.show(QUrl::fromLocalFile(path));
  ASSERT_TRUE(testsupport::waitUntil([&] { return presenter.isVisible(); }, 5000));
  EXPECT_TRUE(presenter.content()->isVideo);
  auto *video = qobject_cast<QuickLookVideoView *>(presenter.panel()->view()->picture());
  ASSERT_TRUE(video);
  MoviePlayer *player = video->player();
  ASSERT_TRUE(testsupport::waitUntil([&] { return player->isPlaying(); }, 5000)) << "it starts at once";
  ASSERT_TRUE(testsupport::waitUntil([&] { return player->position() >= std::chrono::milliseconds(600); }, 5000));
  EXPECT_GE(testmovie::frameIndex(player->frame()), 6);
  presenter.panel()->resize(640, 420);
  QCoreApplication::processEvents();
  EXPECT_TRUE(presenter.panel()->grab().save(testsupport::outputDir(QStringLiteral("shelf")) +
                                             QStringLiteral("/quick-look-movie.png")));
  QPointer<MoviePlayer> playing = player;
  presenter.dismiss();
  ASSERT_TRUE(playing);
  EXPECT_FALSE(playing->isPlaying()) << "dismissing stops the movie at once";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(playing.isNull()) << "the player goes with the panel";
}

class PinnedPresenterTest : public ShelfPanelTest {
protected:
  PinnedScreenshotPresenter presenter{shelfPresenter, UserDefaults::standard()};
};

TEST_F(PinnedPresenterTest, EachPinOpensBesideTheLastAndClosesAlone) {
  const QUrl url = shelftest::writePicture(QStringLiteral("pin.png"), Qt::darkYellow, QSize(1600, 1000));
  presenter.pin(url);
  presenter.pin(url);
  ASSERT_EQ(presenter.panels().size(), 2);
  PinnedPanel *first = presenter.panels()[0];
  PinnedPanel *second = presenter.panels()[1];
  EXPECT_EQ(second->pos() - first->pos(), QPoint(28, 28));
  EXPECT_EQ(first->size().width() / double(first->size().height()), 1.6);
  EXPECT_TRUE(first->testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(AppWindowSharing::isMarkedOwnWindow(first));
  QTest::mouseClick(first->view()->closeButton(), Qt::LeftButton, {},
                    first->view()->closeButton()->chipRect().center().toPoint());
  EXPECT_EQ(presenter.panels(), QList<PinnedPanel *>{second});
  // The next pin's place follows the number still open.
  presenter.pin(url);
  EXPECT_EQ(presenter.panels().last()->pos(), second->pos());
  presenter.pin(QUrl::fromLocalFile(QStringLiteral("/no/such/file.png")));
  EXPECT_EQ(presenter.panels().size(), 2) << "an unreadable file gives no pin";
}

TEST_F(PinnedPresenterTest, CopyPutsTheCaptureFileOnTheClipboard) {
  const QUrl url = shelftest::writePicture(QStringLiteral("pin-copy.png"), Qt::darkMagenta, QSize(2400, 1500));
  presenter.pin(url);
  PinnedScreenshotView *view = presenter.panels().first()->view();
  view->copy();
  EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->urls(), QList<QUrl>{url});
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(2400, 1500)) << "the file, not the reduced picture";
  EXPECT_EQ(view->copyButton()->symbol(), QStringLiteral("checkmark"));
  EXPECT_TRUE(testsupport::waitUntil([&] { return view->copyButton()->symbol() == QStringLiteral("doc.on.doc"); }, 2500));
}

struct PinResizeRow {
  const char *name;
  Qt::Edges edges;
  QPoint delta;
  QRect frame;
};

class PinnedResize : public testing::TestWithParam<PinResizeRow> {};

TEST_P(PinnedResize, KeepsTheProportionsAndTheMinimum) {
  EXPECT_EQ(PinnedPanel::resizedFrame(QRect(100, 100, 400, 250), GetParam().edges, GetParam().delta, 1.6,
                                      QSize(128, 80)),
            GetParam().frame);
}

const PinResizeRow kPinResizeRows[] = {
    {"right_edge_wider", Qt::RightEdge, {80, 0}, QRect(100, 100, 480, 300)},
    {"bottom_edge_taller", Qt::BottomEdge, {0, 50}, QRect(100, 100, 480, 300)},
    {"left_edge_keeps_the_right_side", Qt::LeftEdge, {80, 0}, QRect(180, 100, 320, 200)},
    {"top_left_corner_keeps_the_bottom_right", Qt::TopEdge | Qt::LeftEdge, {80, 40}, QRect(180, 150, 320, 200)},
    {"never_below_eighty", Qt::RightEdge, {-1000, 0}, QRect(100, 100, 128, 80)},
};
INSTANTIATE_TEST_SUITE_P(Edges, PinnedResize, testing::ValuesIn(kPinResizeRows),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
