#include "tools/screencapture/AreaSelectionOverlay.h"
#include "tools/screencapture/WindowSelectionOverlay.h"
#include "tools/screencapture/WindowShadow.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

WindowList::Window window(quint32 id, QRect frame, int layer = WindowList::kNormalLayer) {
  WindowList::Window w;
  w.id = id;
  w.frame = frame;
  w.layer = layer;
  w.title = QStringLiteral("Window %1").arg(id);
  return w;
}

// A desktop picture with two coloured windows on it.
QImage desktop() {
  QImage image(800, 500, QImage::Format_RGB32);
  image.fill(qRgb(70, 110, 150));
  QPainter painter(&image);
  painter.fillRect(QRect(60, 50, 300, 200), qRgb(240, 240, 240));
  painter.fillRect(QRect(60, 50, 300, 24), qRgb(50, 50, 60));
  painter.fillRect(QRect(300, 180, 360, 240), qRgb(250, 210, 120));
  return image;
}

TEST(AreaSelectionSpan, ExcludesTheSecondCornerInAnyDirection) {
  EXPECT_EQ(AreaSelectionOverlay::span({100, 100}, {300, 250}), QRect(100, 100, 200, 150));
  EXPECT_EQ(AreaSelectionOverlay::span({300, 250}, {100, 100}), QRect(100, 100, 200, 150));
  EXPECT_EQ(AreaSelectionOverlay::span({300, 100}, {100, 250}), QRect(100, 100, 200, 150));
  EXPECT_TRUE(AreaSelectionOverlay::span({5, 5}, {5, 5}).isEmpty());
  EXPECT_TRUE(AreaSelectionOverlay::span({5, 5}, {50, 5}).isEmpty());
}

TEST(WindowSelectionHit, TakesTheFrontWindowUnderThePointerButNeverTheDesktop) {
  const QList<WindowList::Window> windows{window(1, {300, 180, 360, 240}), window(2, {60, 50, 300, 200}),
                                          window(3, {0, 0, 800, 500}, WindowList::kDesktopLayer)};
  EXPECT_EQ(WindowSelectionOverlay::windowAt(windows, {320, 200})->id, 1u);
  EXPECT_EQ(WindowSelectionOverlay::windowAt(windows, {100, 100})->id, 2u);
  EXPECT_EQ(WindowSelectionOverlay::windowAt(windows, {359, 249})->id, 1u);
  EXPECT_FALSE(WindowSelectionOverlay::windowAt(windows, {700, 50}).has_value());
  EXPECT_FALSE(WindowSelectionOverlay::windowAt({}, {10, 10}).has_value());
}

TEST(WindowShadowTest, SurroundsTheUntouchedWindowWithAFadingShadow) {
  QImage picture(120, 80, QImage::Format_RGB32);
  picture.fill(qRgb(10, 200, 30));
  picture.setPixel(0, 0, qRgb(255, 0, 0));
  const QImage shadowed = WindowShadow::withShadow(picture);
  const QMargins m = WindowShadow::margins();
  ASSERT_EQ(shadowed.size(), QSize(120 + m.left() + m.right(), 80 + m.top() + m.bottom()));
  EXPECT_TRUE(shadowed.hasAlphaChannel());
  EXPECT_EQ(shadowed.copy(m.left(), m.top(), 120, 80).convertToFormat(QImage::Format_RGB32), picture);
  // Dark under the window's lower edge, fading to nothing at the canvas edge.
  const int below = m.top() + 80 + 4;
  const int centre = m.left() + 60;
  EXPECT_GT(qAlpha(shadowed.pixel(centre, below)), 40);
  EXPECT_GT(qAlpha(shadowed.pixel(centre, below)), qAlpha(shadowed.pixel(centre, below + 25)));
  EXPECT_EQ(qAlpha(shadowed.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(shadowed.pixel(shadowed.width() - 1, shadowed.height() - 1)), 0);
  EXPECT_TRUE(WindowShadow::withShadow(QImage()).isNull());
}

TEST(AreaSelectionOverlayTest, ADragSelectsItsRectangleAndAClickSelectsNothing) {
  AreaSelectionOverlay overlay(desktop());
  overlay.resize(800, 500);
  QSignalSpy selected(&overlay, &SelectionOverlay::selected);
  QTest::mouseClick(&overlay, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(selected.count(), 0);

  QTest::mousePress(&overlay, Qt::LeftButton, {}, QPoint(120, 90));
  QMouseEvent move(QEvent::MouseMove, QPointF(420, 330), QPointF(420, 330), Qt::NoButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(&overlay, &move);
  overlay.grab().save(QDir(testsupport::outputDir(QStringLiteral("tools"))).filePath(QStringLiteral("area_overlay.png")));
  QTest::mouseRelease(&overlay, Qt::LeftButton, {}, QPoint(420, 330));
  ASSERT_EQ(selected.count(), 1);
  EXPECT_EQ(selected.first().first().toRect(), QRect(120, 90, 300, 240));
}

TEST(AreaSelectionOverlayTest, EscapeAndTheRightButtonCancel) {
  AreaSelectionOverlay overlay(desktop());
  overlay.resize(800, 500);
  QSignalSpy cancelled(&overlay, &SelectionOverlay::cancelled);
  QTest::keyClick(&overlay, Qt::Key_Escape);
  EXPECT_EQ(cancelled.count(), 1);
  QTest::mouseClick(&overlay, Qt::RightButton, {}, QPoint(10, 10));
  EXPECT_EQ(cancelled.count(), 2);
  QTest::keyClick(&overlay, Qt::Key_A);
  EXPECT_EQ(cancelled.count(), 2);
}

// Each overlay says what it is for and how to leave it: the text overlay no
// longer looks like the area overlay, and the hint gives way to the drag.
TEST(AreaSelectionOverlayTest, AHintNamesTheModeAndEscapeUntilTheDragStarts) {
  using Purpose = AreaSelectionOverlay::Purpose;
  EXPECT_NE(AreaSelectionOverlay::modeText(Purpose::text), AreaSelectionOverlay::modeText(Purpose::picture));
  for (const Purpose purpose : {Purpose::picture, Purpose::text})
    EXPECT_TRUE(AreaSelectionOverlay::instructionText(purpose).contains(QStringLiteral("Esc to cancel")));
  AreaSelectionOverlay area(desktop(), Purpose::picture);
  AreaSelectionOverlay text(desktop(), Purpose::text);
  area.resize(800, 500);
  text.resize(800, 500);
  const QImage areaPicture = area.grab().toImage();
  const QImage textPicture = text.grab().toImage();
  textPicture.save(QDir(testsupport::outputDir(QStringLiteral("tools"))).filePath(QStringLiteral("text_overlay.png")));
  EXPECT_NE(areaPicture, textPicture);
  // The hint's dark pill at the top, over the veiled desktop.
  auto darkPixelsAtTheTop = [](const QImage &picture) {
    int dark = 0;
    for (int x = 250; x < 550; ++x)
      if (qGray(picture.pixel(x, 45)) < 40) ++dark;
    return dark;
  };
  EXPECT_GT(darkPixelsAtTheTop(textPicture), 100);
  QTest::mousePress(&text, Qt::LeftButton, {}, QPoint(120, 200));
  QMouseEvent move(QEvent::MouseMove, QPointF(420, 330), QPointF(420, 330), Qt::NoButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(&text, &move);
  EXPECT_LT(darkPixelsAtTheTop(text.grab().toImage()), 10) << "the hint gives way to the selection";
  QTest::keyClick(&text, Qt::Key_Escape);
}

TEST(WindowSelectionOverlayTest, AClickTakesTheHoveredWindowClippedToTheScreen) {
  const QList<WindowList::Window> windows{window(1, {300, 180, 600, 400}), window(2, {60, 50, 300, 200})};
  WindowSelectionOverlay overlay(desktop(), windows);
  overlay.resize(800, 500);
  QSignalSpy selected(&overlay, &SelectionOverlay::selected);
  QMouseEvent move(QEvent::MouseMove, QPointF(200, 120), QPointF(200, 120), Qt::NoButton, Qt::NoButton, {});
  QCoreApplication::sendEvent(&overlay, &move);
  overlay.grab().save(
      QDir(testsupport::outputDir(QStringLiteral("tools"))).filePath(QStringLiteral("window_overlay.png")));
  QTest::mouseClick(&overlay, Qt::LeftButton, {}, QPoint(200, 120));
  QTest::mouseClick(&overlay, Qt::LeftButton, {}, QPoint(700, 450));
  QTest::mouseClick(&overlay, Qt::LeftButton, {}, QPoint(750, 100));
  ASSERT_EQ(selected.count(), 2);
  EXPECT_EQ(selected[0].first().toRect(), QRect(60, 50, 300, 200));
  EXPECT_EQ(selected[1].first().toRect(), QRect(300, 180, 500, 320));
}

}  // namespace
