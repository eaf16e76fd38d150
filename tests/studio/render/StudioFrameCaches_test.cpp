#include "studio/render/StudioCameraBubbleScaler.h"
#include "studio/render/StudioKernelPool.h"
#include "studio/render/StudioScreenLayerCache.h"

#include "RenderFixtures.h"
#include "studio/render/StudioRenderOpsModule.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using render::StudioCameraBubbleScaler;
using render::StudioScreenLayerCache;

namespace frame_caches_test {

TEST(StudioCameraBubbleScaler, RefusesSizesBelowOnePixelAndUnusableRects) {
  render::StudioKernelPool pool;
  EXPECT_FALSE(StudioCameraBubbleScaler::create(pool, {0.6, 200}, render::studioRenderOps()));
  EXPECT_FALSE(StudioCameraBubbleScaler::create(pool, {200, 200}, nullptr));
  auto scaler = StudioCameraBubbleScaler::create(pool, {200.7, 120.2}, render::studioRenderOps());
  ASSERT_TRUE(scaler);
  EXPECT_EQ(scaler->size(), QSize(200, 120));
  const QImage camera = renderfixtures::patterned({640, 360});
  EXPECT_FALSE(scaler->submit(camera, QRectF(0, 0, 0, 120)));
  EXPECT_FALSE(scaler->submit(camera.convertToFormat(QImage::Format_RGB888), QRectF(0, 0, 200, 120)));
}

TEST(StudioCameraBubbleScaler, AtMostThreeOutputsAreHeld) {
  render::StudioKernelPool pool;
  auto scaler = StudioCameraBubbleScaler::create(pool, {160, 90}, render::studioRenderOps());
  const QImage camera = renderfixtures::patterned({640, 360});
  std::vector<QImage> held;
  for (int i = 0; i < 3; ++i) {
    const auto submission = scaler->submit(camera, QRectF(0, 0, 160, 90));
    ASSERT_TRUE(submission) << i;
    held.push_back(StudioCameraBubbleScaler::image(*submission));
    ASSERT_FALSE(held.back().isNull());
  }
  EXPECT_FALSE(scaler->submit(camera, QRectF(0, 0, 160, 90)));
  held.pop_back();
  // The worker lets go of its own copy just after handing the picture over.
  EXPECT_TRUE(testsupport::waitUntil([&] { return scaler->submit(camera, QRectF(0, 0, 160, 90)).has_value(); }, 2000));
}

TEST(StudioCameraBubbleScaler, TheFillRectPlacesAndCropsTheCamera) {
  render::StudioKernelPool pool;
  auto scaler = StudioCameraBubbleScaler::create(pool, {100, 100}, render::studioRenderOps());
  QImage camera(320, 180, QImage::Format_ARGB32_Premultiplied);
  camera.fill(Qt::red);
  for (int y = 0; y < 180; ++y)
    for (int x = 160; x < 320; ++x) camera.setPixel(x, y, qRgb(0, 0, 255));
  // Aspect fill: 178 × 100 centred, so the left and right thirds fall outside.
  const auto submission = scaler->submit(camera, QRectF(-39, 0, 178, 100));
  ASSERT_TRUE(submission);
  const QImage image = StudioCameraBubbleScaler::image(*submission);
  ASSERT_EQ(image.size(), QSize(100, 100));
  EXPECT_EQ(QColor(image.pixel(10, 50)), QColor(Qt::red));
  EXPECT_EQ(QColor(image.pixel(90, 50)), QColor(Qt::blue));
}

QImage canvas(QSize size, QRgb colour) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(colour);
  return image;
}

TEST(StudioScreenLayerCache, KeepsUpTo64MiBAndPacksRows) {
  StudioScreenLayerCache cache;
  const QImage screen = canvas({16, 16}, qRgb(1, 2, 3));
  cache.capture(screen, 0, QRectF(0, 0, 10, 10), canvas({4096, 4096}, qRgb(9, 9, 9)));
  EXPECT_TRUE(cache.isValid());
  cache.capture(screen, 0, QRectF(0, 0, 10, 10), canvas({4097, 4096}, qRgb(9, 9, 9)));
  EXPECT_FALSE(cache.isValid());

  // A buffer with padded rows: the copy is packed at width × 4 bytes.
  std::vector<uchar> padded(std::size_t(2000) * 4 * 1080, 7);
  const QImage wide(padded.data(), 1920, 1080, 2000 * 4, QImage::Format_ARGB32_Premultiplied);
  cache.capture(screen, 0, QRectF(), canvas({3840, 2160}, qRgb(1, 1, 1)));
  cache.capture(screen, 0, QRectF(), wide);
  EXPECT_EQ(cache.pixels().size(), 8'294'400u);
  EXPECT_EQ(cache.size(), QSize(1920, 1080));
}

TEST(StudioScreenLayerCache, ANonBgraBufferInvalidates) {
  StudioScreenLayerCache cache;
  const QImage screen = canvas({16, 16}, qRgb(1, 2, 3));
  cache.capture(screen, 0, QRectF(), canvas({32, 32}, qRgb(5, 5, 5)));
  ASSERT_TRUE(cache.isValid());
  cache.capture(screen, 0, QRectF(), canvas({32, 32}, qRgb(5, 5, 5)).convertToFormat(QImage::Format_RGB888));
  EXPECT_FALSE(cache.isValid());
}

TEST(StudioScreenLayerCache, RestoresOnlyTheSamePictureTimeAndPlace) {
  StudioScreenLayerCache cache;
  std::vector<uchar> pool(std::size_t(16) * 16 * 4, 0);
  const QImage screen(pool.data(), 16, 16, 64, QImage::Format_ARGB32_Premultiplied);
  const QRectF rect(0, 0, 8, 8);
  cache.capture(screen, 1000, rect, canvas({32, 32}, qRgb(5, 6, 7)));
  QImage into = canvas({32, 32}, qRgb(0, 0, 0));
  EXPECT_TRUE(cache.restore(screen, 1000, rect, into));
  EXPECT_EQ(into.pixel(3, 3), qRgb(5, 6, 7));
  EXPECT_FALSE(cache.restore(screen, 1000, QRectF(1, 0, 8, 8), into));
  // The decoder's pool handing back the same memory for a later picture is not the same picture.
  EXPECT_FALSE(cache.restore(screen, 1033, rect, into));
  const QImage recycled(pool.data(), 16, 16, 64, QImage::Format_ARGB32_Premultiplied);
  EXPECT_FALSE(cache.restore(recycled, 1000, rect, into));
  QImage other = canvas({31, 32}, qRgb(0, 0, 0));
  EXPECT_FALSE(cache.restore(screen, 1000, rect, other));
}

TEST(StudioComposedFrameCache, ReusesOnlyAnEqualState) {
  render::StudioComposedFrameCache<int> cache;
  EXPECT_FALSE(cache.frame(1));
  const QImage frame = canvas({4, 4}, qRgb(1, 1, 1));
  cache.store(1, frame);
  ASSERT_TRUE(cache.frame(1));
  EXPECT_EQ(cache.frame(1)->cacheKey(), frame.cacheKey());
  EXPECT_FALSE(cache.frame(2));
  cache.clear();
  EXPECT_FALSE(cache.frame(1));
}

}  // namespace frame_caches_test
