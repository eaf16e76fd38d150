#include "mascot/widgets/PoboBubble.h"
#include "mascot/widgets/PoboChip.h"
#include "mascot/widgets/PoboPanel.h"

#include "platform/AppWindowSharing.h"
#include "ui/AppearanceScope.h"

#include "support/ReferenceImage.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

QImage renderOverlay(QWidget &view, bool dark) {
  AppearanceScope::setForcedDark(&view, dark);
  QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

TEST(PoboBubbleView, EmptyDetailIsNoDetail) {
  PoboBubbleView none;
  none.setContent({QStringLiteral("Recorded 1:06.")});
  PoboBubbleView empty;
  empty.setContent({QStringLiteral("Recorded 1:06."), QString()});
  EXPECT_EQ(none.fittingSize(), empty.fittingSize());
  PoboBubbleView detailed;
  detailed.setContent({QStringLiteral("Recorded 1:06."), QStringLiteral("Opened the project.")});
  EXPECT_GT(detailed.fittingSize().height(), none.fittingSize().height());
}

TEST(PoboBubbleView, DetailStopsAtThreeLinesAndTheColumnAt240) {
  PoboBubbleView three;
  three.setContent({QStringLiteral("T"), QString(QStringLiteral("word ")).repeated(30)});
  PoboBubbleView many;
  many.setContent({QStringLiteral("T"), QString(QStringLiteral("word ")).repeated(300)});
  EXPECT_EQ(three.fittingSize().height(), many.fittingSize().height());
  EXPECT_LE(many.fittingSize().width(), 240 + 28 + 36);
  PoboBubbleView tiny;
  tiny.setContent({QStringLiteral("Hi")});
  EXPECT_EQ(tiny.fittingSize().width(), 96 + 36) << "never narrower than 96";
  PoboBubbleView wrapped;
  wrapped.setContent({QString(QStringLiteral("A long title ")).repeated(12)});
  EXPECT_GT(wrapped.fittingSize().height(), tiny.fittingSize().height()) << "a long title wraps";
}

TEST(PoboBubble, FollowsHangsBelowNearTheTopAndKeepsSmallTailMoves) {
  PoboBubble bubble;
  bubble.say(QStringLiteral("Hello"), std::nullopt, PoboDot::green, 10);
  const QRectF visible(0, 0, 1000, 800);
  bubble.follow(PoboPlacement{QRectF(400, 400, 168, 129), 429, visible});
  EXPECT_FALSE(bubble.content().below);
  const double tail = bubble.content().tailX;
  bubble.follow(PoboPlacement{QRectF(400.4, 400, 168, 129), 429, visible});
  EXPECT_DOUBLE_EQ(bubble.content().tailX, tail) << "moves of half a point or less leave the tail";
  bubble.follow(PoboPlacement{QRectF(400, 10, 168, 129), 39, visible});
  EXPECT_TRUE(bubble.content().below);
  EXPECT_EQ(bubble.panel()->y(), int(10 + 129 - 8 - 18));
  EXPECT_TRUE(AppWindowSharing::isMarkedOwnWindow(bubble.panel()));
  EXPECT_TRUE(bubble.panel()->windowFlags().testFlag(Qt::WindowTransparentForInput));
}

TEST(PoboBubble, GoesAwayOnItsOwnOrAtOnceWhenClosed) {
  PoboBubble bubble;
  int gone = 0;
  bubble.onGone = [&] { ++gone; };
  bubble.say(QStringLiteral("Hello"), std::nullopt, PoboDot::green, 0.05);
  EXPECT_TRUE(bubble.isShown());
  EXPECT_TRUE(bubble.panel()->isVisible());
  ASSERT_TRUE(testsupport::waitUntil([&] { return gone == 1; }, 2000));
  EXPECT_FALSE(bubble.isShown());
  ASSERT_TRUE(testsupport::waitUntil([&] { return !bubble.panel()->isVisible(); }, 2000));

  bubble.say(QStringLiteral("Again"), std::nullopt, PoboDot::green, 0.05);
  bubble.close();
  EXPECT_FALSE(bubble.panel()->isVisible()) << "closed at once";
  testsupport::waitUntil([] { return false; }, 200);
  EXPECT_EQ(gone, 1) << "closing calls no gone callback";
}

TEST(PoboBubble, SayingAgainWhileFadingBringsItBack) {
  PoboBubble bubble;
  bubble.say(QStringLiteral("One"), std::nullopt, PoboDot::green, 10);
  bubble.disappear();
  bubble.say(QStringLiteral("Two"), std::nullopt, PoboDot::green, 10);
  testsupport::waitUntil([] { return false; }, 300);
  EXPECT_TRUE(bubble.panel()->isVisible());
  EXPECT_TRUE(bubble.isShown());
}

TEST(PoboChip, WidthFollowsTextAndBarAndThePanelOnlyResizesOnChange) {
  PoboChip chip;
  chip.set(QStringLiteral("Recording 1:15"), PoboDot::red, std::nullopt);
  const QSize noBar = chip.panel()->size();
  chip.set(QStringLiteral("Recording 1:16"), PoboDot::red, std::nullopt);
  EXPECT_EQ(chip.panel()->size(), noBar) << "the same monospaced width";
  chip.set(QStringLiteral("Recording 1:16"), PoboDot::red, 0.5);
  EXPECT_EQ(chip.panel()->width(), noBar.width() + 8 + 70);
  chip.set(QStringLiteral("Recording 10:16"), PoboDot::red, std::nullopt);
  EXPECT_GT(chip.panel()->width(), noBar.width());
}

TEST(PoboChipView, BarIsGreenWhateverTheDotAndClamped) {
  PoboChipView view;
  view.setContent(PoboChipContent{QStringLiteral("Export 50%"), PoboDot::red, 2.0});
  view.resize(view.fittingSize());
  const QImage full = renderOverlay(view, false);
  // The bar's middle: 70 points ending 12 in from the capsule's right end.
  const QRectF capsule = view.capsule();
  const QColor bar = full.pixelColor(int(capsule.right() - 12 - 35), int(capsule.center().y()));
  EXPECT_EQ(bar, QColor(0x0B, 0x8A, 0x5E));
  view.setContent(PoboChipContent{QStringLiteral("Export 50%"), PoboDot::red, -1.0});
  const QImage empty = renderOverlay(view, false);
  EXPECT_NE(empty.pixelColor(int(capsule.right() - 12 - 35), int(capsule.center().y())), QColor(0x0B, 0x8A, 0x5E));
}

TEST(PoboOverlays, LookInLightAndDark) {
  PoboBubbleView bubble;
  bubble.setContent({QStringLiteral("Copied 3 lines."), QStringLiteral("Build finished in 12 seconds"), PoboDot::green, 60});
  bubble.resize(bubble.fittingSize());
  PoboChipView chip;
  chip.setContent({QStringLiteral("Exporting the video 13%"), PoboDot::green, 0.125});
  chip.resize(chip.fittingSize());
  const testsupport::ImageTolerance tolerance{.channelTolerance = 8, .maxBadPixels = 40};
  EXPECT_TRUE(testsupport::matchesReference(renderOverlay(bubble, false), QStringLiteral("mascot/balloon_light"), tolerance));
  EXPECT_TRUE(testsupport::matchesReference(renderOverlay(bubble, true), QStringLiteral("mascot/balloon_dark"), tolerance));
  EXPECT_TRUE(testsupport::matchesReference(renderOverlay(chip, false), QStringLiteral("mascot/chip_light"), tolerance));
  EXPECT_TRUE(testsupport::matchesReference(renderOverlay(chip, true), QStringLiteral("mascot/chip_dark"), tolerance));
}

}  // namespace

namespace {

TEST(PoboPanelShape, AFullyTransparentPictureShowsNothingInsteadOfTheWholeWindow) {
  PoboPanel panel(QSize(120, 80), PoboPanel::Mouse::receives);
  if (panel.translucent()) GTEST_SKIP() << "a compositor draws the transparency; no shape is set";
  QImage partly(panel.size(), QImage::Format_ARGB32_Premultiplied);
  partly.fill(Qt::transparent);
  partly.setPixelColor(10, 10, Qt::white);
  panel.setShapeFromAlpha(partly);
  EXPECT_TRUE(panel.mask().contains(QPoint(10, 10)));
  EXPECT_FALSE(panel.mask().contains(QPoint(50, 50)));

  QImage clear(panel.size(), QImage::Format_ARGB32_Premultiplied);
  clear.fill(Qt::transparent);
  panel.setShapeFromAlpha(clear);
  // An empty mask would mean no shape at all: every pixel of the window shown.
  EXPECT_FALSE(panel.mask().isEmpty());
  EXPECT_FALSE(panel.mask().intersects(panel.rect()));
}

}  // namespace
