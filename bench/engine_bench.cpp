// Speed of the annotation engine's hot paths: what runs on every pointer
// sample and every redraw of the canvas.
#include "Engine/AnnoEditor.h"
#include "Engine/AnnoShapeDrawing.h"
#include "Engine/AnnoShapeRenderer.h"
#include "Engine/StrokePipeline.h"
#include "Engine/TextMeasure.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace Engine;

namespace {

QList<Vec> wavyStroke(int count) {
  QList<Vec> points;
  for (int i = 0; i < count; ++i) points.append(Vec{i * 1.5, std::sin(i * 0.05) * 80, 0.5});
  return points;
}

AnnoShape inkShape(int index, int points) {
  DrawProps props;
  props.points = wavyStroke(points);
  props.isComplete = true;
  props.strokeWidth = 6;
  return {AnnoShapeID::make(), 20.0 * (index % 20), 40.0 * (index / 20), 0, 1, props};
}

AnnoShape boxShape(int index) {
  GeoProps props;
  props.w = 60;
  props.h = 40;
  props.dash = index % 2 ? DashStyle::dashed : DashStyle::draw;
  return {AnnoShapeID::make(), 70.0 * (index % 25), 50.0 * (index / 25), 0, 1, props};
}

}  // namespace

// The outline of one freehand stroke, rebuilt on every pointer sample while it is drawn.
static void BM_InkOutline(benchmark::State &state) {
  DrawProps props;
  props.points = wavyStroke(int(state.range(0)));
  props.strokeWidth = 8;
  for (auto _ : state) benchmark::DoNotOptimize(AnnoShapeRenderer::drawElements(props));
}
BENCHMARK(BM_InkOutline)->Arg(200)->Arg(2000)->Arg(20000);

// The pipeline alone, fresh for every stroke (its arrays allocated each time).
static void BM_StrokePipelineFresh(benchmark::State &state) {
  const QList<Vec> points = wavyStroke(int(state.range(0)));
  const StrokeOptions options = FreehandSettings::outline(8, true);
  for (auto _ : state) {
    StrokePipeline pipeline;
    pipeline.ingest(std::span<const Vec>(points.constData(), std::size_t(points.size())), options);
    pipeline.computeRadii(options);
    benchmark::DoNotOptimize(pipeline.pointCount);
  }
}
BENCHMARK(BM_StrokePipelineFresh)->Arg(2000);

// The hit test of a pointer over a document with cached outlines.
static void BM_HitTest(benchmark::State &state) {
  AnnoEditor editor;
  editor.viewport = {QRectF(0, 0, 2000, 2000), QSizeF(2000, 2000)};
  for (int i = 0; i < state.range(0); ++i) editor.document().add(i % 2 ? boxShape(i) : inkShape(i, 300));
  double x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(editor.hitShape({std::fmod(x, 1700), 900}));
    x += 13;
  }
}
BENCHMARK(BM_HitTest)->Arg(50)->Arg(500);

// A drag sample: one shape moved and its caches dropped.
static void BM_TranslateSample(benchmark::State &state) {
  AnnoEditor editor;
  editor.viewport = {QRectF(0, 0, 2000, 2000), QSizeF(2000, 2000)};
  for (int i = 0; i < 300; ++i) editor.document().add(boxShape(i));
  editor.setTool(AnnotationTool::select);
  const AnnoShape first = editor.document().shapes().front();
  editor.pointerDown(PointerInfo::atView({first.x + 1, first.y + 20}, editor.viewport));
  double dx = 0;
  for (auto _ : state) {
    editor.pointerMove(PointerInfo::atView({first.x + 1 + std::fmod(dx, 50), first.y + 20}, editor.viewport));
    dx += 1;
  }
  editor.pointerUp(PointerInfo::atView({first.x + 1, first.y + 20}, editor.viewport));
}
BENCHMARK(BM_TranslateSample);

// Measuring a text whose style is new (a cache miss), as on every keystroke.
static void BM_TextMeasureMiss(benchmark::State &state) {
  TextProps props;
  props.text = QStringLiteral("A line of annotation text that a user typed");
  int counter = 0;
  for (auto _ : state) {
    props.w = 100 + (counter++ % 100000);
    props.autoSize = false;
    benchmark::DoNotOptimize(TextMeasure::measure(props));
  }
}
BENCHMARK(BM_TextMeasureMiss);

// A full redraw of a document with warm render caches.
static void BM_DrawDocument(benchmark::State &state) {
  AnnoDocument document;
  for (int i = 0; i < 200; ++i) document.add(i % 4 ? boxShape(i) : inkShape(i, 400));
  QImage image(1800, 1200, QImage::Format_ARGB32_Premultiplied);
  AnnoShapeDrawing::Target target;
  target.pageSize = image.size();
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    AnnoShapeDrawing::draw(document, painter, target);
  }
}
BENCHMARK(BM_DrawDocument);

// Recording an undo step of a document with much ink.
static void BM_MarkUndo(benchmark::State &state) {
  AnnoEditor editor;
  for (int i = 0; i < 200; ++i) editor.document().add(inkShape(i, 1000));
  for (auto _ : state) {
    editor.markUndo();
    editor.document().update(editor.document().shapes().front().id, [](AnnoShape &s) { s.x += 1; });
  }
}
BENCHMARK(BM_MarkUndo);

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
