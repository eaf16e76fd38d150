#pragma once

// What the compositor's drawing files share; not for use outside them.
#include "studio/render/StudioFrameCompositor.h"
#include "studio/render/StudioCameraBubbleScaler.h"
#include "studio/render/StudioKernelPool.h"
#include "studio/render/StudioScreenRenderer.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>

#include <array>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
struct StudioFrameOps;

namespace StudioFrameDrawing {

// A settled bubble's edge, in the pixels of its aligned rectangle: `mask`
// covers the rounded bubble as the anti-aliased fill of its path does, and
// `border` is its outline drawn on nothing. In each row the columns
// [first, end) of `solid` are wholly inside and clear of the outline.
struct BubbleStencil {
  QImage mask;
  QImage border;
  std::vector<std::pair<int, int>> solid;
};
[[nodiscard]] BubbleStencil bubbleStencil(const QRectF &bubble, double cornerRadius, double minDimension);
// `picture`, the camera in the bubble's aligned rectangle, cut to the bubble
// and outlined: the bytes of filling the bubble's path with it and stroking
// the outline over, without rasterising the path again.
[[nodiscard]] QImage stencilled(const QImage &picture, const BubbleStencil &stencil);

}  // namespace StudioFrameDrawing

// What the compositor prepares once for a settled layout.
struct StudioFrameCompositor::LayoutResources {
  RecordingStudioLayout layout;
  // The backdrop with the card's shadow baked in.
  QImage backdrop;
  // The camera bubble's shadow and where it goes; computed once (the outer optional), possibly none.
  std::optional<std::optional<std::pair<QImage, QRectF>>> bubbleShadow;
  // The bubble's picture and the camera picture it was made from.
  std::optional<qint64> bubbleContentSource;
  QImage bubbleContentImage;
  // The camera picture last handed to the bubble scaler: a frame begun before
  // the one showing it is finished finds its picture made by then.
  std::optional<qint64> bubbleScheduledSource;
  // The bubble's edge and outline, made with its first picture.
  std::optional<StudioFrameDrawing::BubbleStencil> bubbleStencil;
  // The renderer of this layout's screen layer and the scaler of its bubble's
  // picture, made at their first use; a refusal is remembered.
  std::unique_ptr<render::StudioScreenRenderer> screenRenderer;
  bool screenRendererRefused = false;
  std::unique_ptr<render::StudioCameraBubbleScaler> bubbleScaler;
  bool bubbleScalerRefused = false;
};

namespace StudioFrameDrawing {

// The soft shadow of `path` alone (its inside is not painted): black at
// `alpha`, blurred as a drawing library with a blur radius `blur` does
// (sigma = blur / 2), moved `offsetDown` pixels down.
void drawShadow(QPainter &painter, const QPainterPath &path, double alpha, double blur, double offsetDown,
                const StudioFrameOps *ops);
// The shadow image of `path` and its top-left corner, for drawing more than once.
[[nodiscard]] std::optional<std::pair<QImage, QPointF>> shadowImage(const QPainterPath &path, double alpha, double blur,
                                                                    double offsetDown, const QRectF &clip,
                                                                    const StudioFrameOps *ops);
// Where and how the cut-out person is drawn: the bubble it grows out of, the
// camera's opacity, how far the cut-out has come (0 bubble … 1 person), the
// canvas's shorter side, the whole camera picture, the part of the canvas it
// covers and the feather of its edges.
struct CutoutPlacement {
  QRectF bubble;
  double cornerRadius = 0;
  double alpha = 1;
  double cutout = 1;
  double minDimension = 0;
  QRectF picture;
  QRect layerRect;
  std::array<float, 4> feather{};
};
// The person cut out of `camera` with `personMatte` (Grayscale8, 255 the
// person), with the shadows and outline of the look, on the processor.
// False when its images cannot be made.
bool drawCutout(QPainter &painter, const QImage &camera, const QImage &personMatte, const CutoutPlacement &placement,
                const StudioFrameOps *ops);
// The rounded sans font of pills and badges at a pixel size, semibold.
[[nodiscard]] QFont pillFont(double pixelSize);

}  // namespace StudioFrameDrawing
