// The morphing card's kernel over a backdrop that already holds the card's
// shadow must give the bytes it gives when it works the shadow out itself:
// outside the card, on its anti-aliased rim and under a fading card.
#include "studio/render/StudioRenderKernels.h"

#include "RecordedStill.h"
#include "RenderFixtures.h"
#include "studio/render/StudioKernelPool.h"

#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace morph_screen_kernel_test {

using render::StudioVector4;

const QSize kCanvas(703, 401);

QImage backdrop() {
  QImage image(kCanvas, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, kCanvas.width(), kCanvas.height());
  gradient.setColorAt(0, QColor(210, 215, 230));
  gradient.setColorAt(1, QColor(60, 90, 140));
  painter.fillRect(image.rect(), gradient);
  return image;
}

struct MorphCase {
  const char *name;
  StudioVector4 card;
  float radius;
  float opacity;
  std::vector<StudioVector4> samples;
};

class MorphScreenKernel : public testing::TestWithParam<MorphCase> {};

TEST_P(MorphScreenKernel, ABackdropHoldingTheShadowGivesTheSameBytes) {
  const MorphCase &c = GetParam();
  // A picture of our recorder's recording at an odd size.
  const QImage screen =
      renderfixtures::recordedStill(QStringLiteral("morph-screen-kernel.mov"), {640, 358}, {1, 1, 637, 355});
  const QImage below = backdrop();
  // Offset, sigma, reach and alpha as the export gives a card's shadow.
  const StudioVector4 parameters[3] = {c.card, {c.radius, c.opacity, 0, 0}, {9.5f, 13.25f, 27.8f, 0.41f}};
  render::StudioKernelPool pool;
  const renderfixtures::KernelLoops loops;
  for (const bool wide : {true, false}) {
    render::setKernelsUseAvx2(wide);
    SCOPED_TRACE(wide ? "AVX2 loops where the processor has them" : "loops without AVX2");
    QImage shadowed(kCanvas, QImage::Format_ARGB32_Premultiplied);
    render::StudioKernels::morphScreen(pool, screen, below, shadowed, nullptr, 0, parameters, nullptr);
    ASSERT_NE(shadowed, below) << "the card casts a shadow";
    QImage worked(kCanvas, QImage::Format_ARGB32_Premultiplied);
    render::StudioKernels::morphScreen(pool, screen, below, worked, c.samples.data(), std::uint32_t(c.samples.size()),
                                       parameters, nullptr);
    QImage copied(kCanvas, QImage::Format_ARGB32_Premultiplied);
    render::StudioKernels::morphScreen(pool, screen, below, copied, c.samples.data(), std::uint32_t(c.samples.size()),
                                       parameters, &shadowed);
    ASSERT_NE(worked, shadowed) << "the card is drawn";
    const renderfixtures::Mismatch wrong = renderfixtures::mismatch(copied, worked);
    EXPECT_EQ(wrong.count, 0) << "first at " << wrong.first.x() << "," << wrong.first.y() << ": " << std::hex
                              << copied.pixel(wrong.first) << " for " << worked.pixel(wrong.first);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cards, MorphScreenKernel,
    testing::Values(
        MorphCase{"opaqueStill", {40.3f, 31.7f, 611.2f, 340.6f}, 22.5f, 1, {{40.3f, 31.7f, 611.2f, 340.6f}}},
        MorphCase{"opaqueZoomingFiveSamples",
                  {40.3f, 31.7f, 611.2f, 340.6f},
                  22.5f,
                  1,
                  {{20.1f, 20.4f, 660.5f, 368.1f},
                   {10.2f, 14.8f, 684.3f, 381.4f},
                   {0.4f, 9.1f, 708.2f, 394.7f},
                   {-9.5f, 3.5f, 732.0f, 408.0f},
                   {-19.3f, -2.2f, 755.9f, 421.3f}}},
        // A fading card: the shadow shows through the picture.
        MorphCase{"fadingPanningThreeSamples",
                  {60.5f, 45.25f, 580.0f, 320.5f},
                  30,
                  0.6f,
                  {{60.5f, 45.25f, 580.0f, 320.5f}, {64.5f, 46.25f, 580.0f, 320.5f}, {68.5f, 47.25f, 580.0f, 320.5f}}},
        // The card past the canvas's right and lower edges, square.
        MorphCase{"squarePastTheEdges", {150.5f, 120.5f, 620.0f, 345.0f}, 0, 1, {{150.5f, 120.5f, 620.0f, 345.0f}}}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace morph_screen_kernel_test
