// The moving bubble's kernel inside the bubble, clear of its rim and outline,
// against its definition written out plainly: each sample read linearly
// between pixel centres in the kernel's fixed point (across, then down), and
// the samples' mean rounded half up. An opaque camera hides what lies below.
#include "studio/render/StudioRenderKernels.h"

#include "RecordedStill.h"
#include "RenderFixtures.h"
#include "studio/render/StudioKernelPool.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace morph_camera_kernel_test {

using render::StudioVector4;

const QSize kCanvas(611, 433);
const QRectF kBubble(150.3, 80.6, 260.5, 240.2);
constexpr double kRadius = 40;
constexpr double kStroke = 1.5;

// The pixel's four corners inside the bubble shrunk by `inset`: clear of its rim and outline.
bool wellInside(int x, int y, double inset) {
  QPainterPath inner;
  const QRectF rect = kBubble.adjusted(inset, inset, -inset, -inset);
  inner.addRoundedRect(rect, kRadius - inset, kRadius - inset);
  return inner.contains(QPointF(x, y)) && inner.contains(QPointF(x + 1, y)) && inner.contains(QPointF(x, y + 1)) &&
         inner.contains(QPointF(x + 1, y + 1));
}

struct CameraCase {
  const char *name;
  std::vector<StudioVector4> fills;
};

class MorphCameraKernel : public testing::TestWithParam<CameraCase> {};

TEST_P(MorphCameraKernel, InsideTheBubbleAPixelIsTheSamplesRoundedMean) {
  // A picture of our recorder's recording at odd sides, as a camera frame shrunk for its bubble may be.
  const QImage camera =
      renderfixtures::recordedStill(QStringLiteral("morph-camera-kernel.mov"), {480, 272}, {1, 1, 477, 269});
  const std::vector<StudioVector4> &fills = GetParam().fills;
  const QRect region = kBubble.toAlignedRect().adjusted(-30, -30, 30, 40).intersected(QRect(QPoint(), kCanvas));
  const StudioVector4 parameters[4] = {
      {float(kBubble.x()), float(kBubble.y()), float(kBubble.width()), float(kBubble.height())},
      {float(kRadius), 1, float(kStroke), 0.35f},
      {6, 9, 18.9f, 0.45f},
      {float(region.x()), float(region.y()), 0, 0}};
  QImage output = renderfixtures::patterned(kCanvas, 5);
  const QImage below = output.copy();
  render::StudioKernelPool pool;
  render::StudioKernels::morphCamera(pool, camera, output, true, fills.data(), std::uint32_t(fills.size()), parameters,
                                     region.size());
  const int n = int(fills.size());
  int compared = 0;
  int wrong = 0;
  QPoint firstWrong;
  QRgb wanted = 0;
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x) {
      if (!wellInside(x, y, kStroke + 1)) continue;
      int sum[4] = {0, 0, 0, 0};
      for (const StudioVector4 &fill : fills) {
        const renderfixtures::Tap across = renderfixtures::tap(fill.x, fill.z, camera.width(), x);
        const renderfixtures::Tap down = renderfixtures::tap(fill.y, fill.w, camera.height(), y);
        ASSERT_TRUE(across.covered && down.covered) << "the fills cover the bubble";
        const uchar *upper = camera.constScanLine(down.first);
        const uchar *lower = camera.constScanLine(down.second);
        for (int c = 0; c < 4; ++c) {
          const int top = upper[4 * across.first + c] * (256 - across.weight) + upper[4 * across.second + c] * across.weight;
          const int bottom = lower[4 * across.first + c] * (256 - across.weight) + lower[4 * across.second + c] * across.weight;
          sum[c] += (top * (256 - down.weight) + bottom * down.weight + 32768) >> 16;
        }
      }
      uchar expected[4];
      for (int c = 0; c < 4; ++c) expected[c] = uchar((2 * sum[c] + n) / (2 * n));
      const uchar *actual = output.constScanLine(y) + 4 * x;
      ++compared;
      if (!std::equal(expected, expected + 4, actual) && wrong++ == 0) {
        firstWrong = QPoint(x, y);
        wanted = qRgba(expected[2], expected[1], expected[0], expected[3]);
      }
    }
  EXPECT_GT(compared, 40000);
  EXPECT_EQ(wrong, 0) << "first at " << firstWrong.x() << "," << firstWrong.y() << ": " << std::hex
                      << output.pixel(firstWrong) << " for " << wanted;
  // Beyond the bubble the picture below shows, darkened only by the shadow.
  EXPECT_EQ(output.pixel(region.left() + 2, region.top() + 2), below.pixel(region.left() + 2, region.top() + 2));
  EXPECT_LT(qGray(output.pixel(int(kBubble.center().x()), int(kBubble.bottom()) + 8)),
            qGray(below.pixel(int(kBubble.center().x()), int(kBubble.bottom()) + 8)));
}

// The camera's fill of the bubble (wider than it), and samples of a bubble on the move.
INSTANTIATE_TEST_SUITE_P(
    Samples, MorphCameraKernel,
    testing::Values(CameraCase{"oneSample", {{105.1f, 80.6f, 428.5f, 240.2f}}},
                    CameraCase{"threeSamplesMoving",
                               {{101.3f, 74.2f, 446.9f, 251.3f}, {105.1f, 76.6f, 446.9f, 251.3f},
                                {108.9f, 79.0f, 446.9f, 251.3f}}},
                    CameraCase{"fourSamplesGrowing",
                               {{110.4f, 78.1f, 430.2f, 241.9f}, {107.8f, 76.3f, 435.4f, 244.8f},
                                {105.1f, 74.6f, 440.5f, 247.7f}, {102.5f, 72.8f, 445.7f, 250.6f}}}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace morph_camera_kernel_test
