#include "studio/render/StudioMorphCameraRenderer.h"

#include "RenderFixtures.h"
#include "studio/render/StudioFrameCompositor.h"
#include "studio/render/StudioFrameCompositorParts.h"
#include "studio/render/StudioFrameOpsModule.h"
#include "studio/render/StudioCameraMatteGenerator.h"
#include "studio/render/StudioRenderOpsModule.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <iostream>

using render::StudioMorphCameraRenderer;

namespace morph_camera_test {

const QSize kCanvas(640, 360);

// The export's look for a bubble in a canvas whose shorter side is `m`.
StudioMorphCameraRenderer::Bubble exportBubble(const QRectF &rect, double radius, double m) {
  return {rect, radius, 1, std::max(0.0018 * m, 1.0), 0.25, 0.009 * m, 0.022 * m, 0.35};
}

QImage ground() {
  QImage image(kCanvas, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(200, 190, 170));
  return image;
}

// The export's processor drawing of a settled bubble, step for step.
QImage referenceBubble(const QImage &camera, const QRectF &bubble, double radius) {
  const StudioFrameOps *ops = studioFrameOps();
  QImage out = ground();
  const double m = std::min(kCanvas.width(), kCanvas.height());
  QPainter painter(&out);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  const QPainterPath path = StudioFrameCompositor::roundedPath(bubble, radius);
  if (const auto shadow = StudioFrameDrawing::shadowImage(path, 0.35, 0.022 * m, 0.009 * m, QRectF(out.rect()), ops))
    painter.drawImage(shadow->second, shadow->first);
  const QRect integral = bubble.toAlignedRect();
  const QImage picture =
      ops->resampled(camera, StudioFrameCompositor::cameraFillRect(QSizeF(camera.size()), bubble), integral);
  QBrush brush(picture);
  brush.setTransform(QTransform::fromTranslate(integral.x(), integral.y()));
  painter.setPen(Qt::NoPen);
  painter.fillPath(path, brush);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.25f), std::max(1.0, m * 0.0018)));
  painter.drawPath(StudioFrameCompositor::roundedPath(bubble.adjusted(0.5, 0.5, -0.5, -0.5), radius));
  return out;
}

TEST(StudioMorphCameraRenderer, BubbleMatchesTheExportDrawing) {
  render::StudioKernelPool pool;
  auto renderer = StudioMorphCameraRenderer::create(pool, render::studioRenderOps());
  ASSERT_TRUE(renderer);
  const QImage camera = renderfixtures::patterned({320, 180}, 2);
  const QRectF bubble(420, 200, 180, 120);
  QImage actual = ground();
  const QRectF fill = StudioFrameCompositor::cameraFillRect(QSizeF(camera.size()), bubble);
  ASSERT_TRUE(renderer->render(camera, {fill}, exportBubble(bubble, 24, 360), std::nullopt, actual));
  const QImage expected = referenceBubble(camera, bubble, 24);
  // The picture inside the bubble: the same sampling.
  const auto inside = renderfixtures::difference(actual, expected, 3, bubble.toAlignedRect().adjusted(12, 12, -12, -12));
  EXPECT_LE(inside.largest, 2);
  // With rim, outline and shadow: the shadow's shape is computed, not blurred, and may differ by a few levels.
  const auto whole = renderfixtures::difference(actual, expected, 6);
  std::cout << "bubble: inside largest " << inside.largest << "; whole mean " << whole.mean << ", over 6 "
            << whole.badShare << ", largest " << whole.largest << "\n";
  if (qEnvironmentVariableIsSet("RENDER_TEST_DUMP")) {
    actual.save(QStringLiteral("/tmp/bubble_actual.png"));
    expected.save(QStringLiteral("/tmp/bubble_expected.png"));
  }
  EXPECT_LE(whole.mean, 0.1);
  EXPECT_LE(whole.badShare, 0.002);
}

TEST(StudioMorphCameraRenderer, OnlyTheRegionAroundTheBubbleIsWritten) {
  render::StudioKernelPool pool;
  auto renderer = StudioMorphCameraRenderer::create(pool, render::studioRenderOps());
  // A bubble at the right edge: the region is cut to the canvas.
  const StudioMorphCameraRenderer::Bubble bubble = exportBubble(QRectF(560, 100, 120, 120), 20, 360);
  const QRect region = StudioMorphCameraRenderer::region(bubble, kCanvas);
  EXPECT_EQ(region.right(), kCanvas.width() - 1);
  const double grow = 1.05 * bubble.shadowRadius + bubble.shadowOffset + 2;
  EXPECT_EQ(region.left(), int(std::floor(560 - grow)));
  QImage into = ground();
  const QImage before = into.copy();
  ASSERT_TRUE(renderer->render(renderfixtures::patterned({160, 160}), {bubble.rect}, bubble, std::nullopt, into));
  for (int y = 0; y < kCanvas.height(); y += 3)
    for (int x = 0; x < kCanvas.width(); x += 3)
      if (!region.contains(x, y)) {
        ASSERT_EQ(into.pixel(x, y), before.pixel(x, y)) << x << "," << y;
      }
}

struct RenderRefusal {
  const char *name;
  std::vector<QRectF> fills;
  QRectF bubble;
};

class CameraRefusal : public testing::TestWithParam<RenderRefusal> {};

TEST_P(CameraRefusal, RenderIsFalse) {
  render::StudioKernelPool pool;
  auto renderer = StudioMorphCameraRenderer::create(pool, render::studioRenderOps());
  QImage into = ground();
  EXPECT_FALSE(renderer->render(renderfixtures::patterned({160, 90}), GetParam().fills,
                                exportBubble(GetParam().bubble, 10, 360), std::nullopt, into));
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraRefusal,
                         testing::Values(RenderRefusal{"twentyFiveFills", std::vector<QRectF>(25, QRectF(10, 10, 160, 90)), QRectF(10, 10, 160, 90)},
                                         RenderRefusal{"zeroWidthFill", {QRectF(10, 10, 0, 90)}, QRectF(10, 10, 160, 90)},
                                         RenderRefusal{"noFills", {}, QRectF(10, 10, 160, 90)},
                                         RenderRefusal{"bubbleFarOutside", {QRectF(5000, 10, 160, 90)}, QRectF(5000, 10, 160, 90)}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StudioMorphCameraRenderer, ParametersAreClampedAsTheKernelTakesThem) {
  render::StudioKernelPool pool;
  auto renderer = StudioMorphCameraRenderer::create(pool, render::studioRenderOps());
  QImage into = ground();
  StudioMorphCameraRenderer::Bubble bubble{QRectF(100, 100, 160, 90), 10, 1, 1, 0.2, 1, 0.2, 0.3};
  ASSERT_TRUE(renderer->render(renderfixtures::patterned({160, 90}), {bubble.rect}, bubble, std::nullopt, into));
  ASSERT_EQ(renderer->lastParameters().size(), 4u);
  EXPECT_FLOAT_EQ(renderer->lastParameters()[2].y, 0.25f);
  EXPECT_FLOAT_EQ(renderer->lastParameters()[2].z, 0.525f);

  auto matte = std::make_shared<render::StudioCameraMatte>();
  matte->matte = QImage(16, 9, QImage::Format_Grayscale8);
  matte->matte.fill(255);
  matte->shadow = QImage(32, 192, QImage::Format_Grayscale8);
  matte->shadow.fill(0);
  struct Clamp {
    double amount;
    double shadowAlpha;
    float expectedAmount;
    float expectedShadow;
  };
  for (const Clamp &c : {Clamp{1.4, 0.3, 1, 0.3f}, Clamp{-0.2, -0.5, 0, 0}}) {
    StudioMorphCameraRenderer::Cutout cutout{matte, c.amount, {0.1f, 0.1f, 0.06f, 0.06f}, bubble.rect, c.shadowAlpha};
    ASSERT_TRUE(renderer->render(renderfixtures::patterned({160, 90}), {bubble.rect}, bubble, cutout, into));
    ASSERT_EQ(renderer->lastParameters().size(), 7u);
    EXPECT_FLOAT_EQ(renderer->lastParameters()[3].z, c.expectedAmount);
    EXPECT_FLOAT_EQ(renderer->lastParameters()[3].w, 1);
    EXPECT_FLOAT_EQ(renderer->lastParameters()[5].x, 0.012f);
    EXPECT_FLOAT_EQ(renderer->lastParameters()[5].y, c.expectedShadow);
  }
}

TEST(StudioMorphCameraRenderer, WithoutTheCutoutKernelEveryCutoutFrameIsDeclined) {
  render::StudioKernelLibrary library;
  library.cutoutCamera = nullptr;
  render::StudioKernelPool pool;
  auto renderer = StudioMorphCameraRenderer::create(pool, render::studioRenderOps(), library);
  ASSERT_TRUE(renderer);
  auto matte = std::make_shared<render::StudioCameraMatte>();
  matte->matte = QImage(16, 9, QImage::Format_Grayscale8);
  QImage into = ground();
  const StudioMorphCameraRenderer::Bubble bubble = exportBubble(QRectF(100, 100, 160, 90), 10, 360);
  StudioMorphCameraRenderer::Cutout cutout{matte, 1, {}, bubble.rect, 0.3};
  EXPECT_FALSE(renderer->render(renderfixtures::patterned({160, 90}), {bubble.rect}, bubble, cutout, into));
  EXPECT_TRUE(renderer->render(renderfixtures::patterned({160, 90}), {bubble.rect}, bubble, std::nullopt, into));
}

TEST(StudioMorphCameraRenderer, ShrinksLargeFramesOncePerPicture) {
  render::StudioKernelPool pool;
  auto renderer = StudioMorphCameraRenderer::create(pool, render::studioRenderOps());
  QImage into = ground();
  const StudioMorphCameraRenderer::Bubble bubble = exportBubble(QRectF(100, 100, 160, 90), 10, 360);
  const QImage big = renderfixtures::patterned({1280, 720});
  ASSERT_TRUE(renderer->render(big, {bubble.rect}, bubble, std::nullopt, into));
  ASSERT_TRUE(renderer->render(big, {bubble.rect}, bubble, std::nullopt, into));
  EXPECT_EQ(renderer->shrinkCount(), 1);
  ASSERT_TRUE(renderer->render(renderfixtures::patterned({320, 180}), {bubble.rect}, bubble, std::nullopt, into));
  EXPECT_EQ(renderer->shrinkCount(), 1);
}

// The cut-out look against the export's drawing of the same matte: the person matches; the
// shadow is drawn from the matte's 192-row silhouette and may differ a little.
TEST(StudioMorphCameraRenderer, CutoutKeepsThePersonAndDropsTheRoom) {
  render::StudioKernelPool pool;
  auto renderer = StudioMorphCameraRenderer::create(pool, render::studioRenderOps());
  auto generator = render::StudioCameraMatteGenerator::create(render::studioRenderOps(), nullptr);
  ASSERT_TRUE(generator);
  const QSize cameraSize(320, 180);
  const QImage camera = renderfixtures::figureFrame(cameraSize, 0);
  QImage mask(cameraSize, QImage::Format_Grayscale8);
  mask.fill(0);
  {
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(renderfixtures::figurePath(cameraSize, 0), Qt::white);
  }
  const auto matte = generator->matte(mask, 16.0 / 9);
  ASSERT_TRUE(matte);
  const QRectF picture(200, 60, 320, 180);
  QImage into = ground();
  StudioMorphCameraRenderer::Bubble bubble = exportBubble(picture, 20, 360);
  bubble.strokeAlpha = 0;
  bubble.shadowAlpha = 0;
  const auto feather = render::StudioCutoutStyle::feather(picture, QSizeF(kCanvas));
  ASSERT_TRUE(renderer->render(camera, {picture}, bubble, StudioMorphCameraRenderer::Cutout{matte, 1, feather, picture, 0.32},
                               into));
  // Where the figure is, the camera shows; well away from it, the ground stays.
  EXPECT_EQ(QColor(into.pixel(360, 130)), QColor(camera.pixel(160, 70)));
  EXPECT_EQ(into.pixel(215, 75), ground().pixel(215, 75));
}

}  // namespace morph_camera_test
