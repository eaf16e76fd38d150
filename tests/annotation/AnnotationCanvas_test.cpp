#include "annotation/widgets/AnnotationCanvas.h"

#include "AnnotationBuilders.h"
#include "ModelFixture.h"
#include "annotation/render/AnnotationRenderer.h"
#include "annotation/render/AnnotationWallpaperPreviewCache.h"
#include "annotation/widgets/AnnotationCropOverlay.h"
#include "Engine/widgets/AnnoCanvasView.h"
#include "Engine/widgets/AnnoTextEditorOverlay.h"
#include "support/ReferenceImage.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QTest>
#include <QWheelEvent>

namespace {

using namespace annotationtest;

// Pixels of two images that differ by more than `tolerance` in a channel.
int differingPixels(const QImage &a, const QImage &b, int tolerance) {
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  const QImage left = a.convertToFormat(QImage::Format_ARGB32);
  const QImage right = b.convertToFormat(QImage::Format_ARGB32);
  int count = 0;
  for (int y = 0; y < left.height(); ++y)
    for (int x = 0; x < left.width(); ++x) {
      const QRgb p = left.pixel(x, y), q = right.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
          std::abs(qBlue(p) - qBlue(q)) > tolerance || std::abs(qAlpha(p) - qAlpha(q)) > tolerance)
        ++count;
    }
  return count;
}

}  // namespace

class CanvasStage : public ModelFixture {
protected:
  void SetUp() override {
    ModelFixture::SetUp();
    capture = importCapture(quadrants(300, 200));
    loadNow(capture);
    ASSERT_FALSE(model->previewImage().isNull());
    canvas = std::make_unique<AnnotationCanvas>(*model, wallpaperPreviews, previewWorker, [this] { ++interactions; });
    canvas->resize(740, 652);
    canvas->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    canvas.reset();
    ModelFixture::TearDown();
  }
  AnnotationBackgroundSettings look() const {
    AnnotationBackgroundSettings settings;
    settings.style = AnnotationBackgroundStyle::gradient(AnnotationBackgroundGradient::presets().at(3));
    settings.padding = 0.1;
    settings.shadow = 0.5;
    settings.cornerRadius = 0.05;
    return settings;
  }
  // The look with the scene blur on and no sharp focus, so every edge blurs.
  AnnotationBackgroundSettings unfocusedBlurLook() const {
    AnnotationBackgroundSettings settings = look();
    settings.progressiveBlur.isEnabled = true;
    settings.progressiveBlur.focusSize = 0;
    return settings;
  }
  void addShape(const Engine::AnnoShape &shape) {
    model->engine().markUndo();
    model->engine().document().add(shape);
    model->engine().onChange();
  }
  // The canvas once the blur of its scene that a paint asked for is made.
  QImage blurredGrab() {
    (void)canvas->grab();
    EXPECT_TRUE(testsupport::waitUntil([&] { return !canvas->isBlurringScene(); }, 10000));
    return canvas->grab().toImage();
  }
  void drag(QPointF from, QPointF to) {
    QTest::mousePress(canvas.get(), Qt::LeftButton, {}, from.toPoint());
    QTest::mouseMove(canvas.get(), ((from + to) / 2).toPoint());
    QTest::mouseMove(canvas.get(), to.toPoint());
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, {}, to.toPoint());
  }

  QUrl capture;
  AnnotationWallpaperPreviewCache wallpaperPreviews;
  AnnotationProgressiveBlurPreviewWorker previewWorker;
  std::unique_ptr<AnnotationCanvas> canvas;
  int interactions = 0;
};

TEST_F(CanvasStage, PictureAtActualSizeEqualsTheFinalRender) {
  ASSERT_TRUE(model->setBackgroundSettings(look()).ok());
  addShape(rectangle("box", 40, 30, 100, 60, true));
  addShape(arrow("pointer", 160, 150, {100, -90, 1}));
  model->engine().setSelectedIds({});
  model->setZoomPercent(100);
  QCoreApplication::processEvents();
  const AnnotationCanvasStage stage = canvas->stage();
  ASSERT_EQ(stage.canvasFrame, QRectF(200, 202, 340, 240));
  const QImage picture = canvas->grab().toImage().copy(stage.canvasFrame.toRect());
  const auto rendered = AnnotationRenderer::renderImage(quadrants(300, 200), model->engine().document().shapes(),
                                                        model->engine().document().bindings(), look());
  ASSERT_TRUE(rendered.ok());
  EXPECT_LE(differingPixels(picture, rendered.value(), 8), picture.width() * picture.height() / 100);
}

TEST_F(CanvasStage, PictureBelowActualSizeEqualsTheReducedFinalRender) {
  // Fine lines: a reduction made for another size shows in them.
  QImage lines(300, 200, QImage::Format_RGB32);
  lines.fill(Qt::white);
  for (int x = 0; x < lines.width(); x += 5)
    for (int y = 0; y < lines.height(); ++y) lines.setPixel(x, y, qRgb(0, 0, 0));
  loadNow(importCapture(lines));
  ASSERT_TRUE(model->setBackgroundSettings(look()).ok());
  addShape(rectangle("box", 40, 30, 100, 60, true));
  model->engine().setSelectedIds({});
  const auto rendered = AnnotationRenderer::renderImage(lines, model->engine().document().shapes(),
                                                        model->engine().document().bindings(), look());
  ASSERT_TRUE(rendered.ok());
  for (const int percent : {50, 70}) {
    model->setZoomPercent(percent);
    QCoreApplication::processEvents();
    const QRect frame = canvas->stage().canvasFrame.toRect();
    ASSERT_LT(frame.width(), rendered.value().width()) << percent;
    // Twice, so that the second picture comes from the kept reduction.
    for (int paint = 0; paint < 2; ++paint) {
      const QImage picture = canvas->grab().toImage().copy(frame);
      const QImage expected = rendered.value().scaled(frame.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      EXPECT_LE(differingPixels(picture, expected, 24), picture.width() * picture.height() / 50) << percent;
    }
  }
}

TEST_F(CanvasStage, DrawingThroughTheCameraLandsWhereThePointerWas) {
  AnnotationBackgroundSettings settings = look();
  settings.camera.rotationYDegrees = 20;
  settings.camera.tiltXDegrees = -8;
  ASSERT_TRUE(model->setBackgroundSettings(settings).ok());
  model->selectTool(Engine::AnnotationTool::rectangle);
  QCoreApplication::processEvents();
  const AnnotationCanvasStage stage = canvas->stage();
  ASSERT_TRUE(stage.cameraHasEffect);
  const double scale = stage.imageFrame.width() / 300;
  const auto pagePoint = [&](QPointF page) {
    return stage.projection.forward.map(stage.imageFrame.topLeft() + page * scale);
  };
  drag(pagePoint({60, 50}), pagePoint({200, 150}));
  const auto shapes = model->engine().document().shapes();
  ASSERT_EQ(shapes.size(), 1);
  EXPECT_NEAR(shapes.first().x, 60, 2);
  EXPECT_NEAR(shapes.first().y, 50, 2);
  EXPECT_EQ(interactions, 1);

  model->engine().setSelectedIds({});
  model->engine().onChange();
  EXPECT_TRUE(testsupport::matchesReference(canvas->grab().toImage(), QStringLiteral("annotation/canvas_camera_stage"),
                                            {.channelTolerance = 3, .maxBadPixels = 200}));

  // A drag that starts off the canvas leaves no trace.
  drag(QPointF(5, 5), pagePoint({100, 100}));
  EXPECT_EQ(model->engine().document().shapes().size(), 1);
  EXPECT_EQ(interactions, 1);
}

TEST_F(CanvasStage, TextTypedAfterAClickLandsInTheDocumentWhereItWasClicked) {
  model->selectTool(Engine::AnnotationTool::text);
  QCoreApplication::processEvents();
  const AnnotationCanvasStage stage = canvas->stage();
  const double scale = stage.imageFrame.width() / 300;
  const QPointF click = stage.imageFrame.topLeft() + QPointF(80, 60) * scale;
  QTest::mouseClick(canvas.get(), Qt::LeftButton, {}, click.toPoint());
  const std::optional<Engine::AnnoShapeID> editing = model->engine().editingTextId();
  ASSERT_TRUE(editing);
  Engine::AnnoTextEditorOverlay *overlay = nullptr;
  for (QGraphicsItem *item : canvas->findChild<Engine::AnnoCanvasView *>()->scene()->items())
    if (auto *found = dynamic_cast<Engine::AnnoTextEditorOverlay *>(item)) overlay = found;
  ASSERT_NE(overlay, nullptr);
  // The live editor starts at the clicked point, at the display size of the text.
  const QRectF shown = overlay->sceneBoundingRect();
  EXPECT_NEAR(shown.left(), click.x(), 2);
  EXPECT_NEAR(shown.center().y(), click.y(), shown.height() / 2);
  EXPECT_GT(overlay->document()->defaultFont().pointSizeF(), 14);

  overlay->setFocus();
  QTest::keyClicks(canvas->findChild<Engine::AnnoCanvasView *>(), QStringLiteral("Due"));
  const Engine::AnnoShape *text = model->engine().document().shape(*editing);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->as<Engine::TextProps>()->text, QStringLiteral("Due"));
}

TEST_F(CanvasStage, CursorFollowsToolShapeAndCrop) {
  addShape(rectangle("box", 40, 30, 100, 60, true));
  model->engine().setSelectedIds({});
  QCoreApplication::processEvents();
  const AnnotationCanvasStage stage = canvas->stage();
  const double scale = stage.imageFrame.width() / 300;
  const QPoint overShape = (stage.imageFrame.topLeft() + QPointF(90, 60) * scale).toPoint();
  const QPoint empty = (stage.imageFrame.topLeft() + QPointF(250, 170) * scale).toPoint();
  model->selectTool(Engine::AnnotationTool::select);
  QTest::mouseMove(canvas.get(), overShape);
  EXPECT_EQ(canvas->currentCursor(), AnnotationCanvas::Cursor::openHand);
  QTest::mouseMove(canvas.get(), empty);
  EXPECT_EQ(canvas->currentCursor(), AnnotationCanvas::Cursor::arrow);
  // A tool chosen while the pointer rests switches the cursor at once.
  model->selectTool(Engine::AnnotationTool::ellipse);
  EXPECT_EQ(canvas->currentCursor(), AnnotationCanvas::Cursor::placement);
  model->beginCropping();
  model->selectTool(Engine::AnnotationTool::select);
  model->selectTool(Engine::AnnotationTool::ellipse);
  EXPECT_EQ(canvas->currentCursor(), AnnotationCanvas::Cursor::arrow);
}

TEST_F(CanvasStage, HidingMidDragEndsTheShapeAtItsLastPoint) {
  model->selectTool(Engine::AnnotationTool::rectangle);
  const AnnotationCanvasStage stage = canvas->stage();
  const QPointF start = stage.imageFrame.topLeft() + QPointF(20, 20);
  QTest::mousePress(canvas.get(), Qt::LeftButton, {}, start.toPoint());
  QTest::mouseMove(canvas.get(), (start + QPointF(120, 80)).toPoint());
  ASSERT_TRUE(canvas->hasActiveInteraction());
  canvas->hide();
  EXPECT_FALSE(canvas->hasActiveInteraction());
  EXPECT_TRUE(std::holds_alternative<Engine::Interaction::Idle>(model->engine().interaction()));
  EXPECT_EQ(model->engine().document().shapes().size(), 1);
}

TEST_F(CanvasStage, WheelPansAndCtrlWheelZoomsAroundThePointer) {
  const double fitted = model->canvasViewport().scale;
  const QPointF pointer = canvas->stage().imageFrame.center();
  QWheelEvent zoom(pointer, canvas->mapToGlobal(pointer), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas.get(), &zoom);
  EXPECT_GT(model->canvasViewport().scale, fitted);
  for (int step = 0; step < 10; ++step) QApplication::sendEvent(canvas.get(), &zoom);
  const QPointF origin = model->canvasViewport().origin;
  QWheelEvent pan(pointer, canvas->mapToGlobal(pointer), QPoint(), QPoint(-120, -120), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas.get(), &pan);
  EXPECT_NE(model->canvasViewport().origin, origin);
}

TEST_F(CanvasStage, SceneSettlesOnlyWhileNothingIsSelected) {
  AnnotationBackgroundSettings settings = look();
  settings.progressiveBlur.isEnabled = true;
  ASSERT_TRUE(model->setBackgroundSettings(settings).ok());
  addShape(rectangle("box", 40, 30, 100, 60, true));
  model->engine().setSelectedIds({});
  model->engine().onChange();
  ASSERT_TRUE(testsupport::waitUntil([&] { return canvas->settledScene().has_value(); }, 10000));
  EXPECT_FALSE(canvas->settledScene()->image.isNull());
  model->engine().setSelectedIds({sid("box")});
  model->engine().onChange();
  EXPECT_FALSE(canvas->settledScene().has_value());
}

// Once the settled scene covers the canvas no other blur is kept: a selection
// then shows it, not the scene unblurred, until the blur under the shapes is made.
TEST_F(CanvasStage, ASelectionAfterTheSceneSettledShowsItsBlurUntilItsOwnIsMade) {
  AnnotationBackgroundSettings settings = unfocusedBlurLook();
  ASSERT_TRUE(model->setBackgroundSettings(settings).ok());
  addShape(rectangle("box", 120, 85, 40, 30, true));
  model->engine().setSelectedIds({});
  model->engine().onChange();
  ASSERT_TRUE(testsupport::waitUntil([&] { return canvas->settledSceneOpacity() == 1.0; }, 10000));
  const QImage settled = canvas->grab().toImage();
  ASSERT_TRUE(canvas->keptLiveBlur().isNull());
  const QRectF image = canvas->stage().imageFrame;
  const QPoint farCorner = (image.topLeft() + QPointF(3, 3)).toPoint();

  model->engine().setSelectedIds({sid("box")});
  model->engine().onChange();
  const QImage meanwhile = canvas->grab().toImage();
  ASSERT_FALSE(canvas->settledScene().has_value());
  EXPECT_TRUE(canvas->isBlurringScene());
  EXPECT_EQ(meanwhile.pixelColor(farCorner), settled.pixelColor(farCorner));
  const QImage made = blurredGrab();
  EXPECT_FALSE(canvas->keptSceneBlur().isNull());
  // The blur under the shapes, made coarser, differs a little from the settled one.
  const QColor a = made.pixelColor(farCorner), b = settled.pixelColor(farCorner);
  EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 24);
}

TEST_F(CanvasStage, SettledSceneFadesInOverTheLiveBlur) {
  AnnotationBackgroundSettings settings = look();
  settings.progressiveBlur.isEnabled = true;
  ASSERT_TRUE(model->setBackgroundSettings(settings).ok());
  // A paint asks for the live blur before the settled scene's pause ends.
  (void)canvas->grab();
  ASSERT_TRUE(canvas->isBlurringScene());
  ASSERT_TRUE(testsupport::waitUntil([&] { return canvas->settledScene().has_value(); }, 10000));
  EXPECT_LT(canvas->settledSceneOpacity(), 1.0);
  (void)canvas->grab();
  EXPECT_FALSE(canvas->keptLiveBlur().isNull()) << "the fade draws over the live blur, kept between its frames";
  EXPECT_TRUE(testsupport::waitUntil([&] { return canvas->settledSceneOpacity() == 1.0; }, 3000));
  (void)canvas->grab();
  EXPECT_TRUE(canvas->keptLiveBlur().isNull()) << "the settled scene covers it";
}

// Strong blurs make their copies smaller and draw them back up: the copies
// still cover the whole image, on every side.
TEST_F(CanvasStage, LiveSceneBlurKeepsTheFocusSharpAndBlursAwayFromIt) {
  for (const double strength : {18.0, 60.0, 140.0}) {
    SCOPED_TRACE(strength);
    AnnotationBackgroundSettings settings = look();
    ASSERT_TRUE(model->setBackgroundSettings(settings).ok());
    const QImage sharp = canvas->grab().toImage();
    settings.progressiveBlur.isEnabled = true;
    settings.progressiveBlur.focusSize = 0;
    settings.progressiveBlur.strength = strength;
    ASSERT_TRUE(model->setBackgroundSettings(settings).ok());
    // A selection keeps the scene from settling, so the live stack shows.
    addShape(rectangle("box", 40, 30, 100, 60, true));
    model->engine().setSelectedIds({sid("box")});
    model->engine().onChange();
    const QRectF image = canvas->stage().imageFrame;
    const QImage blurred = blurredGrab();
    ASSERT_FALSE(canvas->settledScene().has_value());
    // The quadrants meet at the image's centre (the focus) and along its middle
    // lines: crisp at the centre, smeared where the middle lines meet the edges.
    const auto colourAt = [](const QImage &picture, QPointF point) { return picture.pixelColor(point.toPoint()); };
    const QPointF nearCentre = image.center() + QPointF(2, 2);
    EXPECT_EQ(colourAt(blurred, nearCentre), colourAt(sharp, nearCentre));
    for (const QPointF farEdge : {QPointF(image.center().x() + 1, image.top() + 3),
                                  QPointF(image.center().x() + 1, image.bottom() - 3),
                                  QPointF(image.left() + 3, image.center().y() + 1),
                                  QPointF(image.right() - 3, image.center().y() + 1)})
      EXPECT_NE(colourAt(blurred, farEdge), colourAt(sharp, farEdge)) << farEdge.x() << "," << farEdge.y();
    model->engine().document().deleteShapes({sid("box")});
    model->engine().setSelectedIds({});
    model->engine().onChange();
  }
}

TEST_F(CanvasStage, SelectedShapesDrawSharpOverASceneBlurKeptWhileTheyMove) {
  AnnotationBackgroundSettings settings = unfocusedBlurLook();
  ASSERT_TRUE(model->setBackgroundSettings(settings).ok());
  // A solid box at the top edge, where the blur is strongest.
  addShape(rectangle("box", 20, 4, 120, 40, true));
  model->engine().setSelectedIds({sid("box")});
  model->engine().onChange();
  const QImage first = blurredGrab();
  const qint64 kept = canvas->keptSceneBlur().cacheKey();
  ASSERT_FALSE(canvas->keptSceneBlur().isNull());
  const QRectF image = canvas->stage().imageFrame;
  const double scale = image.width() / 300;
  const auto at = [&](double x, double y) { return image.topLeft() + QPointF(x, y) * scale; };
  // The box's inside next to its edge keeps the box's own colour.
  const QColor inside = first.pixelColor(at(60, 24).toPoint());
  EXPECT_EQ(first.pixelColor(at(30, 14).toPoint()), inside);

  // Moving the box repaints over the same blurred scene, and the box is sharp where it went.
  model->engine().document().update(sid("box"), [](Engine::AnnoShape &shape) { shape.y = 120; });
  model->engine().onChange();
  const QImage moved = canvas->grab().toImage();
  EXPECT_EQ(canvas->keptSceneBlur().cacheKey(), kept);
  EXPECT_EQ(moved.pixelColor(at(30, 130).toPoint()), inside);
  EXPECT_NE(moved.pixelColor(at(60, 24).toPoint()), inside);

  // A change of the look makes the blur again; a cleared selection lets it go.
  settings.progressiveBlur.strength = 30;
  ASSERT_TRUE(model->setBackgroundSettings(settings).ok());
  (void)blurredGrab();
  EXPECT_NE(canvas->keptSceneBlur().cacheKey(), kept);
  model->engine().setSelectedIds({});
  model->engine().onChange();
  (void)blurredGrab();
  EXPECT_TRUE(canvas->keptSceneBlur().isNull());
}

TEST_F(CanvasStage, TheLiveSceneBlurIsMadeOncePerChangeOfTheSceneOrItsShapes) {
  AnnotationBackgroundSettings settings = unfocusedBlurLook();
  ASSERT_TRUE(model->setBackgroundSettings(settings).ok());
  addShape(rectangle("box", 20, 4, 60, 30, true));
  model->engine().onChange();
  const QImage first = blurredGrab();
  ASSERT_FALSE(canvas->settledScene().has_value());
  const qint64 kept = canvas->keptLiveBlur().cacheKey();
  ASSERT_FALSE(canvas->keptLiveBlur().isNull());
  // A repaint of the same scene (the settled one fading in, a neighbour's update) reuses it.
  const QImage again = canvas->grab().toImage();
  EXPECT_EQ(canvas->keptLiveBlur().cacheKey(), kept);
  EXPECT_EQ(again, first);

  // The box moved into the sharp focus at the centre: the paint asks for a
  // blur, and until it is made the last one shows, never the scene unblurred.
  const QPointF centre = canvas->stage().imageFrame.center();
  model->engine().document().update(sid("box"), [](Engine::AnnoShape &shape) {
    shape.x = 120;
    shape.y = 85;
  });
  model->engine().onChange();
  const QImage meanwhile = canvas->grab().toImage();
  EXPECT_TRUE(canvas->isBlurringScene()) << "the blur is made off the GUI thread";
  EXPECT_EQ(meanwhile, first);
  const QImage moved = blurredGrab();
  EXPECT_NE(canvas->keptLiveBlur().cacheKey(), kept);
  EXPECT_NE(moved.pixelColor(centre.toPoint()), first.pixelColor(centre.toPoint()));

  // A selection draws the shapes sharp over a blur of its own.
  model->engine().setSelectedIds({sid("box")});
  model->engine().onChange();
  (void)blurredGrab();
  EXPECT_TRUE(canvas->keptLiveBlur().isNull());
}

TEST_F(CanvasStage, ClippedBlurSwapsInABlurredScreenshot) {
  AnnotationBackgroundSettings settings = look();
  settings.progressiveBlur.isEnabled = true;
  settings.progressiveBlur.edgeMode = AnnotationProgressiveBlurEdgeMode::clipped;
  ASSERT_TRUE(model->setBackgroundSettings(settings).ok());
  ASSERT_TRUE(testsupport::waitUntil([&] { return !canvas->progressivelyBlurredImage().isNull(); }, 10000));
  EXPECT_LE(canvas->progressivelyBlurredImage().width(), int(canvas->stage().contentPixelWidth));
  settings.progressiveBlur.strength = 0.01;
  ASSERT_TRUE(model->setBackgroundSettings(settings).ok());
  EXPECT_TRUE(canvas->progressivelyBlurredImage().isNull());
}

TEST_F(CanvasStage, CropOverlayOffersGripsAndMovesWithinTheImage) {
  model->beginCropping();
  QCoreApplication::processEvents();
  canvas->repaint();
  auto *overlay = canvas->findChild<AnnotationCropOverlay *>();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->isVisible());
  EXPECT_EQ(overlay->visibleHandles().size(), 8);
  model->setCropAspect(CropAspectRatio::square);
  EXPECT_EQ(overlay->visibleHandles().size(), 4);
  model->setCropAspect(CropAspectRatio::freeform);
  model->setCropRect(QRectF(0.5, 0.5, 0.5, 0.5));
  const QRectF crop = overlay->cropViewRect();
  const QRectF image = canvas->stage().imageFrame;
  const QPoint inside = crop.center().toPoint();
  QTest::mousePress(overlay, Qt::LeftButton, {}, inside);
  QTest::mouseMove(overlay, inside - QPoint(int(image.width()) + 50, 0));
  QTest::mouseRelease(overlay, Qt::LeftButton, {}, inside - QPoint(int(image.width()) + 50, 0));
  EXPECT_DOUBLE_EQ(model->cropRect().x(), 0);
  EXPECT_DOUBLE_EQ(model->cropRect().width(), 0.5);
}

TEST(CanvasStagePreviewWidth, BudgetsTheWholeCanvasToTwelveMillionPixels) {
  const QRectF view(0, 0, 3000, 2000);
  const AnnotationCameraQuad flat{{0, 0}, {3000, 0}, {3000, 2000}, {0, 2000}};
  EXPECT_NEAR(AnnotationCanvasStage::previewPixelWidth(flat, view.size(), view, QRectF(0, 0, 2800, 1800), 2), 3960, 1);
  const AnnotationCameraQuad wide{{-750, 0}, {3750, 0}, {3750, 2000}, {-750, 2000}};
  EXPECT_NEAR(AnnotationCanvasStage::previewPixelWidth(wide, view.size(), QRectF(0, 0, 100, 100),
                                                       QRectF(0, 0, 100, 100), 1),
              150, 1e-9);
}
