// The shelf's cards, tuck reasons, hover and timers.
#include "ShelfTestSupport.h"

#include <QFileInfo>
#include <QSignalSpy>

namespace {

using shelftest::importedCapture;

class ShelfModelTest : public shelftest::ShelfTest {
protected:
  // `count` new captures, oldest first; the newest ends up on top.
  QList<QUrl> addCaptures(int count) {
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i) {
      urls.append(importedCapture(QColor::fromHsv(i * 40 % 360, 200, 200)));
      shelf.add(urls.last());
    }
    return urls;
  }
};

TEST_F(ShelfModelTest, ANewCardGoesOnTopAndTheOldestMakesRoom) {
  const QList<QUrl> urls = addCaptures(6);
  ASSERT_EQ(shelf.items().size(), 6);
  const QUrl newest = importedCapture(Qt::red);
  shelf.add(newest);
  ASSERT_EQ(shelf.items().size(), 6);
  EXPECT_EQ(shelf.items().first().url, newest);
  EXPECT_EQ(shelf.items().at(1).url, urls[5]) << "the previous top card stays";
  EXPECT_FALSE(cardURLs().contains(urls[0])) << "the oldest card went";
  EXPECT_EQ(shelf.items().first().thumbnail.size(), QSize(320, 200)) << "small captures are not enlarged";
}

TEST_F(ShelfModelTest, TheCardAtTheInsertionPlaceIsNeverDroppedUntilTheNextTrim) {
  shelf.setCapacity(1);
  const QList<QUrl> urls = addCaptures(2);
  EXPECT_EQ(cardURLs(), (QList<QUrl>{urls[1], urls[0]}));
  shelf.trimToCapacity();
  EXPECT_EQ(cardURLs(), QList<QUrl>{urls[1]});
}

TEST_F(ShelfModelTest, LoweringTheCapacityDropsTheOldestWhateverTheirState) {
  const QList<QUrl> urls = addCaptures(4);
  shelf.quickLook(cardAt(3));  // engages the oldest
  shelf.setCapacity(2);
  shelf.trimToCapacity();
  EXPECT_EQ(cardURLs(), (QList<QUrl>{urls[3], urls[2]}));
}

TEST_F(ShelfModelTest, TuckReasonsAddUpAndOpenClearsThemAll) {
  addCaptures(1);
  ASSERT_TRUE(settle());
  QSignalSpy changes(&shelf, &CaptureShelf::tuckReasonsChanged);
  shelf.tuck(CaptureShelf::TuckReason::user);
  EXPECT_FALSE(shelf.isOpen());
  ASSERT_TRUE(settle());
  shelf.tuck(CaptureShelf::TuckReason::user);
  EXPECT_FALSE(shelf.isMoving()) << "tucking again with the same reason is no motion";
  shelf.untuck(CaptureShelf::TuckReason::editor);
  EXPECT_FALSE(shelf.isMoving()) << "untucking an absent reason does nothing";
  EXPECT_EQ(changes.count(), 1);
  shelf.tuck(CaptureShelf::TuckReason::editor);
  shelf.untuck(CaptureShelf::TuckReason::editor);
  EXPECT_FALSE(shelf.isOpen()) << "the user's reason still holds";
  shelf.tuck(CaptureShelf::TuckReason::editor);
  shelf.open();
  EXPECT_TRUE(shelf.isOpen());
  shelf.untuck(CaptureShelf::TuckReason::editor);
  EXPECT_TRUE(shelf.isOpen());
}

TEST_F(ShelfModelTest, ANewCaptureOpensAShelfAnEditorTucked) {
  addCaptures(1);
  shelf.tuck(CaptureShelf::TuckReason::editor);
  shelf.tuck(CaptureShelf::TuckReason::user);
  addCaptures(1);
  EXPECT_TRUE(shelf.isOpen());
}

TEST_F(ShelfModelTest, LeavingOneCardDoesNotClearTheHoverOfAnother) {
  addCaptures(2);
  shelf.setHovered(cardAt(1), true);
  shelf.setHovered(cardAt(0), true);
  shelf.setHovered(cardAt(1), false);
  EXPECT_EQ(shelf.hoveredID(), cardAt(0));
  shelf.setHovered(cardAt(0), false);
  EXPECT_FALSE(shelf.hoveredID());
}

TEST_F(ShelfModelTest, MovingEndsWellAfterTheLastChange) {
  addCaptures(1);
  EXPECT_TRUE(shelf.isMoving());
  clock.advance(CaptureShelf::kMotionMs - 1);
  EXPECT_TRUE(shelf.isMoving());
  clock.advance(1);
  ASSERT_FALSE(shelf.isMoving()) << "0.42 s after the change";
  shelf.noteMotion();
  clock.advance(250);
  shelf.noteMotion();
  clock.advance(250);
  EXPECT_TRUE(shelf.isMoving()) << "a new change restarts the 0.42 s";
  clock.advance(CaptureShelf::kMotionMs - 250 - 1);
  EXPECT_TRUE(shelf.isMoving());
  clock.advance(1);
  EXPECT_FALSE(shelf.isMoving());
}

TEST_F(ShelfModelTest, DismissingTheCardInQuickLookClosesQuickLook) {
  addCaptures(2);
  shelf.quickLook(cardAt(0));
  ASSERT_TRUE(quickLookVisible);
  shelf.dismiss(cardAt(1));
  EXPECT_TRUE(quickLookVisible) << "another card went";
  shelf.dismiss(cardAt(0));
  EXPECT_FALSE(quickLookVisible);
}

TEST_F(ShelfModelTest, TheLastCardGoingClearsTuckReasonsAndAsksToClose) {
  const QList<QUrl> urls = addCaptures(2);
  shelf.tuck(CaptureShelf::TuckReason::user);
  shelf.setHovered(cardAt(0), true);
  shelf.dismiss(cardAt(0));
  EXPECT_FALSE(shelf.hoveredID());
  EXPECT_FALSE(shelf.isOpen());
  shelf.dismiss(cardAt(0));
  EXPECT_TRUE(shelf.items().isEmpty());
  EXPECT_TRUE(shelf.isOpen());
  EXPECT_EQ(panelCloseRequests, 2);
  // Dismissing leaves the files and their history records alone.
  QList<QUrl> recorded;
  for (const ScreenshotHistoryItem &item : shelftest::testHistory().items())
    recorded.append(shelftest::testHistory().url(item));
  for (const QUrl &url : urls) {
    EXPECT_TRUE(QFileInfo::exists(url.toLocalFile())) << url.toString().toStdString();
    EXPECT_TRUE(recorded.contains(url)) << url.toString().toStdString();
  }
}

TEST_F(ShelfModelTest, DismissAllEmptiesTheShelfAndClosesQuickLook) {
  addCaptures(3);
  shelf.quickLook(cardAt(2));
  shelf.tuck(CaptureShelf::TuckReason::editor);
  shelf.dismissAll();
  EXPECT_TRUE(shelf.items().isEmpty());
  EXPECT_TRUE(shelf.isOpen());
  EXPECT_FALSE(quickLookVisible);
  EXPECT_EQ(panelCloseRequests, 1);
}

TEST_F(ShelfModelTest, DraggedOutCardsCloseUnlessTheSettingSaysOtherwise) {
  addCaptures(2);
  const QUuid first = cardAt(0);
  shelf.setDragging(first);
  shelf.endDrag(first);
  EXPECT_FALSE(shelf.item(first)) << "closes by default";
  EXPECT_FALSE(shelf.draggingID());
  defaults().setBool(QStringLiteral("previewCloseAfterDragging"), false);
  const QUuid second = cardAt(0);
  shelf.setDragging(second);
  shelf.endDrag(second);
  EXPECT_TRUE(shelf.item(second));
  EXPECT_FALSE(shelf.draggingID());
}

TEST_F(ShelfModelTest, IdleCardsCloseOnTheirTimerAndWaitWhileHovered) {
  defaults().setInteger(QStringLiteral("previewAutoCloseSeconds"), 1);
  addCaptures(2);
  const QUuid hovered = cardAt(0);
  const QUuid idle = cardAt(1);
  shelf.setHovered(hovered, true);
  clock.advance(999);
  EXPECT_TRUE(shelf.item(idle)) << "not before 1 s";
  clock.advance(1);
  EXPECT_FALSE(shelf.item(idle)) << "the idle card closes after 1 s";
  EXPECT_TRUE(shelf.item(hovered)) << "a hovered card waits";
  shelf.setHovered(hovered, false);
  // The retry comes 2 s after the first expiry.
  clock.advance(CaptureShelf::kRetryMs - 1);
  EXPECT_TRUE(shelf.item(hovered));
  clock.advance(1);
  EXPECT_FALSE(shelf.item(hovered));
}

TEST_F(ShelfModelTest, EngagedCardsAndAnAbsentSettingNeverCloseOnTheirOwn) {
  defaults().setInteger(QStringLiteral("previewAutoCloseSeconds"), 1);
  addCaptures(1);
  shelf.quickLook(cardAt(0));
  defaults().remove(QStringLiteral("previewAutoCloseSeconds"));
  addCaptures(1);
  clock.advance(60'000);
  EXPECT_EQ(shelf.items().size(), 2);
  EXPECT_TRUE(shelf.items().at(1).isEngaged);
}

TEST_F(ShelfModelTest, AFinishedActionConfirmsThenCloses) {
  addCaptures(2);
  const QUuid copied = cardAt(0);
  shelf.copy(copied);
  ASSERT_TRUE(shelf.item(copied));
  EXPECT_EQ(shelf.item(copied)->flash, ShelfFlash::copied());
  EXPECT_EQ(shelf.item(copied)->flash->text(), QStringLiteral("I copied."));
  clock.advance(CaptureShelf::kFinishMs - 1);
  EXPECT_TRUE(shelf.item(copied)) << "still there before 1.1 s";
  clock.advance(1);
  EXPECT_FALSE(shelf.item(copied));
}

TEST_F(ShelfModelTest, EveryOperationIgnoresAnUnknownCard) {
  addCaptures(1);
  const auto before = shelf.items();
  const QUuid unknown = QUuid::createUuid();
  shelf.save(unknown, false);
  shelf.copy(unknown);
  shelf.copyText(unknown);
  shelf.compress(unknown);
  shelf.pin(unknown);
  shelf.quickLook(unknown);
  shelf.openEditor(unknown);
  shelf.deleteCapture(unknown);
  shelf.dismiss(unknown);
  shelf.endDrag(unknown);
  EXPECT_EQ(shelf.items(), before);
  EXPECT_TRUE(pinned.isEmpty());
  EXPECT_TRUE(annotated.isEmpty());
  EXPECT_FALSE(quickLookURL);
}

TEST(ShelfFlashText, ReadsAsTheApplicationSpeaks) {
  EXPECT_EQ(ShelfFlash::saved(QStringLiteral("Exported")).text(), QStringLiteral("I saved it in Exported."));
  EXPECT_EQ(ShelfFlash::compressed(QStringLiteral("12 kB, 40% smaller")).text(),
            QStringLiteral("I copied the smaller JPG\n12 kB, 40% smaller"));
  EXPECT_EQ(ShelfFlash::copiedText().text(), QStringLiteral("I copied the text."));
  EXPECT_EQ(ShelfFlash::pinned().text(), QStringLiteral("I pinned it to the screen."));
}

}  // namespace
