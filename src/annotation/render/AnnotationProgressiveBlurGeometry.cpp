#include "AnnotationProgressiveBlurGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double unitClamped(double value) { return value <= 0 ? 0 : std::min(value, 1.0); }

}  // namespace

AnnotationProgressiveBlurGeometry::AnnotationProgressiveBlurGeometry(const QRectF &blurExtent, QPointF focusPosition,
                                                                     double focusSize, double falloff,
                                                                     double directionDegrees, double strength,
                                                                     CoordinateOrigin origin)
    : extent(blurExtent) {
  double x = unitClamped(focusPosition.x());
  double y = unitClamped(focusPosition.y());
  focusSize = unitClamped(focusSize);
  falloff = unitClamped(falloff);
  const double angle = directionDegrees * std::numbers::pi / 180;
  if (origin == CoordinateOrigin::lowerLeft) {
    y = 1 - y;
    directionNormal = {std::sin(angle), std::cos(angle)};
  } else {
    directionNormal = {-std::sin(angle), std::cos(angle)};
  }
  focus = {extent.x() + extent.width() * x, extent.y() + extent.height() * y};
  corners = {extent.topLeft(), QPointF(extent.right(), extent.top()), extent.bottomRight(),
             QPointF(extent.left(), extent.bottom())};
  double farthestCorner = 0;
  double farthestFromLine = 0;
  for (const QPointF &corner : corners) {
    const QPointF delta = corner - focus;
    const double distance = delta.x() * directionNormal.x() + delta.y() * directionNormal.y();
    directionalDistances.append(distance);
    farthestCorner = std::max(farthestCorner, std::hypot(delta.x(), delta.y()));
    farthestFromLine = std::max(farthestFromLine, std::abs(distance));
  }
  shortestEdge = std::min(extent.width(), extent.height());
  transitionWidth = (falloff * 0.48 + 0.1) * shortestEdge;
  radialFocusRadius = 0.04 * shortestEdge + focusSize * std::max(0.0, farthestCorner - 0.04 * shortestEdge);
  directionalFocusHalfWidth =
      0.025 * shortestEdge + focusSize * std::max(0.0, farthestFromLine - 0.025 * shortestEdge);
  renderRadius = std::max(0.5, strength * shortestEdge / 1000);
}
