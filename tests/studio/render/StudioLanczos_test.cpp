// The bubble's own Lanczos scaling against the image module's (the one the
// bubble used before): a camera picture scaled and placed as the bubble
// scaler places it, on a recording's picture and on one with detail in every
// pixel, at odd sizes, shrinking and enlarging, cut at every edge.
#include "studio/render/StudioLanczos.h"

#include "RecordedStill.h"
#include "RenderFixtures.h"
#include "studio/render/StudioRenderOpsModule.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <iostream>

namespace lanczos_test {

// The picture the module's scaler gives, placed with its top-left pixel at `offset`.
QImage placedByTheModule(const render::StudioRenderOps &ops, const QImage &source, QSize scaledSize, QPoint offset,
                         QSize size) {
  QImage out(size, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(offset, ops.lanczos(source, scaledSize));
  return out;
}

// A camera-sized picture of our recorder's recording, cut to odd sides.
QImage recordedCamera() {
  return renderfixtures::recordedStill(QStringLiteral("lanczos-camera.mov"), {1282, 722}, {0, 1, 1281, 721});
}

struct ScaleCase {
  const char *name;
  QSize source;
  QSize scaled;
  QPoint offset;
  QSize output;
};

class BubbleLanczos : public testing::TestWithParam<ScaleCase> {};

TEST_P(BubbleLanczos, LooksAsTheModulesScaling) {
  const render::StudioRenderOps *ops = render::studioRenderOps();
  ASSERT_NE(ops, nullptr);
  const ScaleCase &c = GetParam();
  const QImage recorded = recordedCamera();
  ASSERT_EQ(recorded.size(), QSize(1281, 721));
  const renderfixtures::KernelLoops loops;
  for (const bool wide : {true, false})
  for (const QImage &full : {recorded, renderfixtures::patterned(recorded.size(), 5)}) {
    render::setKernelsUseAvx2(wide);
    SCOPED_TRACE(wide ? "AVX2 loops where the processor has them" : "loops without AVX2");
    const QImage source = full.scaled(c.source);
    QImage actual(c.output, QImage::Format_ARGB32_Premultiplied);
    ASSERT_TRUE(render::studioLanczosInto(source, c.scaled, c.offset, actual));
    const QImage expected = placedByTheModule(*ops, source, c.scaled, c.offset, c.output);
    const auto d = renderfixtures::difference(actual, expected, 1);
    std::cout << c.name << ": mean " << d.mean << ", over 1: " << d.badShare << ", largest " << d.largest << "\n";
    // The same filter in the same fixed point (here the same bytes): at most a step of rounding, rarely.
    EXPECT_LE(d.largest, 1);
    EXPECT_LE(d.mean, 0.01);
    // Beyond the scaled picture the output is transparent.
    if (c.offset.x() > 0) {
      EXPECT_EQ(actual.pixel(c.offset.x() - 1, c.output.height() / 2), 0u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BubbleLanczos,
    testing::Values(
        // A 16:9 camera into a square bubble: the left and right of the picture fall outside.
        ScaleCase{"cameraIntoASquareBubble", {1281, 721}, {711, 400}, {-155, 0}, {400, 400}},
        ScaleCase{"oddSizesCutAtEveryEdge", {1281, 721}, {517, 291}, {-113, -7}, {289, 279}},
        ScaleCase{"placedInsideTheOutput", {1281, 721}, {397, 223}, {5, 3}, {409, 231}},
        ScaleCase{"enlarged", {321, 181}, {601, 339}, {-131, 0}, {339, 339}},
        ScaleCase{"atItsOwnSize", {641, 361}, {641, 361}, {-151, 3}, {361, 361}},
        ScaleCase{"justAboveAQuarter", {1281, 721}, {321, 181}, {-70, 0}, {181, 181}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BubbleLanczos, LeavesAQuarterOrLessToTheModule) {
  const QImage source = renderfixtures::patterned({1281, 721});
  QImage into(QSize(100, 100), QImage::Format_ARGB32_Premultiplied);
  into.fill(qRgb(1, 2, 3));
  EXPECT_FALSE(render::studioLanczosInto(source, {320, 180}, {}, into));
  EXPECT_FALSE(render::studioLanczosInto(source.convertToFormat(QImage::Format_RGB888), {700, 400}, {}, into));
  EXPECT_EQ(into.pixel(50, 50), qRgb(1, 2, 3));
}

}  // namespace lanczos_test
