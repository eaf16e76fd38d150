#include "AnnotationCanvasStage.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

AnnotationCanvasViewport::Layout AnnotationCanvasStage::viewportLayout(const Inputs &inputs, const QSizeF &canvasSize) {
  const double extra = inputs.isCropping ? 26 : 0;
  AnnotationCanvasViewport::Layout layout;
  layout.canvasSize = canvasSize;
  layout.viewportSize = inputs.viewSize;
  layout.displayScale = inputs.displayScale;
  layout.fitInsets = QSizeF(34 + extra, 20 + extra);
  layout.bottomReserve = 60;
  layout.topReserve = 52;
  return layout;
}

double AnnotationCanvasStage::previewPixelWidth(const AnnotationCameraQuad &quad, const QSizeF &viewSize,
                                                const QRectF &canvasFrame, const QRectF &imageFrame,
                                                double displayScale) {
  const double top = QLineF(quad.topLeft, quad.topRight).length();
  const double bottom = QLineF(quad.bottomLeft, quad.bottomRight).length();
  const double left = QLineF(quad.topLeft, quad.bottomLeft).length();
  const double right = QLineF(quad.topRight, quad.bottomRight).length();
  double horizontal = std::max(top, bottom);
  if (viewSize.width() > 1) horizontal /= viewSize.width();
  double vertical = std::max(left, right);
  if (viewSize.height() > 1) vertical /= viewSize.height();
  const double magnification = std::clamp(std::max(horizontal, vertical), 1.0, 3.0);
  const double scale = displayScale * magnification;
  const double budget =
      std::min(1.0, std::sqrt(12'000'000.0 / std::max(1.0, canvasFrame.width() * canvasFrame.height() * scale * scale)));
  return std::max(1.0, std::round(imageFrame.width() * scale * budget));
}

AnnotationCanvasStage AnnotationCanvasStage::make(const Inputs &inputs) {
  AnnotationCanvasStage stage;
  const AnnotationBackgroundSettings &settings = inputs.settings;
  stage.layout = AnnotationBackgroundLayout::make(QSizeF(inputs.imageSize), settings);
  stage.viewport = inputs.viewport;
  stage.viewport.configure(viewportLayout(inputs, stage.layout.canvasSize));
  if (stage.viewport.layout)
    stage.display = stage.layout.scaled(QRectF(stage.viewport.origin, stage.layout.canvasSize * stage.viewport.scale));
  else
    stage.display = {QRectF(), QRectF(), QRectF(), 1};
  stage.imageFrame = stage.display.imageFrame;
  stage.canvasFrame = stage.display.canvasFrame;
  stage.boundaryFrame = settings.usesCanvasLayout() ? stage.canvasFrame : stage.imageFrame;
  stage.screenshotGeometry = AnnotationScreenshotFrameGeometry(stage.imageFrame, stage.display.cardFrame, settings);

  const bool neutral = inputs.isCropping || inputs.isEditingText;
  stage.stageCamera = neutral ? AnnotationCameraSettings() : settings.camera;
  stage.projection = AnnotationCameraGeometry::projection(QRectF(QPointF(0, 0), inputs.viewSize), stage.imageFrame,
                                                          stage.canvasFrame.size(), stage.stageCamera);
  stage.cameraHasEffect = stage.stageCamera.hasEffect();
  const auto &blur = settings.progressiveBlur;
  stage.sceneBlurActive = blur.isEnabled && blur.strength > 0.01 &&
                          blur.edgeMode == AnnotationProgressiveBlurEdgeMode::bleed && !neutral;
  stage.clipsForegroundToCanvas = stage.sceneBlurActive || stage.cameraHasEffect;
  stage.contentPixelWidth = previewPixelWidth(stage.projection.quad, inputs.viewSize, stage.canvasFrame,
                                              stage.imageFrame, inputs.displayScale);
  return stage;
}
