#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <optional>

struct AnnotationCameraSettings;

// The projected corners of a card, origin top left, y down.
struct AnnotationCameraQuad {
  QPointF topLeft;
  QPointF topRight;
  QPointF bottomRight;
  QPointF bottomLeft;
  bool operator==(const AnnotationCameraQuad &) const = default;
};

// A 3 × 3 projective map in row-major order: (x, y) goes to
// ((a·x + b·y + c) / w, (d·x + e·y + f) / w) with w = g·x + h·y + i.
struct AnnotationHomography {
  double a = 1, b = 0, c = 0;
  double d = 0, e = 1, f = 0;
  double g = 0, h = 0, i = 1;
  bool operator==(const AnnotationHomography &) const = default;

  // The map from a rectangle onto a quad; nothing for an empty rectangle or
  // a quad with three corners on one line.
  [[nodiscard]] static std::optional<AnnotationHomography> mapping(const QRectF &rect, const AnnotationCameraQuad &quad);
  [[nodiscard]] std::optional<AnnotationHomography> inverted() const;
  // A point whose w vanishes stays where it is.
  [[nodiscard]] QPointF map(QPointF point) const;
  // The same map as a Qt transform (which applies row vectors).
  [[nodiscard]] QTransform transform() const;
};

// The card seen through the camera: the quad the source rectangle lands on,
// with the maps from the rectangle to the quad and back. A quad that gives no
// map falls back to the flat rectangle with identity maps.
struct AnnotationCameraProjection {
  AnnotationCameraQuad quad;
  AnnotationHomography forward;
  AnnotationHomography inverse;

  AnnotationCameraProjection(const QRectF &sourceRect, const AnnotationCameraQuad &quad);
};

namespace AnnotationCameraGeometry {

// Warps `sourceRect` (the renderer passes the whole canvas) about the centre
// of `imageRect` (the card, whose longer side sets the camera distance);
// the pan is a fraction of `canvasSize`. Projection version 2 and above turn
// the card in space; 1 and below keep the earlier shear, which shrinks a card
// whose projection outgrows its rectangle.
[[nodiscard]] AnnotationCameraProjection projection(const QRectF &sourceRect, const QRectF &imageRect,
                                                    const QSizeF &canvasSize, const AnnotationCameraSettings &settings);

}  // namespace AnnotationCameraGeometry
