// The motion blur kernel against its definition, written out plainly here:
// each sample read linearly between pixel centres in the kernel's own fixed
// point (down, then across), what lies below where a sample does not reach,
// the samples' mean, and the card's rim over the backdrop. It must give the
// same bytes, whichever of its vector loops runs, on a picture of a recording
// at an odd size, with samples that enlarge, shrink, pan and reach past the edges.
#include "studio/render/StudioRenderKernels.h"

#include "RenderFixtures.h"
#include "RecordedStill.h"
#include "studio/render/StudioKernelPool.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace motion_blur_kernel_test {

using render::StudioVector4;

const QSize kCanvas(701, 397);

int mix(int a, int b, int weight) { return (a * (256 - weight) + b * weight + 128) >> 8; }

QImage reference(const QImage &screen, const QImage &backdrop, const QImage &mask, const std::vector<StudioVector4> &rects) {
  QImage out(backdrop.size(), QImage::Format_ARGB32_Premultiplied);
  const int n = int(rects.size());
  for (int y = 0; y < out.height(); ++y) {
    const uchar *under = backdrop.constScanLine(y);
    const uchar *coverage = mask.constScanLine(y);
    uchar *row = out.scanLine(y);
    for (int x = 0; x < out.width(); ++x) {
      int sum[4] = {0, 0, 0, 0};
      for (const StudioVector4 &rect : rects) {
        const renderfixtures::Tap across = renderfixtures::tap(rect.x, rect.z, screen.width(), x);
        const renderfixtures::Tap down = renderfixtures::tap(rect.y, rect.w, screen.height(), y);
        for (int c = 0; c < 4; ++c) {
          if (!across.covered || !down.covered) {
            sum[c] += under[4 * x + c];
            continue;
          }
          const uchar *top = screen.constScanLine(down.first);
          const uchar *bottom = screen.constScanLine(down.second);
          const int left = mix(top[4 * across.first + c], bottom[4 * across.first + c], down.weight);
          const int right = mix(top[4 * across.second + c], bottom[4 * across.second + c], down.weight);
          sum[c] += mix(left, right, across.weight);
        }
      }
      const int a = coverage[x];
      for (int c = 0; c < 4; ++c) {
        const int mean = (sum[c] + n / 2) / n;
        row[4 * x + c] = uchar((mean * a + under[4 * x + c] * (255 - a) + 127) / 255);
      }
    }
  }
  return out;
}

// A picture of our recorder's recording, mid-motion (the writer keeps even
// sizes), cut to odd sides as a screen picture may be.
QImage recordedPicture() {
  return renderfixtures::recordedStill(QStringLiteral("motion-blur-kernel.mov"), {640, 358}, {1, 2, 637, 355});
}

QImage backdrop() {
  QImage image(kCanvas, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, kCanvas.width(), kCanvas.height());
  gradient.setColorAt(0, QColor(42, 27, 77));
  gradient.setColorAt(1, QColor(190, 120, 60));
  painter.fillRect(image.rect(), gradient);
  return image;
}

// The card, anti-aliased, with a hole that shows the backdrop.
QImage cardMask() {
  QImage mask(kCanvas, QImage::Format_Alpha8);
  mask.fill(0);
  QPainter painter(&mask);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  card.addRoundedRect(QRectF(11.5, 9.25, 677.3, 376.6), 21, 21);
  QPainterPath hole;
  hole.addEllipse(QRectF(300.3, 150.7, 41.2, 33.9));
  painter.fillPath(card.subtracted(hole), Qt::black);
  return mask;
}

// `count` samples from `from` to `to`, evenly.
std::vector<StudioVector4> moving(QRectF from, QRectF to, int count) {
  std::vector<StudioVector4> rects;
  for (int i = 0; i < count; ++i) {
    const double t = count > 1 ? double(i) / (count - 1) : 0;
    const auto at = [t](double a, double b) { return float(a + (b - a) * t); };
    rects.push_back({at(from.x(), to.x()), at(from.y(), to.y()), at(from.width(), to.width()), at(from.height(), to.height())});
  }
  return rects;
}

struct BlurCase {
  const char *name;
  std::vector<StudioVector4> rects;
};

class MotionBlurKernel : public testing::TestWithParam<BlurCase> {};

TEST_P(MotionBlurKernel, GivesTheDefinitionsBytes) {
  const QImage recorded = recordedPicture();
  ASSERT_EQ(recorded.size(), QSize(637, 355));
  const QImage below = backdrop();
  const QImage mask = cardMask();
  const std::vector<StudioVector4> &rects = GetParam().rects;
  render::StudioKernelPool pool;
  const renderfixtures::KernelLoops loops;
  // The recording's flat colours and sharp bar code, and detail in every pixel (a mixing weight wrong anywhere
  // shows), by the AVX2 loops and by those every processor takes.
  for (const bool wide : {true, false})
  for (const QImage &screen : {recorded, renderfixtures::patterned(recorded.size(), 3)}) {
    render::setKernelsUseAvx2(wide);
    SCOPED_TRACE(wide ? "AVX2 loops where the processor has them" : "loops without AVX2");
    QImage actual(kCanvas, QImage::Format_ARGB32_Premultiplied);
    actual.fill(Qt::transparent);
    render::StudioKernels::motionBlur(pool, screen, below, mask, actual, rects.data(), std::uint32_t(rects.size()));
    const QImage expected = reference(screen, below, mask, rects);
    const renderfixtures::Mismatch wrong = renderfixtures::mismatch(actual, expected);
    EXPECT_EQ(wrong.count, 0) << "first at " << wrong.first.x() << "," << wrong.first.y() << ": " << std::hex
                              << actual.pixel(wrong.first) << " for " << expected.pixel(wrong.first);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Samples, MotionBlurKernel,
    testing::Values(
        // At its own size on whole pixels: copied, not mixed.
        BlurCase{"oneSampleAtItsOwnSize", moving(QRectF(30, 20, 637, 355), {}, 1)},
        BlurCase{"oneSampleEnlarged", moving(QRectF(-41.3, -17.6, 812.9, 453.1), {}, 1)},
        // A zoom: every sample a little larger than the last, reaching past the canvas.
        BlurCase{"zoomingInEightSamples",
                 moving(QRectF(12.2, 9.7, 676.4, 377.1), QRectF(-60.8, -31.4, 822.5, 458.6), 8)},
        // Two samples: their mean is a halving, the multiply taken down to a word.
        BlurCase{"panningTwoSamples", moving(QRectF(8.4, 11.9, 650.2, 362.3), QRectF(19.7, 13.2, 650.2, 362.3), 2)},
        BlurCase{"panningThreeSamplesPastTheLeftEdge",
                 moving(QRectF(-5.3, 14.1, 637, 355), QRectF(-20.9, 19.3, 637, 355), 3)},
        // Drawn smaller than the picture: a source column and a half per pixel.
        BlurCase{"shrinkingFourSamples", moving(QRectF(101.6, 60.2, 424.7, 236.3), QRectF(93.1, 55.8, 441.2, 245.5), 4)},
        BlurCase{"twentyFourSamplesBeyondTheCanvas",
                 moving(QRectF(-200.5, -120.25, 1100.3, 613.7), QRectF(-240.7, -141.9, 1181.6, 659.1), 24)}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace motion_blur_kernel_test
