// The annotation canvas with the scene blur on a 4K capture at fit: one
// repaint while a selected shape is dragged (the blurred scene is kept and the
// shapes draw over it) against a change with nothing selected, from its
// repaint (the scene painted, its blur asked of the preview worker) until its
// blur is made and drawn.
#include "Engine/AnnoEditor.h"
#include "annotation/AnnotationBackgroundPresetStore.h"
#include "annotation/AnnotationEditorModel.h"
#include "annotation/render/AnnotationWallpaperPreviewCache.h"
#include "annotation/widgets/AnnotationCanvas.h"
#include "capture/ScreenshotHistoryStore.h"
#include "support/FakeAnnotationModelServices.h"
#include "support/StillsOnlyRecordings.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

namespace {

QImage blurBenchCapture() {
  QImage image(3840, 2160, QImage::Format_RGB32);
  QPainter painter(&image);
  for (int band = 0; band < 24; ++band)
    painter.fillRect(QRect(0, band * 90, 3840, 90), QColor::fromHsv(band * 15, 120, 220));
  painter.setPen(Qt::black);
  painter.setFont(QFont(QStringLiteral("Sans"), 28));
  for (int line = 0; line < 40; ++line)
    painter.drawText(QPoint(80, 60 + line * 52), QStringLiteral("Line %1 of a document under annotation").arg(line));
  return image;
}

struct SceneBlurCanvas {
  QTemporaryDir folder;
  testsupport::StillsOnlyRecordings recordings;
  // The application's renderer, recogniser, wallpaper leases and keyboard, no saved style.
  testsupport::StandardAnnotationModelParts parts;
  std::unique_ptr<ScreenshotHistoryStore> store;
  std::unique_ptr<UserDefaults> defaults;
  std::unique_ptr<AnnotationEditorModel> model;
  AnnotationWallpaperPreviewCache wallpaperPreviews;
  AnnotationProgressiveBlurPreviewWorker previewWorker;
  std::unique_ptr<AnnotationCanvas> canvas;
  QList<Engine::AnnoShapeID> shapes;

  SceneBlurCanvas() {
    store = std::make_unique<ScreenshotHistoryStore>(folder.filePath(QStringLiteral("Support")), recordings);
    defaults = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("defaults.json")));
    const QString file = folder.filePath(QStringLiteral("capture.png"));
    blurBenchCapture().save(file);
    model = std::make_unique<AnnotationEditorModel>(*store, *defaults, parts.noSavedStyle, parts.rendering,
                                                    parts.sensitiveRegions, parts.wallpaperLeases, parts.keyboard,
                                                    *QThreadPool::globalInstance(),
                                                    AnnotationEditorModel::PictureThreads::asTheyAre);
    model->load(store->importScreenshot(QUrl::fromLocalFile(file), std::nullopt, std::nullopt), {});
    AnnotationBackgroundSettings look;
    look.style = AnnotationBackgroundStyle::gradient(AnnotationBackgroundGradient::presets().at(0));
    look.shadow = 0.6;
    look.progressiveBlur.isEnabled = true;
    look.progressiveBlur.edgeMode = AnnotationProgressiveBlurEdgeMode::bleed;
    (void)model->setBackgroundSettings(look);
    model->engine().markUndo();
    for (int index = 0; index < 12; ++index) {
      Engine::GeoProps box;
      box.w = 260;
      box.h = 140;
      box.strokeWidth = 8;
      const Engine::AnnoShape shape{Engine::AnnoShapeID::make(), 150.0 + 280 * index, 300.0 + 120 * (index % 10), 0,
                                    1, box};
      shapes.append(shape.id);
      model->engine().document().add(shape);
    }
    model->engine().onChange();
    canvas = std::make_unique<AnnotationCanvas>(*model, wallpaperPreviews, previewWorker);
    canvas->resize(1600, 1000);
    canvas->show();
    model->fitCanvas();
    settle();
  }
  static void settle() {
    for (int round = 0; round < 3; ++round) {
      QThreadPool::globalInstance()->waitForDone();
      QCoreApplication::processEvents();
    }
  }
};

void BM_SceneBlurDragRepaint(benchmark::State &state) {
  SceneBlurCanvas bench;
  Engine::AnnoEditor &engine = bench.model->engine();
  engine.setSelectedIds({bench.shapes.first()});
  engine.onChange();
  QImage target(bench.canvas->size(), QImage::Format_ARGB32_Premultiplied);
  // The blur of the scene under the shapes, made once before the drag.
  bench.canvas->render(&target);
  while (bench.canvas->isBlurringScene()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  double step = 0;
  for (auto _ : state) {
    step += 4;
    engine.document().update(bench.shapes.first(), [step](Engine::AnnoShape &shape) { shape.x = 150 + step; });
    engine.onChange();
    bench.canvas->render(&target);
    benchmark::DoNotOptimize(target);
  }
}
BENCHMARK(BM_SceneBlurDragRepaint)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_SceneBlurLiveStackRepaint(benchmark::State &state) {
  SceneBlurCanvas bench;
  Engine::AnnoEditor &engine = bench.model->engine();
  engine.setSelectedIds({});
  engine.onChange();
  QImage target(bench.canvas->size(), QImage::Format_ARGB32_Premultiplied);
  double step = 0;
  for (auto _ : state) {
    // A change of a shape withdraws the settled scene: the live stack draws.
    step += 4;
    engine.document().update(bench.shapes.first(), [step](Engine::AnnoShape &shape) { shape.x = 150 + step; });
    engine.onChange();
    bench.canvas->render(&target);
    while (bench.canvas->isBlurringScene()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    bench.canvas->render(&target);
    benchmark::DoNotOptimize(target);
  }
}
BENCHMARK(BM_SceneBlurLiveStackRepaint)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
