#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

// The lengths of a progressive blur over one rectangle: the sharp focus, how
// wide the soft transition is, and the blur radius at full strength. The
// renderers, the preview and the focus pad all measure through this value.
struct AnnotationProgressiveBlurGeometry {
  // upperLeft: y grows downward (widgets, QImage); lowerLeft: y grows upward.
  enum class CoordinateOrigin { upperLeft, lowerLeft };

  QRectF extent;
  QPointF focus;
  // (minX, minY), (maxX, minY), (maxX, maxY), (minX, maxY).
  QList<QPointF> corners;
  QPointF directionNormal;
  // Signed distance of each corner from the band's centre line.
  QList<double> directionalDistances;
  double shortestEdge = 0;
  double transitionWidth = 0;
  double radialFocusRadius = 0;
  double directionalFocusHalfWidth = 0;
  double renderRadius = 0.5;

  // `focusPosition` is in unit coordinates of the extent from its top left;
  // it, `focusSize` and `falloff` are held to 0 … 1. `strength` is a blur
  // radius per 1000 units of the shorter side.
  AnnotationProgressiveBlurGeometry(const QRectF &extent, QPointF focusPosition, double focusSize, double falloff,
                                    double directionDegrees, double strength, CoordinateOrigin origin);
};
