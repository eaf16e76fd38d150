// Per-frame time of the screen and camera renderers against the export's
// processor drawing at 1080p and 4K (the bubble and the cut-out person), of
// the person matte at 384 rows, and of the camera touch-up that playback and
// the export run on every camera picture.
#include "HeadAsFaceDetector.h"
#include "studio/render/StudioFrameCompositor.h"
#include "studio/render/StudioFrameCompositorParts.h"
#include "studio/render/StudioFrameOpsModule.h"
#include "studio/render/StudioCameraBeautyRenderer.h"
#include "studio/render/StudioCameraMatteGenerator.h"
#include "studio/render/StudioFaceDetector.h"
#include "studio/render/StudioLanczos.h"
#include "studio/render/StudioMorphCameraRenderer.h"
#include "studio/render/StudioRenderOpsModule.h"
#include "studio/render/StudioScreenRenderer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

QImage detailed(QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < size.height(); ++y) {
    auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < size.width(); ++x) row[x] = qRgb(x * 255 / size.width(), y * 255 / size.height(), ((x / 9 + y / 7) % 2) * 200);
  }
  return image;
}

QSize canvasOf(const benchmark::State &state) { return {int(state.range(0)), int(state.range(1))}; }
// The recorded screen: the canvas's size unless the case gives one (a larger screen is shrunk first).
QSize screenOf(const benchmark::State &state) {
  return state.range(3) > 0 ? QSize(int(state.range(3)), int(state.range(4))) : canvasOf(state);
}

// The card of a settled layout: most of the canvas, rounded; the screen recorded at the canvas size.
QRectF cardOf(QSize canvas) {
  return QRectF(canvas.width() * 0.06, canvas.height() * 0.06, canvas.width() * 0.88, canvas.height() * 0.88);
}

std::vector<QRectF> samplesOf(const QRectF &card, int count) {
  std::vector<QRectF> rects;
  for (int k = 0; k < count; ++k) rects.push_back(card.translated(3.0 * k, 1.5 * k));
  return rects;
}

void BM_ScreenRenderer(benchmark::State &state) {
  const QSize canvas = canvasOf(state);
  const QRectF card = cardOf(canvas);
  QImage backdrop(canvas, QImage::Format_ARGB32_Premultiplied);
  backdrop.fill(QColor(40, 60, 90));
  render::StudioKernelPool pool;
  auto renderer = render::StudioScreenRenderer::create(pool, canvas, backdrop, StudioFrameCompositor::roundedPath(card, 24),
                                                       render::studioRenderOps());
  // Two screen pictures in turn, as a recording's frames come: a shrunk copy is not reused.
  const QImage screens[2] = {detailed(screenOf(state)), detailed(screenOf(state))};
  QImage into(canvas, QImage::Format_ARGB32_Premultiplied);
  const auto rects = samplesOf(card, int(state.range(2)));
  int k = 0;
  for (auto _ : state) {
    if (!renderer->submit(screens[k++ % 2], rects, std::nullopt, into)) state.SkipWithError("declined");
    benchmark::DoNotOptimize(into.constBits());
  }
}

void BM_ScreenProcessor(benchmark::State &state) {
  const QSize canvas = canvasOf(state);
  const QRectF card = cardOf(canvas);
  const StudioFrameOps *ops = studioFrameOps();
  QImage backdrop(canvas, QImage::Format_ARGB32_Premultiplied);
  backdrop.fill(QColor(40, 60, 90));
  const QImage screen = detailed(screenOf(state));
  QImage into(canvas, QImage::Format_ARGB32_Premultiplied);
  std::vector<StudioScreenSample> samples;
  for (const QRectF &rect : samplesOf(card, int(state.range(2)))) samples.push_back({rect, card, 24});
  for (auto _ : state) {
    std::memcpy(into.bits(), backdrop.constBits(), std::size_t(into.sizeInBytes()));
    ops->drawScreen(into, screen, samples.data(), int(samples.size()), 1.0);
    benchmark::DoNotOptimize(into.constBits());
  }
}

// The bubble: a fifth of the canvas's width, the camera at 1280 × 720.
QRectF bubbleOf(QSize canvas) {
  const double w = canvas.width() * 0.2;
  return QRectF(canvas.width() * 0.75, canvas.height() * 0.65, w, w * 0.75);
}

// The camera picture (1280 × 720) scaled into a square bubble of `range(0)`
// pixels, a third of its width cut: our Lanczos for the bubble's pixels
// (range(1) 1) or the image module's for the whole picture, placed after.
void BM_BubbleScaling(benchmark::State &state) {
  const render::StudioRenderOps *ops = render::studioRenderOps();
  const QImage camera = detailed({1280, 720});
  const int side = int(state.range(0));
  const QSize scaled(int(std::lround(side * 16.0 / 9)), side);
  const QPoint offset((side - scaled.width()) / 2, 0);
  QImage into(QSize(side, side), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    if (state.range(1)) {
      if (!render::studioLanczosInto(camera, scaled, offset, into)) state.SkipWithError("declined");
    } else {
      const QImage picture = ops->lanczos(camera, scaled);
      into.fill(Qt::transparent);
      QPainter painter(&into);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.drawImage(offset, picture);
    }
    benchmark::DoNotOptimize(into.constBits());
  }
}

void BM_CameraRenderer(benchmark::State &state) {
  const QSize canvas = canvasOf(state);
  const double m = std::min(canvas.width(), canvas.height());
  const QRectF bubble = bubbleOf(canvas);
  render::StudioKernelPool pool;
  auto renderer = render::StudioMorphCameraRenderer::create(pool, render::studioRenderOps());
  // Two camera pictures in turn, as a camera movie's frames come: each is shrunk afresh.
  const QImage cameras[2] = {detailed({1280, 720}), detailed({1280, 720})};
  const QRectF fill = StudioFrameCompositor::cameraFillRect(QSizeF(cameras[0].size()), bubble);
  QImage into(canvas, QImage::Format_ARGB32_Premultiplied);
  into.fill(QColor(40, 60, 90));
  const render::StudioMorphCameraRenderer::Bubble look{bubble, 0.2 * bubble.height(), 1, std::max(0.0018 * m, 1.0), 0.25,
                                                       0.009 * m, 0.022 * m, 0.35};
  int k = 0;
  for (auto _ : state) {
    if (!renderer->render(cameras[k++ % 2], {fill}, look, std::nullopt, into)) state.SkipWithError("declined");
    benchmark::DoNotOptimize(into.constBits());
  }
}

void BM_CameraProcessor(benchmark::State &state) {
  const QSize canvas = canvasOf(state);
  const double m = std::min(canvas.width(), canvas.height());
  const QRectF bubble = bubbleOf(canvas);
  const StudioFrameOps *ops = studioFrameOps();
  const QImage camera = detailed({1280, 720});
  QImage into(canvas, QImage::Format_ARGB32_Premultiplied);
  into.fill(QColor(40, 60, 90));
  const QPainterPath path = StudioFrameCompositor::roundedPath(bubble, 0.2 * bubble.height());
  for (auto _ : state) {
    // The export's drawing of a bubble whose camera picture changed: shadow, picture, outline.
    QPainter painter(&into);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (const auto shadow = StudioFrameDrawing::shadowImage(path, 0.35, 0.022 * m, 0.009 * m, QRectF(into.rect()), ops))
      painter.drawImage(shadow->second, shadow->first);
    const QRect integral = bubble.toAlignedRect();
    const QImage picture = ops->resampled(camera, StudioFrameCompositor::cameraFillRect(QSizeF(camera.size()), bubble), integral);
    QBrush brush(picture);
    brush.setTransform(QTransform::fromTranslate(integral.x(), integral.y()));
    painter.setPen(Qt::NoPen);
    painter.fillPath(path, brush);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.25f), std::max(1.0, m * 0.0018)));
    painter.drawPath(path);
    painter.end();
    benchmark::DoNotOptimize(into.constBits());
  }
}

// A person on a plain wall, 1280 × 720, and its matte.
QImage personPicture(int shift) {
  QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
  frame.fill(QColor(70, 120, 190));
  QPainter painter(&frame);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(225, 170, 140));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QPointF(640 + shift, 260), 100, 128);
  painter.drawRoundedRect(QRectF(410 + shift, 420, 460, 320), 80, 80);
  return frame;
}

render::StudioCameraMatteRef personMatte() {
  auto generator = render::StudioCameraMatteGenerator::create(render::studioRenderOps(), nullptr);
  const auto mask = generator ? generator->mask(personPicture(0), 0) : std::nullopt;
  return mask ? generator->matte(*mask, 1280.0 / 720) : nullptr;
}

// The cut-out bubble: the settled cut-out look's bubble, larger than the picture-in-picture one.
QRectF cutoutBubbleOf(QSize canvas) {
  const double h = canvas.height() * 0.4;
  return QRectF(canvas.width() * 0.7, canvas.height() * 0.55, h * 16 / 9, h);
}

void BM_CutoutRenderer(benchmark::State &state) {
  const QSize canvas = canvasOf(state);
  const double m = std::min(canvas.width(), canvas.height());
  const QRectF bubble = cutoutBubbleOf(canvas);
  render::StudioKernelPool pool;
  auto renderer = render::StudioMorphCameraRenderer::create(pool, render::studioRenderOps());
  const render::StudioCameraMatteRef matte = personMatte();
  if (!renderer || !matte) {
    state.SkipWithError("no renderer or no matte");
    return;
  }
  const QImage cameras[2] = {personPicture(0), personPicture(6)};
  const QRectF picture = StudioFrameCompositor::cameraFillRect(QSizeF(cameras[0].size()), bubble);
  const render::StudioMorphCameraRenderer::Bubble look{bubble, 0.2 * bubble.height(), 1, std::max(0.0018 * m, 1.0), 0,
                                                       0.009 * m, 0.022 * m, 0};
  const render::StudioMorphCameraRenderer::Cutout person{matte, 1, render::StudioCutoutStyle::feather(picture, QSizeF(canvas)),
                                                         picture, 0.32};
  QImage into(canvas, QImage::Format_ARGB32_Premultiplied);
  into.fill(QColor(40, 60, 90));
  int k = 0;
  for (auto _ : state) {
    if (!renderer->render(cameras[k++ % 2], {picture}, look, person, into)) state.SkipWithError("declined");
    benchmark::DoNotOptimize(into.constBits());
  }
}

void BM_CutoutProcessor(benchmark::State &state) {
  const QSize canvas = canvasOf(state);
  const double m = std::min(canvas.width(), canvas.height());
  const QRectF bubble = cutoutBubbleOf(canvas);
  const render::StudioCameraMatteRef matte = personMatte();
  if (!matte) {
    state.SkipWithError("no matte");
    return;
  }
  const QImage cameras[2] = {personPicture(0), personPicture(6)};
  const QRectF picture = StudioFrameCompositor::cameraFillRect(QSizeF(cameras[0].size()), bubble);
  const StudioFrameDrawing::CutoutPlacement placement{bubble, 0.2 * bubble.height(), 1, 1, m, picture,
                                                      picture.toAlignedRect().intersected(QRect(QPoint(), canvas)),
                                                      render::StudioCutoutStyle::feather(picture, QSizeF(canvas))};
  QImage into(canvas, QImage::Format_ARGB32_Premultiplied);
  into.fill(QColor(40, 60, 90));
  int k = 0;
  for (auto _ : state) {
    QPainter painter(&into);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (!StudioFrameDrawing::drawCutout(painter, cameras[k++ % 2], matte->matte, placement, studioFrameOps()))
      state.SkipWithError("not drawn");
    painter.end();
    benchmark::DoNotOptimize(into.constBits());
  }
}

long residentKilobytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The face model's users (framing, touch-up, mattes, export) as six detectors
// alive at once, against one detector alone: the time to make them and the
// memory they hold. Shared, six cost about what one does (six_over_one near 1).
void BM_FaceModelSixUsers(benchmark::State &state) {
  const render::StudioRenderOps *ops = render::studioRenderOps();
  double oneMs = 0, sixMs = 0, oneKb = 0, sixKb = 0;
  for (auto _ : state) {
    const long before = residentKilobytes();
    QElapsedTimer clock;
    clock.start();
    {
      auto one = render::makeStudioFaceDetector(ops, render::StudioFaceModelLoading::now);
      if (!one) {
        state.SkipWithError("no face model");
        return;
      }
      oneMs += double(clock.nsecsElapsed()) / 1e6;
      oneKb += double(residentKilobytes() - before);
    }
    const long between = residentKilobytes();
    clock.restart();
    std::vector<std::unique_ptr<render::StudioFaceDetector>> six;
    for (int k = 0; k < 6; ++k) six.push_back(render::makeStudioFaceDetector(ops, render::StudioFaceModelLoading::now));
    sixMs += double(clock.nsecsElapsed()) / 1e6;
    sixKb += double(residentKilobytes() - between);
  }
  const double n = double(state.iterations());
  state.counters["one_ms"] = oneMs / n;
  state.counters["six_ms"] = sixMs / n;
  state.counters["six_over_one"] = oneMs > 0 ? sixMs / oneMs : 0;
  state.counters["one_MB"] = oneKb / n / 1024;
  state.counters["six_MB"] = sixKb / n / 1024;
}

// The camera touch-up of a 1280 × 720 picture without a face, searching for
// faces in every frame (the export) or every third (playback): the search at
// 360 rows is the cost (the model is read before timing).
void BM_PreviewTouchUp(benchmark::State &state) {
  const render::StudioRenderOps *ops = render::studioRenderOps();
  auto detector = render::makeStudioFaceDetector(ops, render::StudioFaceModelLoading::now);
  if (!detector) {
    state.SkipWithError("no face model");
    return;
  }
  render::StudioCameraBeautyRenderer renderer(std::move(detector), ops, int(state.range(0)));
  const QImage frame = personPicture(0);
  double time = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(renderer.apply({0.5, 0.5}, frame, time).constBits());
    time += 1.0 / 30;
  }
}

// The same with a face: masks at 360 rows, blurred and scaled up, and the touch-up kernel (without the search).
void BM_PreviewTouchUpWithFace(benchmark::State &state) {
  const render::StudioRenderOps *ops = render::studioRenderOps();
  render::StudioCameraBeautyRenderer renderer(std::make_unique<HeadAsFaceDetector>(), ops);
  const QImage frame = personPicture(0);
  double time = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(renderer.apply({0.5, 0.5}, frame, time).constBits());
    time += 1.0 / 30;
  }
}

// One generator per thread, as each client has its own.
void BM_MatteGenerator384(benchmark::State &state) {
  auto generator = render::StudioCameraMatteGenerator::create(render::studioRenderOps(), nullptr);
  QImage frame(683, 384, QImage::Format_ARGB32_Premultiplied);
  frame.fill(QColor(70, 120, 190));
  {
    QPainter painter(&frame);
    painter.setBrush(QColor(225, 170, 140));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(341, 140), 55, 70);
    painter.drawRoundedRect(QRectF(220, 225, 240, 170), 40, 40);
  }
  double time = 0;
  for (auto _ : state) {
    const auto mask = generator->mask(frame, time);
    time += 1.0 / 30;
    if (!mask) {
      state.SkipWithError("no mask");
      break;
    }
    benchmark::DoNotOptimize(generator->matte(*mask, 683.0 / 384));
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

// Canvas width and height, samples, and the screen's size when it differs from the canvas.
void screenCases(benchmark::internal::Benchmark *cases) {
  cases->Args({1920, 1080, 1, 0, 0})
      ->Args({1920, 1080, 8, 0, 0})
      ->Args({3840, 2160, 1, 0, 0})
      ->Args({3840, 2160, 8, 0, 0})
      ->Args({1920, 1080, 1, 3840, 2160})
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}
BENCHMARK(BM_ScreenRenderer)->Apply(screenCases);
BENCHMARK(BM_ScreenProcessor)->Apply(screenCases);
BENCHMARK(BM_BubbleScaling)->Args({400, 1})->Args({400, 0})->Args({720, 1})->Args({720, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CameraRenderer)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CameraProcessor)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CutoutRenderer)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CutoutProcessor)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewTouchUp)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FaceModelSixUsers)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewTouchUpWithFace)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MatteGenerator384)->Unit(benchmark::kMillisecond)->UseRealTime()->Threads(1)->Threads(4);

int main(int argc, char **argv) {
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
