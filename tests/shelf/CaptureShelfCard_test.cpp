// The card, its chips, menu and looks.
#include "ShelfTestSupport.h"

#include "media/TestMovie.h"
#include "platform/Appearance.h"
#include "shelf/widgets/CaptureShelfCard.h"
#include "shelf/widgets/ShelfChipButton.h"
#include "support/ReferenceImage.h"

#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

namespace {

using shelftest::importedCapture;

class ShelfCardTest : public shelftest::ShelfTest {
protected:
  std::unique_ptr<CaptureShelfCard> cardFor(const QUuid &id) {
    auto card = std::make_unique<CaptureShelfCard>(shelf, *shelf.item(id));
    QObject::connect(&shelf, &CaptureShelf::itemsChanged, card.get(), [this, view = card.get()] {
      if (const auto item = shelf.item(view->id())) view->setItem(*item);
    });
    return card;
  }
  QUuid addStill(QColor colour = QColor(70, 130, 180)) {
    shelf.add(importedCapture(colour));
    EXPECT_TRUE(settle());
    return cardAt(0);
  }
  QUuid addRecording() {
    const QString movie = testsupport::sandboxHome() + QStringLiteral("/card-recording.mov");
    if (!QFile::exists(movie)) {
      testmovie::Recipe recipe;
      recipe.seconds = 0.3;
      recipe.audio = false;
      EXPECT_TRUE(testmovie::write(movie, recipe));
    }
    defaults().setBool(QStringLiteral("afterCapture.recording.openVideoEditor"), false);
    shelf.addVideo(QUrl::fromLocalFile(movie));
    EXPECT_TRUE(settle());
    return cardAt(0);
  }
  static void hover(QWidget *widget) {
    QEnterEvent enter(QPointF(40, 40), QPointF(40, 40), QPointF(40, 40));
    QCoreApplication::sendEvent(widget, &enter);
  }
  static void leave(QWidget *widget) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
  }
  // The chips shown, as "symbol or title@x,y".
  static QStringList shownChips(const CaptureShelfCard &card) {
    QList<ShelfChipButton *> chips = card.findChildren<ShelfChipButton *>();
    std::sort(chips.begin(), chips.end(), [](auto *a, auto *b) {
      return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    QStringList shown;
    for (ShelfChipButton *chip : chips)
      if (chip->isVisibleTo(&card)) shown.append(chip->shape() == ShelfChipButton::Shape::circle ? chip->symbol() : chip->title());
    return shown;
  }
};

TEST_F(ShelfCardTest, HoverShowsTheCornerChipsAndTheActionRow) {
  auto card = cardFor(addStill());
  EXPECT_TRUE(shownChips(*card).isEmpty()) << "a card without the pointer shows its picture only";
  hover(card.get());
  EXPECT_EQ(shelf.hoveredID(), card->id());
  EXPECT_EQ(shownChips(*card), (QStringList{QStringLiteral("trash"), QStringLiteral("xmark"), QStringLiteral("Copy"),
                                            QStringLiteral("Save"), QStringLiteral("Pin"), QStringLiteral("pencil.tip"),
                                            QStringLiteral("eye")}));
  // The pills share the row's width.
  const int width = card->chip(OverlayCardAction::copy)->width();
  EXPECT_EQ(card->chip(OverlayCardAction::save)->width(), width);
  EXPECT_EQ(card->chip(OverlayCardAction::pin)->width(), width);
  EXPECT_EQ(card->chip(OverlayCardAction::annotate)->help(), QStringLiteral("Annotate screenshot"));
  leave(card.get());
  EXPECT_TRUE(shownChips(*card).isEmpty());
  EXPECT_FALSE(shelf.hoveredID());
}

TEST_F(ShelfCardTest, ARecordingOffersNoPinAndEditsInsteadOfAnnotating) {
  auto card = cardFor(addRecording());
  hover(card.get());
  EXPECT_EQ(shownChips(*card), (QStringList{QStringLiteral("trash"), QStringLiteral("xmark"), QStringLiteral("Copy"),
                                            QStringLiteral("Save"), QStringLiteral("scissors"), QStringLiteral("eye")}));
  EXPECT_EQ(card->chip(OverlayCardAction::annotate)->help(), QStringLiteral("Edit recording"));
  EXPECT_EQ(card->chip(OverlayCardAction::deleteCapture)->help(), QStringLiteral("Delete recording"));
  EXPECT_EQ(card->toolTip(), QStringLiteral("Double-click to edit"));
  EXPECT_EQ(card->accessibleName(), QStringLiteral("Recording"));
  std::unique_ptr<QMenu> menu(card->makeContextMenu());
  QStringList entries;
  for (QAction *action : menu->actions()) entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
  EXPECT_EQ(entries, (QStringList{QStringLiteral("Edit Recording"), QStringLiteral("Quick Look"), QStringLiteral("-"),
                                  QStringLiteral("Copy"), QStringLiteral("Save"), QStringLiteral("Save As\u2026"),
                                  QStringLiteral("-"), QStringLiteral("Dismiss"), QStringLiteral("Delete Recording")}));
}

TEST_F(ShelfCardTest, NoChipsWhileBusyOrWhileTheShelfMoves) {
  const QUuid id = addStill();
  auto card = cardFor(id);
  shelf.noteMotion();
  hover(card.get());
  EXPECT_TRUE(shownChips(*card).isEmpty()) << "the shelf is moving";
  ASSERT_TRUE(settle());
  QCoreApplication::processEvents();
  EXPECT_FALSE(shownChips(*card).isEmpty()) << "chips once it is still";
  shelf.compress(id);
  EXPECT_TRUE(shownChips(*card).isEmpty()) << "a busy card shows its status";
  ASSERT_TRUE(testsupport::waitUntil([&] { return !shelf.item(id)->activity; }, 10000));
}

TEST_F(ShelfCardTest, DeleteIsDimmedAndExplainedWhileAnEditorHasTheFile) {
  const QUuid id = addStill();
  editing.append(shelf.item(id)->url);
  auto card = cardFor(id);
  hover(card.get());
  ShelfChipButton *trash = card->chip(OverlayCardAction::deleteCapture);
  EXPECT_FALSE(trash->isEnabled());
  EXPECT_EQ(trash->toolTip(), QStringLiteral("Close its editor to delete it"));
  QTest::mouseClick(trash, Qt::LeftButton, {}, trash->chipRect().center().toPoint());
  EXPECT_TRUE(shelf.item(id));
  std::unique_ptr<QMenu> menu(card->makeContextMenu());
  EXPECT_FALSE(menu->actions().last()->isEnabled());
  EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("Delete Screenshot"));
  EXPECT_TRUE(card->chip(OverlayCardAction::copy)->isEnabled());
}

TEST_F(ShelfCardTest, ChipsMenuEntriesAndDoubleClickCallTheShelf) {
  const QUuid first = addStill(Qt::red);
  const QUuid second = addStill(Qt::green);
  auto firstCard = cardFor(first);
  auto secondCard = cardFor(second);
  hover(firstCard.get());
  ShelfChipButton *view = firstCard->chip(OverlayCardAction::view);
  QTest::mouseClick(view, Qt::LeftButton, {}, view->chipRect().center().toPoint());
  EXPECT_EQ(quickLookURL, shelf.item(first)->url);
  QTest::mouseDClick(secondCard.get(), Qt::LeftButton, {}, QPoint(84, 59));
  EXPECT_EQ(annotated, QList<QUrl>{shelf.item(second)->url});
  std::unique_ptr<QMenu> menu(secondCard->makeContextMenu());
  const auto pinEntry = std::find_if(menu->actions().cbegin(), menu->actions().cend(),
                                     [](QAction *action) { return action->text() == QStringLiteral("Pin to Screen"); });
  ASSERT_NE(pinEntry, menu->actions().cend());
  (*pinEntry)->trigger();
  EXPECT_EQ(pinned.size(), 1);
  EXPECT_EQ(shelf.item(second)->flash, ShelfFlash::pinned());
}

// A card keeps what it draws at rest, and draws anew for a new picture or
// another appearance, whose border differs.
TEST_F(ShelfCardTest, ARestingCardDrawsItsNewPictureAndItsBorderInTheNewAppearance) {
  Appearance::shared().forceReducedMotion(true);
  Appearance::shared().forceDark(false);
  auto card = cardFor(addStill(QColor(70, 130, 180)));
  card->setAttribute(Qt::WA_DontShowOnScreen);
  card->show();
  QCoreApplication::processEvents();
  const auto drawn = [&] { return card->grab().toImage(); };
  const QPoint middle(card->width() / 2, card->height() / 2);
  const QPoint edge(card->width() / 2, 0);  // on the border
  const QImage light = drawn();
  EXPECT_EQ(light.pixelColor(middle).rgb(), QColor(70, 130, 180).rgb());

  ShelfItem repainted = card->item();
  QImage red(repainted.thumbnail.size(), QImage::Format_ARGB32_Premultiplied);
  red.fill(QColor(200, 40, 40));
  repainted.thumbnail = red;
  card->setItem(repainted);
  EXPECT_EQ(drawn().pixelColor(middle).rgb(), QColor(200, 40, 40).rgb());

  const QColor lightEdge = drawn().pixelColor(edge);
  Appearance::shared().forceDark(true);
  QCoreApplication::processEvents();
  EXPECT_NE(drawn().pixelColor(edge).rgb(), lightEdge.rgb()) << "the border follows the appearance";
  EXPECT_EQ(drawn().pixelColor(middle).rgb(), QColor(200, 40, 40).rgb());
  Appearance::shared().forceDark(std::nullopt);
  Appearance::shared().forceReducedMotion(std::nullopt);
}

// The card's looks: bare, under the pointer, confirming, busy, and a recording.
TEST_F(ShelfCardTest, LooksAsDesigned) {
  defaults().setBool(QStringLiteral("afterCapture.recording.openVideoEditor"), false);
  // Without motion every cover is drawn at once, in its final state.
  Appearance::shared().forceReducedMotion(true);
  QImage sheet(5 * 184, 134, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(0xB8, 0xA9, 0x96));
  QPainter painter(&sheet);
  const auto draw = [&](int slot, CaptureShelfCard &card) {
    card.setAttribute(Qt::WA_DontShowOnScreen);
    card.show();
    QCoreApplication::processEvents();
    painter.drawPixmap(8 + slot * 184, 8, card.grab());
  };
  auto bare = cardFor(addStill(QColor(70, 130, 180)));
  draw(0, *bare);
  auto hovered = cardFor(addStill(QColor(200, 120, 60)));
  hover(hovered.get());
  draw(1, *hovered);
  const QUuid confirming = addStill(QColor(90, 160, 90));
  auto flashed = cardFor(confirming);
  defaults().setBool(QStringLiteral("saveButtonUsesConfiguredFolder"), true);
  shelf.save(confirming, false);
  ASSERT_TRUE(testsupport::waitUntil([&] { return shelf.item(confirming)->flash.has_value(); }));
  draw(2, *flashed);
  auto recording = cardFor(addRecording());
  ASSERT_TRUE(testsupport::waitUntil([&] { return recording->item().thumbnail.width() == 160; }, 5000));
  draw(4, *recording);
  // Last: the card is given its busy state directly, and nothing changes the shelf afterwards.
  auto busy = cardFor(addStill(QColor(120, 90, 170)));
  ShelfItem compressing = busy->item();
  compressing.activity = ShelfActivity::compressing;
  busy->setItem(compressing);
  draw(3, *busy);
  painter.end();
  Appearance::shared().forceReducedMotion(std::nullopt);
  EXPECT_TRUE(testsupport::matchesReference(sheet, QStringLiteral("shelf/cards"), {.channelTolerance = 6, .maxBadPixels = 40}));
}

}  // namespace
