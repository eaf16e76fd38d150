#include "library/CaptureLibraryThumbnails.h"
#include "support/FakeLibraryServices.h"
#include "library/widgets/LibraryCardStack.h"
#include "library/widgets/LibraryFoldBox.h"
#include "library/widgets/LibraryNumericText.h"
#include "platform/Appearance.h"
#include "support/TestEnvironment.h"
#include "ui/Motion.h"

#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The appearance's motion wish, pinned for one test.
class MotionPiecesPin {
public:
  explicit MotionPiecesPin(bool reduced) { Appearance::shared().forceReducedMotion(reduced); }
  ~MotionPiecesPin() { Appearance::shared().forceReducedMotion(std::nullopt); }
};

std::vector<CaptureLibraryItem> motionPiecesItems(const QStringList &ids) {
  std::vector<CaptureLibraryItem> items;
  for (const QString &id : ids) {
    CaptureLibraryItem item;
    item.id = id;
    item.name = id;
    items.push_back(item);
  }
  return items;
}

struct NumericRollingRow {
  const char *from;
  const char *to;
  std::vector<bool> rolling;
};

TEST(LibraryNumericText, RollsOnlyTheCharactersThatChangeInPlace) {
  const NumericRollingRow rows[] = {
      {"128", "129", {false, false, true}},
      {"199", "200", {true, true, true}},
      {"1,024", "1,025", {false, false, false, false, true}},
      {"9", "10", {true, true}},                    // another length rolls as a whole
      {"12 Captures", "3 Captures", std::vector<bool>(10, true)},
      {"7", "7", {false}},
  };
  for (const auto &row : rows)
    EXPECT_EQ(LibraryNumericText::rollingCharacters(QString::fromUtf8(row.from), QString::fromUtf8(row.to)), row.rolling)
        << row.from << " -> " << row.to;
}

TEST(LibraryNumericText, RollsAlongTheSpringAndAtOnceWhenMotionIsReduced) {
  {
    MotionPiecesPin pin(false);
    LibraryNumericText text(QStringLiteral("4"));
    text.setText(QStringLiteral("5"), true);
    EXPECT_EQ(text.text(), QStringLiteral("5"));
    EXPECT_TRUE(text.isRolling());
    EXPECT_TRUE(testsupport::waitUntil([&] { return !text.isRolling(); }));
    // A change that is not animated never rolls.
    text.setText(QStringLiteral("6"), false);
    EXPECT_FALSE(text.isRolling());
  }
  MotionPiecesPin pin(true);
  LibraryNumericText text(QStringLiteral("4"));
  text.setText(QStringLiteral("5"), true);
  EXPECT_FALSE(text.isRolling());
  EXPECT_EQ(text.text(), QStringLiteral("5"));
}

// The rightmost column with ink in `image`, or -1.
int rightmostInk(const QImage &image) {
  for (int x = image.width() - 1; x >= 0; --x)
    for (int y = 0; y < image.height(); ++y)
      if (qAlpha(image.pixel(x, y)) > 0) return x;
  return -1;
}

// Right-aligned text ends at the box's edge in whatever font and text it is
// painted with last, however often it was painted before.
TEST(LibraryNumericText, EndsAtTheRightEdgeInTheFontAndTextItIsPaintedWith) {
  MotionPiecesPin pin(true);
  LibraryNumericText text(QStringLiteral("1,024"));
  const QRectF box(0, 0, 150, 60);
  const auto paint = [&](int pixelSize) {
    QImage image(220, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(Qt::black);
    text.paint(painter, box, Qt::AlignRight);
    return image;
  };
  for (const int size : {12, 12, 30, 12}) {
    const int right = rightmostInk(paint(size));
    EXPECT_LE(right, 150) << size;
    EXPECT_GE(right, 140) << size;
  }
  text.setText(QStringLiteral("10,000,000"), false);
  const int right = rightmostInk(paint(12));
  EXPECT_LE(right, 150);
  EXPECT_GE(right, 140);
}

TEST(LibraryCardStack, KeepsCardsByIdAndLetsLeavingOnesFadeOut) {
  MotionPiecesPin pin(false);
  testsupport::FakeLibraryPictures pictures;
  CaptureLibraryThumbnails thumbnails{pictures};
  LibraryCardStack stack(thumbnails);
  stack.resize(280, stack.heightForWidth(280));
  stack.setItems(motionPiecesItems({"a", "b", "c", "d"}), false);
  EXPECT_EQ(stack.shownIDs(), QStringList({"a", "b", "c"})) << "three cards at most";
  EXPECT_FALSE(stack.isMoving());

  stack.setItems(motionPiecesItems({"c", "a"}), true);
  EXPECT_EQ(stack.shownIDs(), QStringList({"c", "a"}));
  EXPECT_TRUE(stack.isMoving());
  EXPECT_TRUE(stack.drawnIDs().contains(QStringLiteral("b"))) << "b fades out rather than vanishing";
  ASSERT_TRUE(testsupport::waitUntil([&] { return !stack.isMoving(); }));
  EXPECT_EQ(stack.drawnIDs().size(), 2);
  EXPECT_FALSE(stack.drawnIDs().contains(QStringLiteral("b")));
}

TEST(LibraryCardStack, ChangesAtOnceWhenMotionIsReduced) {
  MotionPiecesPin pin(true);
  testsupport::FakeLibraryPictures pictures;
  CaptureLibraryThumbnails thumbnails{pictures};
  LibraryCardStack stack(thumbnails);
  stack.setItems(motionPiecesItems({"a", "b"}), true);
  stack.setItems(motionPiecesItems({"b", "c"}), true);
  EXPECT_FALSE(stack.isMoving());
  EXPECT_EQ(stack.shownIDs(), QStringList({"b", "c"}));
  EXPECT_EQ(stack.drawnIDs().size(), 2) << "a is gone at once";
}

TEST(LibraryCardStack, CardsLeanAlternatelyAndBetweenPlacesTheLeanIsMixed) {
  EXPECT_DOUBLE_EQ(LibraryCardStack::cardAngle(0), 0.0);
  EXPECT_DOUBLE_EQ(LibraryCardStack::cardAngle(1), -3.5);
  EXPECT_DOUBLE_EQ(LibraryCardStack::cardAngle(2), 7.0);
  EXPECT_DOUBLE_EQ(LibraryCardStack::cardAngle(1.5), 1.75);
}

// A column of fixed height whose height can be changed, in a fold box.
struct MotionPiecesFoldHost {
  QWidget window;
  QWidget *column = new QWidget;
  LibraryFoldBox *box = nullptr;

  explicit MotionPiecesFoldHost(int height) {
    column->setFixedHeight(height);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    box = new LibraryFoldBox(column);
    layout->addWidget(box);
    layout->addStretch(1);
    window.resize(200, 600);
    window.show();
    QCoreApplication::processEvents();
  }
};

TEST(LibraryFoldBox, FoldsFromTheEarlierHeightToItsContentsAndClips) {
  MotionPiecesPin pin(false);
  MotionPiecesFoldHost host(300);
  EXPECT_EQ(host.box->height(), 300);
  host.box->foldFrom(100, Animation::fold());
  QCoreApplication::processEvents();
  EXPECT_TRUE(host.box->isFolding());
  EXPECT_LT(host.box->height(), 300) << "opens from the earlier height";
  EXPECT_EQ(host.column->height(), 300) << "the content keeps its own height, clipped by the box";
  ASSERT_TRUE(testsupport::waitUntil([&] { return !host.box->isFolding(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(host.box->height(), 300);

  // Shutting: the content is already short, the box follows it down.
  host.column->setFixedHeight(80);
  host.box->foldFrom(300, Animation::fold());
  QCoreApplication::processEvents();
  EXPECT_GT(host.box->height(), 80);
  ASSERT_TRUE(testsupport::waitUntil([&] { return !host.box->isFolding(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(host.box->height(), 80);
}

TEST(LibraryFoldBox, FollowsItsContentsAtOnceWhenMotionIsReduced) {
  MotionPiecesPin pin(true);
  MotionPiecesFoldHost host(120);
  host.column->setFixedHeight(260);
  host.box->foldFrom(120, Animation::fold());
  EXPECT_FALSE(host.box->isFolding());
  QCoreApplication::processEvents();
  EXPECT_EQ(host.box->height(), 260);
}

}  // namespace
