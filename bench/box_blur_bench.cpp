// The box blur at the sizes its callers ask for: a kit shadow's mask, a
// transition's picture, the mascot's first shadow (nothing cached yet), a
// captured window's shadow and the Studio canvas's card shadow.
#include "mascot/widgets/PoboSurface.h"
#include "platform/BoxBlur.h"
#include "ui/Drawing.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

namespace {

QImage filled(QSize size, QImage::Format format, QRect inside) {
  QImage image(size, format);
  image.fill(Qt::transparent);
  QPainter(&image).fillRect(inside, Qt::red);
  return image;
}

void blurOnce(benchmark::State &state, const QImage &picture, int reach, BoxBlur::Rounding rounding) {
  for (auto _ : state) {
    QImage image = picture;
    BoxBlur::blur(image, reach, rounding);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * picture.width() * picture.height());
}

void BM_KitShadowMask(benchmark::State &state) {
  blurOnce(state, filled({400, 160}, QImage::Format_Alpha8, {40, 40, 320, 80}), 5, BoxBlur::Rounding::down);
}
BENCHMARK(BM_KitShadowMask);

void BM_TransitionPicture(benchmark::State &state) {
  blurOnce(state, filled({600, 400}, QImage::Format_ARGB32_Premultiplied, {60, 60, 480, 280}), 6,
           BoxBlur::Rounding::nearest);
}
BENCHMARK(BM_TransitionPicture);

// A picture without a band of equal rows or columns (a photograph), whose
// blur pays for the look for bands and gains nothing.
void BM_TransitionPhotograph(benchmark::State &state) {
  QImage photograph(600, 400, QImage::Format_ARGB32_Premultiplied);
  unsigned seed = 11;
  for (int y = 0; y < photograph.height(); ++y)
    for (int x = 0; x < photograph.width(); ++x) {
      seed = seed * 1103515245 + 12345;
      const int alpha = 128 + int((seed >> 16) % 128);
      photograph.setPixel(x, y, qRgba(alpha / 2, alpha, alpha / 3, alpha));
    }
  blurOnce(state, photograph, 6, BoxBlur::Rounding::nearest);
}
BENCHMARK(BM_TransitionPhotograph);

void BM_CapturedWindowShadow(benchmark::State &state) {
  blurOnce(state, filled({1364, 884}, QImage::Format_Alpha8, {42, 42, 1280, 800}), 14, BoxBlur::Rounding::down);
}
BENCHMARK(BM_CapturedWindowShadow);

// Every round a pill of another width, so that the mascot's shadow cache never answers.
void BM_MascotShadowUncached(benchmark::State &state) {
  QImage canvas(QSize(560, 240), QImage::Format_ARGB32_Premultiplied);
  canvas.setDevicePixelRatio(2);
  int width = 100;
  for (auto _ : state) {
    QPainterPath pill;
    pill.addRoundedRect(QRectF(20, 20, width, 40), 20, 20);
    width = width == 200 ? 100 : width + 1;
    QPainter painter(&canvas);
    PoboSurface::paintShadow(painter, pill, 4, QPointF(0, 2), QColor(0, 0, 0, 70));
  }
}
BENCHMARK(BM_MascotShadowUncached);

// The shadow under the Studio's card on a 1280×720 canvas, as the first paint
// of a recording draws it; every round another card width, so nothing is cached.
void BM_StudioCardShadowUncached(benchmark::State &state) {
  QImage canvas(QSize(1280, 720), QImage::Format_ARGB32_Premultiplied);
  int width = 1000;
  for (auto _ : state) {
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    Drawing::shadow(painter, Drawing::continuousRoundedRect(QRectF(140, 80, width, 560), 14), QColor(0, 0, 0, 110),
                    0.045 * 720 * 0.8, QPointF(0, 0.016 * 720 * 0.8));
    width = width == 1040 ? 1000 : width + 1;
  }
}
BENCHMARK(BM_StudioCardShadowUncached);

}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
