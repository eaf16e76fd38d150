// The canvas's own paint: the shadow shows all around the frame, wherever the
// canvas is painted to.
#include "studio/RecordingStudioWindow.h"
#include "studio/StudioModelTestSupport.h"
#include "studio/StudioWindowOnScreen.h"
#include "studio/canvas/StudioCanvas.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace canvas_painting_test {

using namespace studiotest;

class CanvasPainting : public testing::Test {
protected:
  Services services;
  ProjectFolder project;
  std::unique_ptr<RecordingStudioWindow> window;

  void SetUp() override {
    window = std::make_unique<RecordingStudioWindow>(project.url(), services.bundle(), services.policy);
    ASSERT_TRUE(studiotest::showUntilOpened(*window));
    ASSERT_TRUE(model().isLoaded());
  }

  RecordingStudioModel &model() const { return window->model(); }
  StudioCanvas &canvas() const { return *window->canvas(); }

  // Waits until the frame at `seconds` is the one the canvas shows.
  void settleAt(double seconds) {
    model().seek(seconds);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
          canvas().repaint();
          return canvas().composition().lastFrameIsCurrent() && canvas().composition().lastFrameWasExported();
        },
        10000));
    QTest::qWait(100);
  }

  // The canvas painted into a picture at `offset`, on a plain ground.
  QImage paintedAt(QPoint offset) const {
    QImage picture(canvas().size() + QSize(offset.x(), offset.y()), QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(250, 250, 250));
    canvas().render(&picture, offset, QRegion(), QWidget::RenderFlags());
    return picture.copy(QRect(offset, canvas().size()));
  }

  static int brightness(QRgb pixel) { return qRed(pixel) + qGreen(pixel) + qBlue(pixel); }
};


TEST_F(CanvasPainting, TheShadowShowsAllAroundTheFrameWhereverTheCanvasIsPainted) {
  settleAt(2);
  const QRectF card = canvas().canvasRect();
  const QImage straight = paintedAt(QPoint(0, 0));
  // Another origin moves the frame's copy and the shadow together.
  EXPECT_EQ(paintedAt(QPoint(37, 23)), straight);
  const QPointF centre = card.center();
  const int far = brightness(straight.pixel(int(card.left()) - 45, int(centre.y())));
  // Just outside each edge the shadow darkens the ground; below, where it falls, the most.
  const QPoint around[] = {{int(centre.x()), int(card.bottom()) + 6},
                           {int(centre.x()), int(card.top()) - 4},
                           {int(card.left()) - 4, int(centre.y())},
                           {int(card.right()) + 4, int(centre.y())}};
  for (const QPoint &point : around) EXPECT_LT(brightness(straight.pixel(point)), far) << point.x() << "," << point.y();
  // Inside, the frame is copied over the shadow's middle: an edit that moves the playhead's picture shows it.
  model().splitClip(5);
  settleAt(7);
  const QImage edited = paintedAt(QPoint(0, 0));
  EXPECT_EQ(edited.pixel(int(centre.x()), int(card.bottom()) + 6), straight.pixel(int(centre.x()), int(card.bottom()) + 6));
}

}  // namespace canvas_painting_test
