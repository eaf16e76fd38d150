// The camera touch-up the preview runs on each new camera picture of a
// 1280 × 720, 30 frames a second camera: the whole touch-up (face masks,
// their blur and scaling, the kernel) with the face found at once, and the
// kernel alone. Each case prints its share of the camera's frame time
// (of_camera_frame: under 1 keeps up with the camera).
// Usage: camera_touchup_bench [--benchmark_filter=...]
#include "HeadAsFaceDetector.h"
#include "studio/render/StudioCameraBeautyRenderer.h"
#include "studio/render/StudioKernelPool.h"
#include "studio/render/StudioRenderKernels.h"
#include "studio/render/StudioRenderOpsModule.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr double kCameraFrameMs = 1000.0 / 30;

// A head and shoulders over a plain wall, with the fine grain of skin and of a camera's noise.
QImage personPicture(int shift) {
  QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
  frame.fill(QColor(70, 120, 190));
  {
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(225, 170, 140));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(640 + shift, 260), 100, 128);
    painter.drawRoundedRect(QRectF(410 + shift, 420, 460, 320), 80, 80);
    painter.setBrush(QColor(60, 40, 40));
    painter.drawEllipse(QPointF(600 + shift, 230), 14, 8);
    painter.drawEllipse(QPointF(680 + shift, 230), 14, 8);
  }
  std::mt19937 noise(7 + unsigned(shift));
  std::uniform_int_distribution<int> grain(-9, 9);
  for (int y = 0; y < frame.height(); ++y) {
    uchar *row = frame.scanLine(y);
    for (int x = 0; x < frame.width() * 4; x += 4) {
      const int d = grain(noise);
      for (int c = 0; c < 3; ++c) row[x + c] = uchar(std::clamp(row[x + c] + d, 0, 255));
    }
  }
  return frame;
}

void report(benchmark::State &state, double milliseconds) {
  const double each = milliseconds / double(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["ms_per_picture"] = each;
  state.counters["of_camera_frame"] = each / kCameraFrameMs;
}

// Skin smoothing and face light at the given strengths (percent), searching
// for the face in every third picture as the preview does.
void BM_TouchUpWithFace(benchmark::State &state) {
  const render::StudioRenderOps *ops = render::studioRenderOps();
  render::StudioCameraBeautyRenderer renderer(std::make_unique<HeadAsFaceDetector>(), ops, 3);
  const render::StudioCameraBeauty beauty{double(state.range(0)) / 100, double(state.range(1)) / 100};
  const QImage pictures[2] = {personPicture(0), personPicture(3)};
  double time = 0;
  int k = 0;
  QElapsedTimer clock;
  clock.start();
  for (auto _ : state) {
    benchmark::DoNotOptimize(renderer.apply(beauty, pictures[k++ % 2], time).constBits());
    time += 1.0 / 30;
  }
  report(state, double(clock.nsecsElapsed()) / 1e6);
}

// The kernel alone over the masks of the same face.
void BM_TouchUpKernel(benchmark::State &state) {
  const render::StudioRenderOps *ops = render::studioRenderOps();
  const QImage picture = personPicture(0);
  render::StudioFaceTracker tracker(std::make_unique<HeadAsFaceDetector>());
  const std::vector<render::StudioFaceShape> faces = tracker.detect(picture);
  if (faces.empty()) {
    state.SkipWithError("no face");
    return;
  }
  const render::StudioFaceShape &face = faces.front();
  const auto masks = render::StudioCameraBeautyRenderer::masks(faces, picture.size(), ops);
  if (!masks) {
    state.SkipWithError("no masks");
    return;
  }
  const render::StudioTouchUpArguments arguments =
      render::StudioCameraBeautyRenderer::arguments({0.5, 0.5}, face.box.width() * picture.width());
  render::StudioFaceTouchUpParameters parameters;
  parameters.step = float(arguments.step);
  parameters.rangeSigma = float(arguments.rangeSigma);
  parameters.smoothing = float(arguments.smoothing);
  parameters.grain = float(arguments.grain);
  parameters.light = float(arguments.light);
  QImage output(picture.size(), QImage::Format_ARGB32_Premultiplied);
  render::StudioKernelPool pool;
  QElapsedTimer clock;
  clock.start();
  for (auto _ : state) {
    render::StudioKernels::faceTouchUp(pool, picture, masks->first, masks->second, output, parameters);
    benchmark::DoNotOptimize(output.constBits());
  }
  report(state, double(clock.nsecsElapsed()) / 1e6);
}

// The face masks alone: painted at 360 rows, blurred, scaled to the picture.
void BM_TouchUpMasks(benchmark::State &state) {
  const render::StudioRenderOps *ops = render::studioRenderOps();
  render::StudioFaceTracker tracker(std::make_unique<HeadAsFaceDetector>());
  const std::vector<render::StudioFaceShape> faces = tracker.detect(personPicture(0));
  QElapsedTimer clock;
  clock.start();
  for (auto _ : state) benchmark::DoNotOptimize(render::StudioCameraBeautyRenderer::masks(faces, QSize(1280, 720), ops));
  report(state, double(clock.nsecsElapsed()) / 1e6);
}

// Finding and following the face (with the stand-in detector, so what is left is the tracker's own work).
void BM_TouchUpTracking(benchmark::State &state) {
  render::StudioFaceTracker tracker(std::make_unique<HeadAsFaceDetector>());
  const QImage picture = personPicture(0);
  double time = 0;
  QElapsedTimer clock;
  clock.start();
  for (auto _ : state) {
    benchmark::DoNotOptimize(tracker.faces(picture, time));
    time += 1.0 / 30;
  }
  report(state, double(clock.nsecsElapsed()) / 1e6);
}

}  // namespace

BENCHMARK(BM_TouchUpMasks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TouchUpTracking)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TouchUpWithFace)->Args({50, 50})->Args({100, 100})->Args({0, 80})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TouchUpKernel)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
