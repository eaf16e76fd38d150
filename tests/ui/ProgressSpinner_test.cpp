#include "ui/ProgressSpinner.h"

#include "support/PaintCounter.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QThread>

namespace {

// Turns while it shows and stands still while hidden, so a hidden status row costs nothing.
TEST(ProgressSpinner, TurnsOnlyWhileItShows) {
  QWidget window;
  window.resize(60, 60);
  auto *spinner = new ProgressSpinner(12, &window);
  EXPECT_EQ(spinner->size(), QSize(12, 12));
  EXPECT_FALSE(spinner->isTurning());

  window.show();
  EXPECT_TRUE(spinner->isTurning());
  const int first = spinner->step();
  ASSERT_TRUE(testsupport::waitUntil([&] { return spinner->step() != first; }, 2000)) << "it turns";

  spinner->hide();
  EXPECT_FALSE(spinner->isTurning());
  const int stopped = spinner->step();
  QThread::msleep(3 * ProgressSpinner::kStepMilliseconds);
  QCoreApplication::processEvents();
  EXPECT_EQ(spinner->step(), stopped) << "hidden, it stands still";

  spinner->show();
  EXPECT_TRUE(spinner->isTurning());
}

// A step is one repaint: about twelve a second, not one at every frame.
TEST(ProgressSpinner, RepaintsOncePerStep) {
  QWidget window;
  window.resize(60, 60);
  auto *spinner = new ProgressSpinner(12, &window);
  testsupport::PaintCounter paints(spinner);
  window.show();
  ASSERT_TRUE(testsupport::waitUntil([&] { return paints.count > 0; }));
  paints.count = 0;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 600) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  const int steps = int(clock.elapsed() / ProgressSpinner::kStepMilliseconds);
  EXPECT_GE(paints.count, 2);
  EXPECT_LE(paints.count, steps + 2);
}

// The leading spoke is the darkest; the one behind it, drawn last a step ago, fades.
TEST(ProgressSpinner, TheLeadingSpokeIsTheStrongest) {
  QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
  const auto alphaAt = [&](int step, QPoint at) {
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ProgressSpinner::paint(painter, QPointF(20, 20), 16, step, Qt::black);
    painter.end();
    return qAlpha(image.pixel(at));
  };
  // Spoke 0 points straight up, spoke 3 to the right.
  const QPoint up(20, 7);
  const QPoint right(33, 20);
  EXPECT_GT(alphaAt(0, up), alphaAt(0, right));
  EXPECT_GT(alphaAt(3, right), alphaAt(3, up));
  EXPECT_GT(alphaAt(1, up), alphaAt(3, up)) << "a spoke fades as the wheel moves on";
}

}  // namespace
