#pragma once

#include "annotation/AnnotationBackgroundSettings.h"
#include "annotation/AnnotationCanvasViewport.h"
#include "annotation/render/AnnotationBackgroundLayout.h"
#include "annotation/render/AnnotationCameraGeometry.h"
#include "annotation/render/AnnotationScreenshotFrameGeometry.h"

#include <QSize>
#include <QSizeF>

// What the canvas shows on one pass, worked out from the model's values and
// the view's size: where the canvas, card and screenshot lie in view points,
// the camera the stage uses, and the width previews are rendered at. Pure
// values; the canvas recomputes them on every paint.
struct AnnotationCanvasStage {
  struct Inputs {
    QSize imageSize;
    AnnotationBackgroundSettings settings;
    bool isCropping = false;
    bool isEditingText = false;
    AnnotationCanvasViewport viewport;
    QSizeF viewSize;
    double displayScale = 1;
  };

  AnnotationBackgroundLayout layout;
  AnnotationCanvasViewport viewport;  // the model's, configured for this view
  AnnotationBackgroundDisplayLayout display;
  QRectF imageFrame;
  QRectF boundaryFrame;
  QRectF canvasFrame;
  AnnotationScreenshotFrameGeometry screenshotGeometry{QRectF(), QRectF(), AnnotationBackgroundSettings()};
  // The stored camera, or the neutral one while cropping or editing text.
  AnnotationCameraSettings stageCamera;
  AnnotationCameraProjection projection{QRectF(), AnnotationCameraQuad()};
  bool cameraHasEffect = false;
  bool sceneBlurActive = false;
  bool clipsForegroundToCanvas = false;
  double contentPixelWidth = 1;

  [[nodiscard]] static AnnotationCanvasStage make(const Inputs &inputs);
  // The viewport layout the canvas measures for a view (insets grow while cropping).
  [[nodiscard]] static AnnotationCanvasViewport::Layout viewportLayout(const Inputs &inputs, const QSizeF &canvasSize);
  // The pixel width previews are made at: the shown width of the screenshot
  // times the display scale and the camera's magnification (1 … 3), within a
  // budget of 12 million pixels for the whole canvas.
  [[nodiscard]] static double previewPixelWidth(const AnnotationCameraQuad &quad, const QSizeF &viewSize,
                                                const QRectF &canvasFrame, const QRectF &imageFrame,
                                                double displayScale);
  // A view point mapped back into the unprojected canvas.
  [[nodiscard]] QPointF unprojected(QPointF viewPoint) const { return projection.inverse.map(viewPoint); }
};
