// The final render of a large annotated capture on its full background look,
// and one repaint of the annotation canvas at actual size and at fit.
#include "Engine/AnnoEditor.h"
#include "annotation/AnnotationBackgroundPresetStore.h"
#include "annotation/AnnotationEditorModel.h"
#include "annotation/render/AnnotationRenderer.h"
#include "annotation/render/AnnotationWallpaperPreviewCache.h"
#include "annotation/widgets/AnnotationCanvas.h"
#include "capture/ScreenshotHistoryStore.h"
#include "support/FakeAnnotationModelServices.h"
#include "support/StillsOnlyRecordings.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

namespace {

QImage benchCapture() {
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

QList<Engine::AnnoShape> benchShapes() {
  QList<Engine::AnnoShape> shapes;
  for (int index = 0; index < 20; ++index) {
    const double x = 150.0 + 170 * index, y = 200.0 + 80 * (index % 12);
    if (index % 4 == 3) {
      shapes.append({Engine::AnnoShapeID::make(), x, y, 0, 1,
                     Engine::RedactionProps{Engine::RedactionKind::blur, 220, 90, 0.5}});
    } else if (index % 2) {
      Engine::ArrowProps arrow;
      arrow.start = {0, 0, 1};
      arrow.end = {240, 160, 1};
      arrow.strokeWidth = 8;
      shapes.append({Engine::AnnoShapeID::make(), x, y, 0, 1, arrow});
    } else {
      Engine::GeoProps box;
      box.w = 260;
      box.h = 140;
      box.strokeWidth = 8;
      shapes.append({Engine::AnnoShapeID::make(), x, y, 0, 1, box});
    }
  }
  return shapes;
}

AnnotationBackgroundSettings benchLook() {
  AnnotationBackgroundSettings settings;
  settings.style = AnnotationBackgroundStyle::gradient(AnnotationBackgroundGradient::presets().at(0));
  settings.border.isEnabled = true;
  settings.shadow = 0.6;
  settings.camera.rotationYDegrees = 14;
  settings.camera.tiltXDegrees = -6;
  settings.progressiveBlur.isEnabled = true;
  settings.progressiveBlur.edgeMode = AnnotationProgressiveBlurEdgeMode::clipped;
  return settings;
}

void BM_FinalRender4K(benchmark::State &state) {
  const QImage capture = benchCapture();
  const QList<Engine::AnnoShape> shapes = benchShapes();
  const AnnotationBackgroundSettings look = benchLook();
  for (auto _ : state) {
    auto image = AnnotationRenderer::renderImage(capture, shapes, {}, look);
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(BM_FinalRender4K)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// One canvas on a 4K capture with the same look (without the camera, so the
// engine's surface draws itself as it does while editing).
struct CanvasBench {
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

  CanvasBench() {
    store = std::make_unique<ScreenshotHistoryStore>(folder.filePath(QStringLiteral("Support")), recordings);
    defaults = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("defaults.json")));
    const QString file = folder.filePath(QStringLiteral("capture.png"));
    benchCapture().save(file);
    model = std::make_unique<AnnotationEditorModel>(*store, *defaults, parts.noSavedStyle, parts.rendering,
                                                    parts.sensitiveRegions, parts.wallpaperLeases, parts.keyboard,
                                                    *QThreadPool::globalInstance(),
                                                    AnnotationEditorModel::PictureThreads::asTheyAre);
    model->load(store->importScreenshot(QUrl::fromLocalFile(file), std::nullopt, std::nullopt), {});
    AnnotationBackgroundSettings look = benchLook();
    look.camera = {};
    (void)model->setBackgroundSettings(look);
    model->engine().markUndo();
    for (const Engine::AnnoShape &shape : benchShapes()) model->engine().document().add(shape);
    model->engine().onChange();
    canvas = std::make_unique<AnnotationCanvas>(*model, wallpaperPreviews, previewWorker);
    canvas->resize(1600, 1000);
    canvas->show();
    QCoreApplication::processEvents();
  }
};

void repaintCanvas(benchmark::State &state, bool actualSize) {
  CanvasBench bench;
  if (actualSize)
    bench.model->setZoomPercent(100);
  else
    bench.model->fitCanvas();
  // The previews and blurs the canvas starts finish first, so that only the
  // repaint is measured.
  for (int round = 0; round < 3; ++round) {
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
  }
  QImage target(bench.canvas->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    bench.canvas->render(&target);
    benchmark::DoNotOptimize(target);
  }
}

void BM_CanvasRepaintActualSize(benchmark::State &state) { repaintCanvas(state, true); }
void BM_CanvasRepaintFit(benchmark::State &state) { repaintCanvas(state, false); }
BENCHMARK(BM_CanvasRepaintActualSize)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_CanvasRepaintFit)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
