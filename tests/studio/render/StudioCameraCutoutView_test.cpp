#include "studio/render/widgets/StudioCameraCutoutView.h"

#include "RenderFixtures.h"
#include "studio/render/StudioCameraMatteGenerator.h"
#include "studio/render/StudioRenderOpsModule.h"
#include "support/LogCapture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>

using render::StudioCameraCutoutPipeline;
using render::StudioCameraCutoutView;

namespace cutout_view_test {

render::StudioCutoutLayerParameters look(double shadowAlpha = 0.3) {
  return {12, render::StudioCutoutStyle::feather(QRectF(20, 20, 200, 200), QSizeF(400, 300)), shadowAlpha};
}

TEST(StudioCameraCutoutView, ShowsThePersonAndLetsTheCanvasThrough) {
  QWidget canvas;
  canvas.resize(300, 300);
  canvas.setStyleSheet(QStringLiteral("background: #d8c8a8"));
  StudioCameraCutoutView view(render::studioRenderOps(), &canvas);
  view.setGeometry(30, 30, 240, 240);
  view.setParameters(look());
  QSignalSpy ready(&view, &StudioCameraCutoutView::ready);
  view.showFrame(renderfixtures::figureFrame({320, 180}, 0), 0);
  ASSERT_TRUE(ready.wait(5000));
  EXPECT_EQ(ready.count(), 1);
  EXPECT_FALSE(view.showsPlainBubble());
  const QImage picture = view.picture();
  ASSERT_FALSE(picture.isNull());
  // The room around the figure is transparent; the figure's face is opaque.
  EXPECT_EQ(qAlpha(picture.pixel(picture.width() / 10, picture.height() / 10)), 0);
  EXPECT_EQ(qAlpha(picture.pixel(picture.width() / 2, int(picture.height() * 0.36))), 255);
  EXPECT_TRUE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
  // Over the canvas: the canvas colour shows where the room was.
  const QImage shot = canvas.grab().toImage();
  if (qEnvironmentVariableIsSet("RENDER_TEST_DUMP")) shot.save(QStringLiteral("/tmp/cutout_view.png"));
  EXPECT_EQ(QColor(shot.pixel(40, 40)), QColor(0xd8, 0xc8, 0xa8));
  // A second frame does not announce readiness again.
  view.showFrame(renderfixtures::figureFrame({320, 180}, 2), 1.0 / 30);
  QSignalSpy again(&view, &StudioCameraCutoutView::ready);
  EXPECT_FALSE(again.wait(300));
}

TEST(StudioCameraCutoutView, WithoutAMatteThePlainBubbleStandsInAfterTheTimeOut) {
  const testsupport::LogCapture log;
  StudioCameraCutoutView view(nullptr, nullptr, std::chrono::milliseconds(30));
  view.resize(120, 120);
  view.setParameters(look());
  QSignalSpy ready(&view, &StudioCameraCutoutView::ready);
  view.showFrame(renderfixtures::figureFrame({320, 180}, 0), 0);
  ASSERT_TRUE(ready.wait(2000));
  EXPECT_TRUE(view.isReady());
  EXPECT_TRUE(view.showsPlainBubble());
  // The whole camera picture within the rounded bubble: its corner is cut, its middle opaque.
  EXPECT_EQ(qAlpha(view.picture().pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(view.picture().pixel(60, 10)), 255);
  EXPECT_TRUE(log.contains(QStringLiteral("glimmora.studio.render"), QStringLiteral("plain bubble")));
}

// The time-out may come before the view has its size (a busy machine lays the
// canvas out late): the plain bubble then stands in as soon as it has one.
TEST(StudioCameraCutoutView, ATimeOutBeforeTheViewHasItsSizeStillEndsInThePlainBubble) {
  QWidget canvas;
  canvas.resize(300, 200);
  canvas.show();
  StudioCameraCutoutView view(nullptr, &canvas, std::chrono::milliseconds(30));
  view.setGeometry(0, 0, 0, 0);
  view.show();
  view.setParameters(look());
  QSignalSpy ready(&view, &StudioCameraCutoutView::ready);
  view.showFrame(renderfixtures::figureFrame({320, 180}, 0), 0);
  EXPECT_FALSE(ready.wait(200)) << "nothing to draw into yet";
  view.setGeometry(10, 10, 120, 120);
  ASSERT_TRUE(ready.count() == 1 || ready.wait(2000));
  EXPECT_TRUE(view.showsPlainBubble());
  EXPECT_EQ(view.picture().size(), QSize(120, 120) * view.devicePixelRatioF());
}

TEST(StudioCameraCutoutPipeline, ALookChangeRedrawsWithoutSegmentingAgain) {
  std::atomic<int> presented{0};
  StudioCameraCutoutPipeline pipeline(render::studioRenderOps(), [&](const StudioCameraCutoutPipeline::Picture &) { ++presented; });
  pipeline.setDrawable({100, 100}, 2);
  pipeline.update(look());
  pipeline.submit(renderfixtures::figureFrame({160, 90}, 0), 0);
  pipeline.waitForIdle();
  EXPECT_EQ(pipeline.segmentations(), 1);
  EXPECT_EQ(presented.load(), 1);
  pipeline.update(look(0.6));
  pipeline.waitForIdle();
  EXPECT_EQ(pipeline.segmentations(), 1);
  EXPECT_EQ(presented.load(), 2);
  pipeline.stop();
  pipeline.submit(renderfixtures::figureFrame({160, 90}, 0), 0.03);
  pipeline.waitForIdle();
  EXPECT_EQ(pipeline.segmentations(), 1);
}

}  // namespace cutout_view_test
