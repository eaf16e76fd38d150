#include "AnnotationCanvasViewport.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace {

bool isUsable(double value) { return std::isfinite(value) && value > 0; }

QPointF centre(QSizeF size) { return {size.width() / 2, size.height() / 2}; }

}  // namespace

double AnnotationCanvasViewport::Layout::band() const {
  const double band = viewportSize.height() - topReserve - bottomReserve;
  return std::isnan(band) ? 1 : std::max(band, 1.0);
}

double AnnotationCanvasViewport::Layout::fitScale() const {
  const double availableWidth = std::max(viewportSize.width() - 2 * fitInsets.width(), 1.0);
  const double availableHeight = std::max(band() - 2 * fitInsets.height(), 1.0);
  const double fitted = std::min({maximumScale(), availableWidth / canvasSize.width(), availableHeight / canvasSize.height()});
  // A canvas smaller than the window is not blown up to a blurred 251 %: it
  // opens at a whole number of screen pixels per canvas pixel (100 %, 200 %...).
  const double pixelScale = 1.0 / displayScale;
  if (fitted <= pixelScale) return fitted;
  return std::floor(fitted * displayScale + 1e-9) / displayScale;
}

void AnnotationCanvasViewport::configure(const Layout &newLayout) {
  if (!isUsable(newLayout.canvasSize.width()) || !isUsable(newLayout.canvasSize.height()) ||
      !isUsable(newLayout.viewportSize.width()) || !isUsable(newLayout.viewportSize.height()) ||
      !isUsable(newLayout.displayScale))
    return;
  if (layout && *layout == newLayout) return;
  std::optional<QPointF> relativeCentre;
  if (layout) {
    const QPointF canvasPoint = (centre(layout->viewportSize) - origin) / scale;
    relativeCentre =
        QPointF(canvasPoint.x() / layout->canvasSize.width(), canvasPoint.y() / layout->canvasSize.height());
  }
  layout = newLayout;
  pinch.reset();
  if (!relativeCentre || isFitting) {
    fit();
    return;
  }
  scale = std::min(newLayout.maximumScale(), scale);
  const QPointF canvasPoint(relativeCentre->x() * newLayout.canvasSize.width(),
                            relativeCentre->y() * newLayout.canvasSize.height());
  origin = centre(newLayout.viewportSize) - scale * canvasPoint;
  constrainToCanvasEdges();
}

void AnnotationCanvasViewport::fit() {
  pinch.reset();
  isFitting = true;
  if (!layout) return;
  scale = layout->fitScale();
  origin = QPointF((layout->viewportSize.width() - layout->canvasSize.width() * scale) / 2,
                   layout->topReserve + (layout->band() - layout->canvasSize.height() * scale) / 2);
  // At a whole multiple the canvas's pixels fall on the screen's: sharp.
  const double ratio = layout->displayScale;
  const double pixels = scale * ratio;
  if (pixels >= 1.0 - 1e-9 && std::abs(pixels - std::round(pixels)) < 1e-9)
    origin = QPointF(std::round(origin.x() * ratio), std::round(origin.y() * ratio)) / ratio;
}

void AnnotationCanvasViewport::zoom(double requestedScale, std::optional<QPointF> anchor) {
  if (!layout || !isUsable(requestedScale)) return;
  pinch.reset();
  const double newScale = requestedScale > scale ? std::max(scale, std::min(layout->maximumScale(), requestedScale))
                                                 : std::min(scale, std::max(layout->minimumScale(), requestedScale));
  if (newScale == scale) return;
  const QPointF fixed = visibleAnchor(anchor.value_or(centre(layout->viewportSize)));
  const QPointF canvasPoint = (fixed - origin) / scale;
  scale = newScale;
  origin = fixed - newScale * canvasPoint;
  isFitting = false;
  constrainToCanvasEdges();
}

void AnnotationCanvasViewport::beginPinch(QPointF point) {
  if (!layout) return;
  Pinch started;
  started.anchor = visibleAnchor(point);
  started.canvasPoint = (started.anchor - origin) / scale;
  started.lowerLimit = std::min(layout->minimumScale(), scale);
  started.upperLimit = std::max(layout->maximumScale(), scale);
  started.previousFactor = 1;
  pinch = started;
}

void AnnotationCanvasViewport::magnify(double factor) {
  if (!pinch || !isUsable(factor)) return;
  const double ratio = factor / pinch->previousFactor;
  pinch->previousFactor = factor;
  if (!isUsable(ratio) || ratio == 1) return;
  const double newScale = std::min(pinch->upperLimit, std::max(pinch->lowerLimit, ratio * scale));
  if (newScale == scale) return;
  scale = newScale;
  origin = pinch->anchor - pinch->canvasPoint * newScale;
  isFitting = false;
  constrainToCanvasEdges();
}

void AnnotationCanvasViewport::pan(QSizeF delta) {
  if (!layout || pinch || !std::isfinite(delta.width()) || !std::isfinite(delta.height())) return;
  if (delta.width() == 0 && delta.height() == 0) return;
  origin += QPointF(delta.width(), delta.height());
  constrainToCanvasEdges();
  isFitting = false;
}

QPointF AnnotationCanvasViewport::visibleAnchor(QPointF point) const {
  if (!layout) return {};
  const QSizeF content = layout->canvasSize * scale;
  const QRectF visible = QRectF(origin, content).intersected(QRectF(QPointF(0, 0), layout->viewportSize));
  const QPointF middle = centre(layout->viewportSize);
  if (visible.isNull() || visible.isEmpty()) return middle;
  const QPointF wanted = std::isfinite(point.x()) && std::isfinite(point.y()) ? point : middle;
  return {std::clamp(wanted.x(), visible.left(), visible.right()),
          std::clamp(wanted.y(), visible.top(), visible.bottom())};
}

void AnnotationCanvasViewport::constrainToCanvasEdges() {
  if (!layout) return;
  const QSizeF content = layout->canvasSize * scale;
  const QSizeF viewport = layout->viewportSize;
  if (content.width() <= viewport.width())
    origin.setX((viewport.width() - content.width()) / 2);
  else
    origin.setX(std::clamp(origin.x(), viewport.width() - content.width(), 0.0));
  const double band = layout->band();
  if (content.height() <= band)
    origin.setY(layout->topReserve + (band - content.height()) / 2);
  else
    // Taller than the band but not the viewport: pinned to the top.
    origin.setY(std::min(0.0, std::max(origin.y(), viewport.height() - content.height())));
}
